/*
 * Builds a CheckArray: one two-state check box per CheckRow, filled row by row across
 * options.columns columns, each starting checked from the run settings. box() and read() rely on
 * boxes_ running parallel to table_, index for index.
 */
#include "gui/kit/check_array.hpp"

#include "core/settings/settings_keys.hpp"
#include "core/settings/typed_entries.hpp"
#include "gui/kit/hints.hpp"

namespace morphalyst::gui {

// A null settings pointer, or a key that get_setting rejects with ValueError, both count as not
// set, so the box simply starts unchecked.
bool setting_is_set(const RunSettings* settings, std::string_view key) {
    if (settings == nullptr) return false;
    try {
        return holds_a_value(get_setting(*settings, key));
    } catch (const ValueError&) {
        return false;
    }
}

CheckArray::CheckArray(const FormContext* context, QWidget* container, const std::vector<CheckRow>& table,
                       const CheckArrayOptions& options)
    : QFrame(container), table_(table) {
    grid_of(this);
    // At least one column, so a zero or negative option never divides by zero below; e.g. 5 boxes
    // in 2 columns fill (0,0), (0,1), (1,0), (1,1), (2,0).
    const int columns = std::max(1, options.columns);
    for (std::size_t i = 0; i < table.size(); ++i) {
        auto* box = new QCheckBox(QString::fromStdString(table[i].label), this);
        box->setTristate(false);
        box->setChecked(setting_is_set(context ? context->settings() : nullptr, table[i].key));
        place_in_grid(this, box,
                      {static_cast<int>(i) / columns, static_cast<int>(i) % columns, 1, 1, "w", options.box_padx,
                       options.box_pady});
        if (context) give_hint(box, context, context->hint(table[i].key));
        boxes_.push_back(box);
    }
    if (container) place_in_grid(container, this, options.placement);
}

// Linear search by key: the first matching row wins, and an unknown key gives null.
QCheckBox* CheckArray::box(std::string_view key) const {
    for (std::size_t i = 0; i < table_.size(); ++i) {
        if (table_[i].key == key) return boxes_[i];
    }
    return nullptr;
}

Value CheckArray::read() const {
    Map values;
    // Every row adds its key with a bool, unchecked ones included, in table order.
    for (std::size_t i = 0; i < table_.size(); ++i) values.entries.emplace_back(table_[i].key, boxes_[i]->isChecked());
    return Value(std::move(values));
}

}  // namespace morphalyst::gui
