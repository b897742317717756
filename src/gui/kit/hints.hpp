#pragma once
// Hints: a text shown in the window's comment line while the pointer is over a widget (and
// while the widget has keyboard focus reached by Tab, so that keyboard users get them too).

#include <QString>
#include <QWidget>

#include "gui/kit/form_context.hpp"

namespace morphalyst::gui {

// Entering shows the text in black when the window's settings have show_comments set and the
// line holds no message (an empty text leaves the line as it is); leaving takes the hint
// back, never a message. The text is the widget's tooltip as well.
void give_hint(QWidget* widget, const FormContext* context, const QString& text);

}  // namespace morphalyst::gui
