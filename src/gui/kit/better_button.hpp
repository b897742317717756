#pragma once
// Flat grey buttons with a one-pixel darker rim, and the same button with a short entry
// inside its right end (ButtonEntry: Return in the entry runs the entry's action).

#include <QFrame>
#include <QPushButton>
#include <functional>

#include "gui/kit/entry_field.hpp"
#include "gui/kit/grid_placement.hpp"

namespace morphalyst::gui {

struct ButtonOptions {
    int width_in_characters = 6;
    int inner_padx = 0;  // space between text and rim
    int inner_pady = 2;
};

class BetterButton : public QPushButton {
    Q_OBJECT
public:
    // Placed into the container's grid when a container is given.
    BetterButton(QWidget* container, const QString& label, std::function<void()> action,
                 const ButtonOptions& options = {}, const GridPlacement& placement = {0, 0, 1, 1, "nsew", 0, Spacing(5)});

    QSize sizeHint() const override;
    // The label as given ("save & close"); text() holds it with "&" doubled, since a button
    // label here never marks a keyboard mnemonic.
    QString caption() const;

private:
    ButtonOptions options_;
};

class ButtonEntry : public QFrame {
    Q_OBJECT
public:
    ButtonEntry(const FormContext* context, QWidget* container, const QString& label,
                std::function<void()> button_action, std::function<void()> entry_action,
                const ButtonOptions& options = {6, 2, 6}, const GridPlacement& placement = {});

    QString read() const { return entry_->text(); }
    QPushButton* button() const { return button_; }
    EntryField* entry() const { return entry_; }

private:
    QPushButton* button_;
    EntryField* entry_;
};

}  // namespace morphalyst::gui
