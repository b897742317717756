/*
 * Converts character and line counts into pixels of a widget's own font, and gives frames the
 * kit's white background.
 */
#include "gui/kit/kit_style.hpp"

#include <QFontMetrics>
#include <QPalette>

namespace morphalyst::gui {

int characters_wide(const QWidget* widget, int n) {
    // The advance of the digit zero is the unit, so a 7-pixel zero and n = 12 give 84 pixels.
    return widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * n;
}

int lines_high(const QWidget* widget, int n) { return widget->fontMetrics().lineSpacing() * n; }

void paint_white(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(FRAME_BACKGROUND));
    widget->setPalette(palette);
    // Without auto-fill, the palette's Window colour is not painted behind the widget's children.
    widget->setAutoFillBackground(true);
}

}  // namespace morphalyst::gui
