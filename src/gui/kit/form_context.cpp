/*
 * Every method tolerates a missing piece: with no hint table hint() gives the empty text, and with
 * no comment line messages and hints are dropped.
 */
#include "gui/kit/form_context.hpp"

namespace morphalyst::gui {

QString FormContext::hint(std::string_view key) const {
    if (hints_ == nullptr) return {};
    const auto found = hints_->find(key);
    // A key absent from the table gives the same empty text as an absent table.
    return found == hints_->end() ? QString() : QString::fromStdString(found->second);
}

void FormContext::show_error(const QString& text) const {
    if (comment_line_) comment_line_->show_error(text);
}

void FormContext::show_info(const QString& text) const {
    if (comment_line_) comment_line_->show_info(text);
}

void FormContext::clear_comment() const {
    if (comment_line_) comment_line_->clear_text();
}

void FormContext::show_hint(const QString& text) const {
    if (comment_line_) comment_line_->show_hint(text);
}

void FormContext::clear_hint() const {
    if (comment_line_) comment_line_->clear_hint();
}

}  // namespace morphalyst::gui
