/*
 * Builds a frame of radio buttons for one RadioGroup, with an optional caption in grid row 0. It
 * checks the option whose value equals the text the run settings hold under the group's key, and
 * places each button by its position. The QButtonGroup makes the buttons exclusive. boxes_ stays
 * parallel to group_.options, so box(), variable() and set_variable() map between values and
 * buttons by index. A click emits selected with the option's value, and read() wraps the checked
 * value in a one-entry map.
 */
#include "gui/kit/radio_array.hpp"

#include "core/settings/settings_keys.hpp"
#include "gui/kit/hints.hpp"

namespace morphalyst::gui {
namespace {

// Null settings, a non-text value and a ValueError all give an empty string, which checks no
// option unless an option's value is itself empty.
std::string setting_text(const RunSettings* settings, std::string_view key) {
    if (settings == nullptr) return {};
    try {
        const Value value = get_setting(*settings, key);
        return value.is_text() ? value.as_text() : std::string();
    } catch (const ValueError&) {
        return {};
    }
}

}  // namespace

RadioArray::RadioArray(const FormContext* context, QWidget* container, const RadioGroup& group,
                       const RadioArrayOptions& options)
    : QFrame(container), group_(group), buttons_(new QButtonGroup(this)) {
    grid_of(this);
    // A columns value of 0 or less would divide by zero in the grid placement below, so it is
    // raised to 1.
    const int columns = std::max(1, options.columns);
    if (!group.caption.empty()) {
        auto* caption = new QLabel(QString::fromStdString(group.caption), this);
        place_in_grid(this, caption, {0, 0, 1, columns, "sw", Spacing(3, 0), Spacing(0)});
    }
    const std::string current = setting_text(context ? context->settings() : nullptr, group.key);
    for (const RadioOption& option : group.options) {
        auto* box = new QRadioButton(QString::fromStdString(option.label), this);
        buttons_->addButton(box);
        box->setChecked(option.value == current);
        // With 2 columns, position 5 goes to row 2, column 1.
        place_in_grid(this, box,
                      {option.position / columns, option.position % columns, 1, 1, "nw", options.box_padx,
                       options.box_pady});
        if (context) give_hint(box, context, context->hint(option.value));
        connect(box, &QRadioButton::clicked, this, [this, value = option.value] {
            emit selected(QString::fromStdString(value));
        });
        boxes_.push_back(box);
    }
    // Without a container the frame is left unplaced.
    if (container) place_in_grid(container, this, options.placement);
}

QRadioButton* RadioArray::box(std::string_view value) const {
    for (std::size_t i = 0; i < group_.options.size(); ++i) {
        // Index i fits boxes_ because the constructor pushed one button per option, in option
        // order.
        if (group_.options[i].value == value) return boxes_[i];
    }
    return nullptr;
}

std::string RadioArray::variable() const {
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        // Gives empty when no box is checked, for instance when the settings held no matching
        // value.
        if (boxes_[i]->isChecked()) return group_.options[i].value;
    }
    return {};
}

void RadioArray::set_variable(std::string_view value) {
    // An unknown value leaves the current choice as it was.
    if (QRadioButton* chosen = box(value)) chosen->setChecked(true);
}

Value RadioArray::read() const { return Value::map({{group_.key, variable()}}); }

}  // namespace morphalyst::gui
