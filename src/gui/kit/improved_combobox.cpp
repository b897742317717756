/*
 * An EntryField that drives a QCompleter by hand: get_suggestions builds the keyword list for the
 * current text into the model and opens the pop-up under the entry, and emit_selection writes the
 * chosen or typed text back and sends combox_select. Keys are split between keyPressEvent on the
 * entry (Down opens, Return commits) and eventFilter on the pop-up (Up returns to the entry, Enter
 * takes only a suggestion moved to). suggestion_chosen_ is reset by each get_suggestions and set
 * by navigation keys or move_down.
 */
#include "gui/kit/improved_combobox.hpp"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QRegularExpression>

#include "core/settings/criteria_vocabulary.hpp"

namespace morphalyst::gui {

ImprovedCombobox::ImprovedCombobox(const FormContext* context, const std::vector<std::string>& keywords,
                                   const std::string& box_type, int width_in_characters, QWidget* parent)
    : EntryField(context, width_in_characters, parent),
      box_type_(box_type),
      model_(new QStringListModel(this)),
      completer_(new QCompleter(this)) {
    set_keywords(keywords);
    completer_->setModel(model_);
    // Attached with setWidget rather than QLineEdit::setCompleter, so the completer does not write
    // into the entry itself; the activated connection below does that through emit_selection.
    completer_->setWidget(this);
    // The box filters the list itself; the completer shows what it is given.
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setCaseSensitivity(Qt::CaseSensitive);
    completer_->setMaxVisibleItems(8);
    // The box watches the pop-up's key and hide events itself, in eventFilter.
    completer_->popup()->installEventFilter(this);
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& keyword) { emit_selection(keyword); });
    // highlighted follows the current row, so moving through the list shows each keyword's comment
    // as a hint.
    connect(completer_, qOverload<const QString&>(&QCompleter::highlighted), this,
            &ImprovedCombobox::show_comment);
    connect(this, &QLineEdit::textEdited, this, [this] {
        // Multiselect boxes never open on typing; only Down, through move_down, fills their list.
        if (box_type_ != "multiselect") get_suggestions();
    });
}

void ImprovedCombobox::set_keywords(const std::vector<std::string>& keywords) {
    keywords_.clear();
    for (const std::string& keyword : keywords) keywords_.push_back(QString::fromStdString(keyword));
}

void ImprovedCombobox::get_suggestions(bool forced) {
    suggestion_chosen_ = false;
    const QString entered = text();
    QStringList listed;
    // An empty text empties and hides the list unless forced, as move_down does.
    if (entered.isEmpty() && !forced) {
        model_->setStringList(listed);
        completer_->popup()->hide();
        return;
    }
    if (entered.startsWith('>') || entered.startsWith('$')) {
        qsizetype start = 0;
        while (start < entered.size() && (entered[start] == '>' || entered[start] == '$')) ++start;
        const QString rest = entered.mid(start);
        for (const QString& keyword : keywords_) {
            if (keyword.startsWith(rest)) listed.push_back(keyword);
        }
    } else if (box_type_ == "prefix" || box_type_ == "multiselect") {
        listed = keywords_;
    } else {
        for (const QString& keyword : keywords_) {
            // A case-sensitive substring match: "ring" is offered for "in" but not for "IN".
            if (keyword.contains(entered)) listed.push_back(keyword);
        }
    }
    model_->setStringList(listed);
    if (listed.isEmpty()) {
        completer_->popup()->hide();
        return;
    }
    // As wide as the entry, or wider when a suggestion would otherwise be cut off.
    QAbstractItemView* list = completer_->popup();
    int widest = 0;
    for (const QString& keyword : listed) widest = std::max(widest, list->fontMetrics().horizontalAdvance(keyword));
    // The longest suggestion plus the scroll bar, both frame sides and 12 pixels; the pop-up keeps
    // the entry's width less one pixel unless this is larger.
    const int needed = widest + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth() + 12;
    QRect below = rect();
    below.setWidth(std::max(width() - 1, needed));
    completer_->complete(below);
}

