#pragma once
// A row of flat buttons from a button layout table, one column each, all stretching alike.

#include <QFrame>
#include <vector>

#include "gui/kit/better_button.hpp"
#include "gui/kit/form_context.hpp"
#include "gui/kit/layout_tables.hpp"

namespace morphalyst::gui {

struct ButtonArrayOptions {
    int padx = 4;        // around each button
    int pady = 0;        // around the whole row
    int inner_padx = 4;  // inside each button
    int inner_pady = 4;
    int row = 0;
    int column = 0;
    bool vertical_stretch = true;
};

class ButtonArray : public QFrame {
    Q_OBJECT
public:
    ButtonArray(const FormContext* context, QWidget* container, const std::vector<ButtonRow>& table,
                const ButtonArrayOptions& options = {});

    // The buttons in table order: a BetterButton, or a ButtonEntry for rows with an entry.
    const std::vector<QWidget*>& buttons() const { return buttons_; }
    // The clickable button of row i (the button part of a ButtonEntry).
    QPushButton* button(std::size_t i) const;

private:
    std::vector<QWidget*> buttons_;
};

}  // namespace morphalyst::gui
