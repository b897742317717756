/*
 * Builds an EntryArray: one EntryField or ImprovedCombobox per EntryRow, with an optional label
 * above it, laid out over options.columns columns, where each row takes a span of columns. fields_
 * and labels_ run parallel to table_, so field(), label(), fill() and read() find a row by its
 * index. read() turns each field's text into a typed value with process_input_string, uses the
 * defaults for empty fields and stops at the first invalid field.
 */
#include "gui/kit/entry_array.hpp"

#include <iostream>

#include "core/settings/typed_entries.hpp"
#include "gui/kit/hints.hpp"

namespace morphalyst::gui {
namespace {

// The label names the field in messages; labels end with ":", which the message leaves out.
QString message_name(const EntryRow& row) {
    // A row without a label is named by its settings key; otherwise the last character is dropped,
    // e.g. "radius:" gives "radius".
    if (row.label.empty()) return QString::fromStdString(row.key);
    QString label = QString::fromStdString(row.label);
    label.chop(1);
    return label;
}

}  // namespace

EntryArray::EntryArray(const FormContext* context, QWidget* container, const std::string& name,
                       const std::vector<EntryRow>& table, const EntryArrayOptions& options)
    : QFrame(container), context_(context), name_(name), table_(table), defaults_(options.defaults) {
    grid_of(this);
    const int n = std::max(1, options.columns);
    int k = 0;
    for (const EntryRow& row : table) {
        const int cell_row = k / n;
        const int cell_column = k % n;
        // c_span, when set, overrides s as the number of columns the row takes; k counts the
        // columns used so far, so a row spanning 2 moves the next row's start two columns on.
        const int span = row.c_span.value_or(row.s);
        // Outer edges get 4 px and inner edges 6 px; e.g. with n = 3, a field at column 1 spanning
        // 2 ends where (1 + 2) % 3 == 0, so it gets 6 before and 4 after.
        const Spacing padx(cell_column == 0 ? 4 : 6, (cell_column + span) % n == 0 ? 4 : 6);
        EntryField* field = nullptr;
        if (row.combo) {
            auto* box = new ImprovedCombobox(context, *row.combo, row.box_type, row.w, this);
            comboxes_.push_back(box);
            field = box;
        } else {
            field = new EntryField(context, row.w, this);
        }
        field->setText(QString::fromStdString(row.initial_text));
        if (context) give_hint(field, context, context->hint(row.key));
        QLabel* label = nullptr;
        if (!row.label.empty()) {
            label = new QLabel(QString::fromStdString(row.label), this);
            label->setBuddy(field);
            // Each array row uses two grid rows: the label in row 2·cell_row and the field in row
            // 2·cell_row + 1; the label sits 2 px further left than its field.
            place_in_grid(this, label, {2 * cell_row, cell_column, 1, span, "w", Spacing(padx.before - 2, 0), Spacing(0)});
        }
        place_in_grid(this, field, {2 * cell_row + 1, cell_column, 1, span, options.field_sticky, padx, Spacing(0, 5)});
        fields_.push_back(field);
        labels_.push_back(label);
        k += span;
    }
    for (int column = 0; column < n; ++column) grid_of(this)->setColumnStretch(column, 1);
    if (container) place_in_grid(container, this, options.placement);
}

EntryField* EntryArray::field(std::string_view key) const {
    for (std::size_t i = 0; i < table_.size(); ++i) {
        if (table_[i].key == key) return fields_[i];
    }
    return nullptr;
}

QLabel* EntryArray::label(std::string_view key) const {
    for (std::size_t i = 0; i < table_.size(); ++i) {
        if (table_[i].key == key) return labels_[i];
    }
    return nullptr;
}

void EntryArray::fill(const Value& values) {
    for (std::size_t i = 0; i < table_.size(); ++i) {
        // Every field is cleared first, so a key missing from the values, or values that are not a
        // map, leave that field empty.
        fields_[i]->clear();
        const Value* value = values.is_map() ? values.find(table_[i].key) : nullptr;
        if (value && holds_a_value(*value)) fields_[i]->setText(QString::fromStdString(get_pruned_string(*value)));
    }
}

std::optional<Value> EntryArray::read() const {
    Map values;
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const EntryRow& row = table_[i];
        // The diagnostics of every row go to standard output before its status is looked at.
        const EntryReading reading = process_input_string(row.key, fields_[i]->text().toStdString());
        for (const std::string& line : reading.diagnostics) std::cout << line << '\n';
        std::cout.flush();
        switch (reading.status) {
            case EntryReading::Status::value: values.entries.emplace_back(row.key, reading.value); break;
            case EntryReading::Status::empty:
                // An empty field takes its default when defaults_ holds the key; otherwise the key
                // is left out of the result.
                if (const Value* fallback = defaults_.is_map() ? defaults_.find(row.key) : nullptr) {
                    values.entries.emplace_back(row.key, *fallback);
                }
                break;
            case EntryReading::Status::invalid:
                // The first invalid field stops reading: one error naming it is shown, and no
                // partial map is returned.
                if (context_) context_->show_error(QStringLiteral("Entry for %1 is invalid!").arg(message_name(row)));
                return std::nullopt;
            // A field with no value leaves its key out of the result.
            case EntryReading::Status::no_value: break;
        }
    }
    return Value(std::move(values));
}

}  // namespace morphalyst::gui
