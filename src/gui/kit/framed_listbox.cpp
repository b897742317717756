/*
 * A QListWidget whose items are the lines, each addressed by row index. Methods given an index out
 * of range do nothing (replace, colour, select, delete), return an invalid colour (line_colour) or
 * clamp it (insert). The size comes from the options' character width and line count, and
 * Backspace can delete lines through delete_search_terms, which then sends lines_deleted.
 */
#include "gui/kit/framed_listbox.hpp"

#include <QKeyEvent>
#include <algorithm>

#include "gui/kit/hints.hpp"
#include "gui/kit/kit_style.hpp"

namespace morphalyst::gui {

FramedListbox::FramedListbox(const FormContext* context, QWidget* container, const ListboxOptions& options,
                             const GridPlacement& placement)
    : QListWidget(container), options_(options) {
    // Any mode other than "extended" gives single selection, "browse" included.
    setSelectionMode(options.selection_mode == "extended" ? QAbstractItemView::ExtendedSelection
                                                          : QAbstractItemView::SingleSelection);
    setStyleSheet(QStringLiteral("QListWidget { border: 1px solid %1; background: %2; }")
                      .arg(QLatin1String(LIST_RIM), QLatin1String(FRAME_BACKGROUND)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The hint is attached only with both a key and a context; a key missing from the table gives
    // an empty hint text.
    if (!options.hint_key.empty() && context) give_hint(this, context, context->hint(options.hint_key));
    if (container) place_in_grid(container, this, placement);
}

QSize FramedListbox::sizeHint() const {
    const int frame = 2 * frameWidth();
    // The frame width counts once per side, plus 4 pixels: with a frame width of 1, the width is
    // characters_wide for 32 characters plus 6.
    return {characters_wide(this, options_.width_in_characters) + frame + 4,
            lines_high(this, options_.height_in_lines) + frame + 4};
}

QStringList FramedListbox::lines() const {
    QStringList texts;
    for (int i = 0; i < count(); ++i) texts.push_back(item(i)->text());
    return texts;
}

std::vector<std::string> FramedListbox::line_texts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < count(); ++i) texts.push_back(item(i)->text().toStdString());
    return texts;
}

void FramedListbox::set_lines(const std::vector<std::string>& texts) {
    clear();
    for (const std::string& text : texts) add_line(QString::fromStdString(text));
}

void FramedListbox::add_line(const QString& text, const QColor& colour) { insert_line(count(), text, colour); }

void FramedListbox::insert_line(int index, const QString& text, const QColor& colour) {
    auto* line = new QListWidgetItem(text);
    line->setForeground(colour);
    // An index past the end appends and a negative one prepends: with 3 lines, insert_line(7, ...)
    // puts the line at row 3.
    insertItem(std::clamp(index, 0, count()), line);
}

void FramedListbox::replace_line(int index, const QString& text) {
    if (QListWidgetItem* line = item(index)) line->setText(text);
}

// takeItem removes the item without freeing it, so it is deleted here; an index out of range gives
// null and nothing happens.
void FramedListbox::delete_line(int index) { delete takeItem(index); }

QColor FramedListbox::line_colour(int index) const {
    const QListWidgetItem* line = item(index);
    return line ? line->foreground().color() : QColor();
}

void FramedListbox::set_line_colour(int index, const QColor& colour) {
    if (QListWidgetItem* line = item(index)) line->setForeground(colour);
}

std::vector<int> FramedListbox::selected_lines() const {
    std::vector<int> indexes;
    for (const QListWidgetItem* line : selectedItems()) indexes.push_back(row(line));
    // Sorted because selectedItems() need not list the items by row.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void FramedListbox::select_line(int index, bool selected) {
    if (QListWidgetItem* line = item(index)) line->setSelected(selected);
}

void FramedListbox::delete_search_terms() {
    if (count() == 0) return;
    std::vector<int> chosen = selected_lines();
    // With no selection the last line goes, so repeated deletion empties the list from the end.
    if (chosen.empty()) chosen.push_back(count() - 1);
    // Highest index first, so each deletion leaves the lower indexes still to be deleted
    // unchanged: with rows 1 and 3 selected, row 3 goes, then row 1.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) delete_line(*it);
    // Sent after any deletion, but not for an empty list, which returns above.
    emit lines_deleted();
}

void FramedListbox::keyPressEvent(QKeyEvent* event) {
    // Backspace is taken only with the option set; every other key, and Backspace without the
    // option, goes to QListWidget.
    if (options_.delete_on_backspace && event->key() == Qt::Key_Backspace) {
        delete_search_terms();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void paint_it_black(FramedListbox* list) {
    for (int i = 0; i < list->count(); ++i) list->set_line_colour(i, QColor(TEXT_BLACK));
}

}  // namespace morphalyst::gui
