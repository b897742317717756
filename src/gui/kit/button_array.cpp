/*
 * Lays out a ButtonArray as one widget per table row, in row 0 of the frame's own grid, one column
 * each. A row with an entry action gets a ButtonEntry, and any other row gets a BetterButton;
 * every column gets the same stretch. button() maps a position back to the part that can be
 * clicked.
 */
#include "gui/kit/button_array.hpp"

#include "gui/kit/hints.hpp"

namespace morphalyst::gui {

ButtonArray::ButtonArray(const FormContext* context, QWidget* container, const std::vector<ButtonRow>& table,
                         const ButtonArrayOptions& options)
    : QFrame(container) {
    int column = 0;
    for (const ButtonRow& row : table) {
        const ButtonOptions button_options{row.w, options.inner_padx, options.inner_pady};
        const GridPlacement cell{0, column, 1, 1, "nsew", Spacing(options.padx), Spacing(0)};
        QWidget* button = nullptr;
        // A row with an entry callback becomes a ButtonEntry; its button still runs row.action,
        // and Return in its entry runs row.entry.
        if (row.entry) {
            button = new ButtonEntry(context, this, QString::fromStdString(row.label), row.action, row.entry,
                                     button_options, cell);
        } else {
            button = new BetterButton(this, QString::fromStdString(row.label), row.action, button_options, cell);
        }
        // The hint is looked up under the row's hint_key, only when there is a context.
        if (context) give_hint(button, context, context->hint(row.hint_key));
        buttons_.push_back(button);
        grid_of(this)->setColumnStretch(column, 1);
        ++column;
    }
    // vertical_stretch decides whether row 0 takes extra height when the frame grows.
    grid_of(this)->setRowStretch(0, options.vertical_stretch ? 1 : 0);
    if (container) {
        place_in_grid(container, this, {options.row, options.column, 1, 1, "nsew", Spacing(0), Spacing(options.pady)});
    }
}

// Gives null for an index past the end; for a ButtonEntry it gives the inner button rather than
// the frame.
QPushButton* ButtonArray::button(std::size_t i) const {
    if (i >= buttons_.size()) return nullptr;
    if (auto* entry = qobject_cast<ButtonEntry*>(buttons_[i])) return entry->button();
    return qobject_cast<QPushButton*>(buttons_[i]);
}

}  // namespace morphalyst::gui
