/*
 * Carries out CommentLine's colour and message rules. Every display goes through show_coloured,
 * which records whether the text is an error and whether any text is now shown.
 */
#include "gui/kit/comment_line.hpp"

namespace morphalyst::gui {

CommentLine::CommentLine(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void CommentLine::show_error(const QString& text) { show_coloured(text, "#ff0000", true); }

void CommentLine::show_info(const QString& text) { show_coloured(text, "#000000", false); }

void CommentLine::show_warning(const QString& text) { show_coloured(text, "#0088cc", false); }

// Clearing goes through show_coloured with empty text, which also resets holds_message_ to false.
void CommentLine::clear_text() { show_coloured(QString(), "#000000", false); }

// A hint never overwrites a message; holds_message_ is reset afterwards so the hint itself does
// not count as a message, and a later hint or clear_hint can replace it.
void CommentLine::show_hint(const QString& text) {
    if (holds_message_) return;
    show_coloured(text, "#000000", false);
    holds_message_ = false;
}

void CommentLine::clear_hint() {
    // Clears only while no message is shown, so leaving a widget never wipes an error or a result.
    if (!holds_message_) show_coloured(QString(), "#000000", false);
}

void CommentLine::show_coloured(const QString& text, const char* colour, bool is_error) {
    is_error_ = is_error;
    holds_message_ = !text.isEmpty();
    setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(QLatin1String(colour)));
    setText(text);
}

}  // namespace morphalyst::gui
