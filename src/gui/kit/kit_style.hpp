#pragma once
// Colours and sizes shared by every widget of the kit, so that the windows built from it
// look alike. Widths are given in characters and turned into pixels of the widget's font.

#include <QWidget>

namespace morphalyst::gui {

inline constexpr const char* FRAME_BACKGROUND = "#ffffff";
inline constexpr const char* TEXT_BLACK = "#000000";
inline constexpr const char* TEXT_ERROR = "#ff0000";
inline constexpr const char* LINE_INACTIVE = "#bbbbbb";  // list lines of inactive items
inline constexpr const char* FIELD_DISABLED = "#cccccc";
inline constexpr const char* BUTTON_FACE = "#e0e0e0";
inline constexpr const char* BUTTON_RIM = "#a0a0a0";
inline constexpr const char* BUTTON_HOVER = "#ebebeb";
inline constexpr const char* BUTTON_PRESSED = "#c8c8c8";
inline constexpr const char* FOCUS_RIM = "#3a78c8";
inline constexpr const char* LIST_RIM = "#808080";

// The width of n characters ("0") of the widget's font, in pixels.
int characters_wide(const QWidget* widget, int n);
// The height of n lines of the widget's font, in pixels.
int lines_high(const QWidget* widget, int n);

// White background for a frame or window (the kit's frames are all white).
void paint_white(QWidget* widget);

}  // namespace morphalyst::gui
