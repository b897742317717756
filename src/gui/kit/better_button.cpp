/*
 * Builds the kit's flat buttons: BetterButton styles a QPushButton with the kit colours, and
 * ButtonEntry puts a transparent QPushButton and a six-character EntryField inside a QFrame that
 * draws the rim and face. Both connect an action only when one is given. Both place themselves
 * into a container's grid only when a container is given, so a null container leaves placement to
 * the caller. BetterButton keeps its ButtonOptions so that sizeHint can later widen it to the
 * requested character width.
 */
#include "gui/kit/better_button.hpp"

#include <QHBoxLayout>

#include "gui/kit/kit_style.hpp"

namespace morphalyst::gui {
namespace {

// Horizontal padding is padx + 4, so the default inner_padx of 0 still leaves 4 px between text
// and rim; e.g. padx 4 and pady 2 give "padding: 2px 8px", vertical first.
QString flat_button_style(int padx, int pady, const char* alignment) {
    return QStringLiteral(
               "QPushButton { background: %1; border: 1px solid %2; padding: %3px %4px; text-align: %5; }"
               "QPushButton:hover { background: %6; }"
               "QPushButton:pressed { background: %7; }"
               "QPushButton:focus { border: 1px solid %8; }"
               "QPushButton:disabled { color: %9; }")
        .arg(QLatin1String(BUTTON_FACE), QLatin1String(BUTTON_RIM), QString::number(pady), QString::number(padx + 4),
             QLatin1String(alignment), QLatin1String(BUTTON_HOVER), QLatin1String(BUTTON_PRESSED),
             QLatin1String(FOCUS_RIM), QLatin1String(FIELD_DISABLED));
}

}  // namespace

// Every "&" in the label is doubled before it reaches QPushButton, so Qt shows it literally
// instead of underlining the next letter as a mnemonic; caption() undoes the doubling.
BetterButton::BetterButton(QWidget* container, const QString& label, std::function<void()> action,
                           const ButtonOptions& options, const GridPlacement& placement)
    : QPushButton(QString(label).replace(QLatin1Char('&'), QLatin1String("&&")), container), options_(options) {
    setStyleSheet(flat_button_style(options.inner_padx, options.inner_pady, "center"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The action is moved into the lambda, so the connection holds its own copy; an empty
    // std::function is not connected, since calling it would throw std::bad_function_call.
    if (action) connect(this, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    if (container) place_in_grid(container, this, placement);
}

// Turns each "&&" back into "&", giving the label as it was passed to the constructor.
QString BetterButton::caption() const { return QString(text()).replace(QLatin1String("&&"), QLatin1String("&")); }

QSize BetterButton::sizeHint() const {
    QSize size = QPushButton::sizeHint();
    // The width is at least what characters_wide gives for width_in_characters, plus inner_padx on
    // both sides; Qt's own hint wins when the text needs more.
    size.setWidth(std::max(size.width(), characters_wide(this, options_.width_in_characters) + 2 * options_.inner_padx));
    return size;
}

ButtonEntry::ButtonEntry(const FormContext* context, QWidget* container, const QString& label,
                         std::function<void()> button_action, std::function<void()> entry_action,
                         const ButtonOptions& options, const GridPlacement& placement)
    : QFrame(container) {
    // The rim and face are the frame's; button and entry sit inside it.
    setObjectName(QStringLiteral("ButtonEntry"));
    setStyleSheet(QStringLiteral("QFrame#ButtonEntry { background: %1; border: 1px solid %2; }")
                      .arg(QLatin1String(BUTTON_FACE), QLatin1String(BUTTON_RIM)));
    auto* row = new QHBoxLayout(this);
    // The right margin of 4 keeps the entry off the frame's rim; the button's border is
    // transparent, so only the frame's rim shows.
    row->setContentsMargins(1, 1, 4, 1);
    row->setSpacing(4);
    button_ = new QPushButton(label, this);
    button_->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: 1px solid transparent; padding: %1px %2px; "
                       "text-align: left; }"
                       "QPushButton:hover { background: %3; } QPushButton:pressed { background: %4; }"
                       "QPushButton:focus { border: 1px solid %5; }")
            .arg(QString::number(options.inner_pady), QString::number(options.inner_padx + 4),
                 QLatin1String(BUTTON_HOVER), QLatin1String(BUTTON_PRESSED), QLatin1String(FOCUS_RIM)));
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The minimum width is the larger of the requested character width and the button's own hint,
    // so a long label is not cut off.
    button_->setMinimumWidth(std::max(characters_wide(button_, options.width_in_characters), button_->sizeHint().width()));
    entry_ = new EntryField(context, 6, this);
    entry_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Stretch 1 for the button and 0 for the fixed-size entry: all extra width goes to the button,
    // and the entry stays at the right end.
    row->addWidget(button_, 1);
    row->addWidget(entry_, 0, Qt::AlignVCenter);
    if (button_action) connect(button_, &QPushButton::clicked, this, [a = std::move(button_action)] { a(); });
    if (entry_action) connect(entry_, &QLineEdit::returnPressed, this, [a = std::move(entry_action)] { a(); });
    if (container) place_in_grid(container, this, placement);
}

}  // namespace morphalyst::gui
