#pragma once
// A one-line text entry of a given width in characters. It refuses text longer than any
// entry needs (a pasted megabyte, say) with a red message instead of cutting it silently.

#include <QLineEdit>

#include "gui/kit/form_context.hpp"

namespace morphalyst::gui {

class EntryField : public QLineEdit {
    Q_OBJECT
public:
    EntryField(const FormContext* context, int width_in_characters, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    int width_in_characters() const { return width_in_characters_; }
    // Grey text while disabled, black again when enabled.
    void set_active(bool active);

protected:
    const FormContext* context() const { return context_; }

private:
    void refuse_long_text();

    const FormContext* context_;
    int width_in_characters_;
    QString accepted_text_;
    bool restoring_ = false;
};

}  // namespace morphalyst::gui
