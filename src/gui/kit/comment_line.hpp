#pragma once

#include <QLabel>
#include <QString>

namespace morphalyst::gui {

// The line at the bottom of every window where hints, results and errors appear.
// Errors are red, warnings blue, everything else black; the text can be selected and copied.
//
// Messages (errors, results, warnings) stay until another message replaces them: a hint
// only takes the line while it shows no message, and leaving the hinted widget takes back
// only that hint, so passing the pointer over the window never wipes what the user was told.
class CommentLine : public QLabel {
    Q_OBJECT
public:
    explicit CommentLine(QWidget* parent = nullptr);

    void show_error(const QString& text);
    void show_info(const QString& text);
    // A warning that does not stop anything, in blue.
    void show_warning(const QString& text);
    void clear_text();

    // A passing explanation: shown unless a message is, and taken back by clear_hint.
    void show_hint(const QString& text);
    void clear_hint();

    bool is_error() const { return is_error_; }
    // Whether the line holds a message (as opposed to a hint or nothing).
    bool holds_message() const { return holds_message_; }

private:
    void show_coloured(const QString& text, const char* colour, bool is_error);

    bool is_error_ = false;
    bool holds_message_ = false;
};

}  // namespace morphalyst::gui
