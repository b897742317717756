/*
 * A one-line entry that caps its text at MAX_ENTRY_LENGTH. Each textChanged either records the
 * text as the last accepted one or, when it is too long, puts the accepted text back and sends a
 * red message through the form context. sizeHint takes its width from the character count instead
 * of QLineEdit's default width.
 */
#include "gui/kit/entry_field.hpp"

#include "core/settings/typed_entries.hpp"
#include "gui/kit/kit_style.hpp"

namespace morphalyst::gui {

EntryField::EntryField(const FormContext* context, int width_in_characters, QWidget* parent)
    : QLineEdit(parent), context_(context), width_in_characters_(width_in_characters) {
    // One character more than allowed, so that an over-long paste is seen and refused
    // rather than silently cut to fit.
    setMaxLength(static_cast<int>(MAX_ENTRY_LENGTH) + 1);
    connect(this, &QLineEdit::textChanged, this, &EntryField::refuse_long_text);
}

QSize EntryField::sizeHint() const {
    QSize size = QLineEdit::sizeHint();
    const QMargins margins = textMargins() + contentsMargins();
    // Width is characters_wide for the given count plus the left and right text and contents
    // margins plus 8 pixels; the height stays QLineEdit's own.
    size.setWidth(characters_wide(this, width_in_characters_) + margins.left() + margins.right() + 8);
    return size;
}

void EntryField::set_active(bool active) {
    setEnabled(active);
    setStyleSheet(active ? QString() : QStringLiteral("QLineEdit { color: %1; }").arg(QLatin1String(FIELD_DISABLED)));
}

void EntryField::refuse_long_text() {
    // The setText below fires textChanged again; this flag makes that nested call return without
    // overwriting accepted_text_.
    if (restoring_) return;
    if (static_cast<std::size_t>(text().size()) <= MAX_ENTRY_LENGTH) {
        accepted_text_ = text();
        return;
    }
    restoring_ = true;
    setText(accepted_text_);
    restoring_ = false;
    // With no context the long text is still refused, only without a message.
    if (context_) {
        context_->show_error(QStringLiteral("The text was refused: an entry takes at most %1 characters.")
                                 .arg(static_cast<qulonglong>(MAX_ENTRY_LENGTH)));
    }
}

}  // namespace morphalyst::gui
