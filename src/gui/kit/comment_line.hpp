#pragma once

#include <QLabel>
#include <QString>

namespace morphalyst::gui {

// The line at the bottom of every window where hints, results and errors appear.
// Errors are red, warnings blue, everything else black; the text can be selected and copied.
class CommentLine : public QLabel {
    Q_OBJECT
public:
    explicit CommentLine(QWidget* parent = nullptr);

    void show_error(const QString& text);
    void show_info(const QString& text);
    // A warning that does not stop anything, in blue.
    void show_warning(const QString& text);
    void clear_text();

    bool is_error() const { return is_error_; }

private:
    void show_coloured(const QString& text, const char* colour, bool is_error);

    bool is_error_ = false;
};

}  // namespace morphalyst::gui