bool ImprovedCombobox::popup_visible() const { return completer_->popup()->isVisible(); }

void ImprovedCombobox::remove_popup() {
    completer_->popup()->hide();
    model_->setStringList({});
}

void ImprovedCombobox::move_down() {
    // Forced, so Down on an empty entry lists the suggestions too.
    get_suggestions(true);
    if (model_->rowCount() > 0) {
        // The first row is made current and counted as chosen, so Enter right after Down takes it.
        completer_->popup()->setCurrentIndex(model_->index(0, 0));
        suggestion_chosen_ = true;
    }
}

void ImprovedCombobox::emit_selection(const std::optional<QString>& keyword) {
    QString chosen = text();
    if (keyword && box_type_ == "multiselect") {
        QString words = text();
        words.replace(',', ' ');
        // Commas and runs of white space both separate the typed words, which are joined again
        // with ", ".
        const QStringList typed = words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        chosen = typed.join(QStringLiteral(", "));
        // The separator comes before the keyword only when words were typed: an empty entry plus
        // "*X" gives just "*X".
        if (!typed.isEmpty()) chosen += QStringLiteral(", ");
        chosen += *keyword;
    } else if (keyword) {
        chosen = *keyword;
    }
    setText(chosen);
    remove_popup();
    // Focus returns to the entry from the pop-up.
    setFocus(Qt::OtherFocusReason);
    const qsizetype question = chosen.indexOf('?');
    // Nothing is sent for a text with "?"; a later Return, once the "?" is typed over, commits the
    // text through the path below.
    if (question >= 0) {
        // Cursor before the "?", which is selected so that typing replaces it.
        setSelection(static_cast<int>(question) + 1, -1);
        return;
    }
    setCursorPosition(static_cast<int>(chosen.size()));
    emit combox_select();
}

void ImprovedCombobox::keyPressEvent(QKeyEvent* event) {
    // Down opens the list only while it is closed; an open pop-up handles Down itself.
    if (event->key() == Qt::Key_Down && !popup_visible()) {
        move_down();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With a highlighted suggestion the completer takes the keyword; otherwise the text
        // counts as it stands.
        if (popup_visible() && completer_->popup()->currentIndex().isValid()) {
            event->ignore();
            return;
        }
        // Return with no list shown, or no current row, commits the text as typed.
        emit_selection(std::nullopt);
        event->accept();
        return;
    }
    EntryField::keyPressEvent(event);
}

bool ImprovedCombobox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == completer_->popup()) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up) {
            const QModelIndex current = completer_->popup()->currentIndex();
            // Up at the top of an empty entry's list goes back to the entry.
            if (text().isEmpty() && (!current.isValid() || current.row() == 0)) {
                remove_popup();
                return true;
            }
        }
        // Enter keeps the typed text unless a suggestion was chosen (moved to with the keys
        // or the pointer): the row the list starts on is only offered.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
                key == Qt::Key_Home || key == Qt::Key_End) {
                // Any navigation key marks the current row as chosen, even one that leaves the row
                // where it is.
                suggestion_chosen_ = true;
            } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !suggestion_chosen_) {
                emit_selection(std::nullopt);
                return true;
            }
        }
        // Only a hint put up by this list is cleared when it closes, so a hint from another widget
        // is left alone.
        if (event->type() == QEvent::Hide && comment_shown_) {
            comment_shown_ = false;
            if (context()) context()->clear_hint();
        }
    }
    return EntryField::eventFilter(watched, event);
}

void ImprovedCombobox::show_comment(const QString& keyword) {
    if (!context()) return;
    const auto& comments = DICT_PREFIX_COMMENTS();
    const auto found = comments.find(keyword.toStdString());
    // A keyword absent from DICT_PREFIX_COMMENTS passes the empty text to show_hint;
    // comment_shown_ is set either way, so closing the list clears the hint.
    context()->show_hint(found == comments.end() ? QString() : QString::fromStdString(found->second));
    comment_shown_ = true;
}

}  // namespace morphalyst::gui
