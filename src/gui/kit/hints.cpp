#include "gui/kit/hints.hpp"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>

namespace morphalyst::gui {
namespace {

class HintFilter : public QObject {
public:
    HintFilter(QWidget* widget, const FormContext* context, QString text)
        : QObject(widget), context_(context), text_(std::move(text)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Enter: show(); break;
            case QEvent::FocusIn: {
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) show();
                break;
            }
            // A suggestion list opening takes the pointer without the user moving it away;
            // the comments it shows must stay.
            case QEvent::Leave:
                if (QApplication::activePopupWidget() == nullptr) context_->clear_hint();
                break;
            // The same text as a tooltip, for when the comment line holds a message.
            case QEvent::ToolTip:
                if (text_.isEmpty() || !context_->show_comments()) return true;
                break;
            default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void show() const {
        if (!text_.isEmpty() && context_->show_comments()) context_->show_hint(text_);
    }

    const FormContext* context_;
    QString text_;
};

}  // namespace

void give_hint(QWidget* widget, const FormContext* context, const QString& text) {
    if (widget == nullptr || context == nullptr) return;
    widget->installEventFilter(new HintFilter(widget, context, text));
    // As rich text, so that a long hint wraps instead of spanning the screen.
    if (!text.isEmpty() && widget->toolTip().isEmpty()) widget->setToolTip("<p>" + text.toHtmlEscaped() + "</p>");
}

}  // namespace morphalyst::gui
