#pragma once
// What every widget of the kit takes from the window that owns it: the window's hint table,
// the run settings record (check boxes and radio groups start from it; its show_comments
// switches hints on and off) and the window's comment line. The window owns all three and
// keeps them alive as long as its widgets.

#include <QString>
#include <map>
#include <string>
#include <string_view>

#include "core/settings/run_settings.hpp"
#include "gui/kit/comment_line.hpp"

namespace morphalyst::gui {

// Widget key -> hint text (UTF-8).
using HintTable = std::map<std::string, std::string, std::less<>>;

class FormContext {
public:
    FormContext(const HintTable* hints, const RunSettings* settings, CommentLine* comment_line)
        : hints_(hints), settings_(settings), comment_line_(comment_line) {}

    // The hint text of a key; the empty text when the table has none.
    QString hint(std::string_view key) const;
    // Whether hints are shown now (read each time, the setting may change).
    bool show_comments() const { return settings_ == nullptr || settings_->show_comments; }
    const RunSettings* settings() const { return settings_; }
    CommentLine* comment_line() const { return comment_line_; }

    void show_error(const QString& text) const;
    void show_info(const QString& text) const;
    void clear_comment() const;
    // Hints give way to messages (see CommentLine).
    void show_hint(const QString& text) const;
    void clear_hint() const;

private:
    const HintTable* hints_;
    const RunSettings* settings_;
    CommentLine* comment_line_;
};

}  // namespace morphalyst::gui
