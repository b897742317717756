/*
 * Shows the results lines as a sortable multi-column tree and exports them. set_lines keeps the
 * ListLine vector and builds one ResultItem per line, nested by depth. It stores each line's index
 * on its item, so items_ maps an index to its item and LINE_ROLE maps back; selection, lookup and
 * copying all go through that index. Sorting reorders the rows but never lines_, so copy and
 * export walk the items in shown order and reach the lines through the stored index.
 */
#include "gui/windows/results_tree.hpp"

#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/base/text_forms.hpp"
#include "gui/kit/hints.hpp"
#include "gui/kit/kit_style.hpp"
#include "gui/windows/result_table.hpp"

namespace morphalyst::gui {
namespace {

// The line index lives on the first column; numeric sort keys live on the column they sort.
constexpr int LINE_ROLE = Qt::UserRole;
constexpr int SORT_ROLE = Qt::UserRole + 1;

// Rows sort by their sort value when the column has one (numbers), else by their text with
// digits read as numbers ("Na2" before "Na10"); rows without a value go last.
class ResultItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // If either row has a sort value, the column compares as numbers, with a missing value
    // counting as infinity. Otherwise text is compared with a case-insensitive numeric collator
    // built once on first use, and an empty cell compares greater than any text.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        const QVariant mine = data(column, SORT_ROLE);
        const QVariant theirs = other.data(column, SORT_ROLE);
        if (mine.isValid() || theirs.isValid()) {
            const double infinity = std::numeric_limits<double>::infinity();
            return (mine.isValid() ? mine.toDouble() : infinity) < (theirs.isValid() ? theirs.toDouble() : infinity);
        }
        static const QCollator collator = [] {
            QCollator numeric;
            numeric.setNumericMode(true);
            numeric.setCaseSensitivity(Qt::CaseInsensitive);
            return numeric;
        }();
        const QString a = text(column);
        const QString b = other.text(column);
        if (a.isEmpty() != b.isEmpty()) return b.isEmpty();
        return collator.compare(a, b) < 0;
    }
};

// Fills the four fit columns of an arrangement or fit row. The degrees and value columns get sort
// keys, and a NaN value is stored as infinity so that comparisons stay ordered and failed fits
// sort after every number.
void fill_fit_columns(QTreeWidgetItem* item, const ModelFit& fit, const std::string& metric) {
    item->setText(ResultsTree::MODEL, QString::fromStdString(shown_name(fit.adjusted_name())));
    item->setText(ResultsTree::POINT_GROUP, QString::fromStdString(fit.dict_info().point_group));
    item->setText(ResultsTree::DEGREES, QString::number(fit.n_variables()));
    item->setData(ResultsTree::DEGREES, SORT_ROLE, fit.n_variables());
    const double delta = fit.delta();
    const double value = metric == "csm" ? 0.01 * delta * delta : delta;
    item->setText(ResultsTree::VALUE, QString::fromStdString(rounded_string(value, 3)));
    item->setData(ResultsTree::VALUE, SORT_ROLE, std::isnan(value) ? std::numeric_limits<double>::infinity() : value);
    item->setTextAlignment(ResultsTree::DEGREES, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(ResultsTree::VALUE, Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

ResultsTree::ResultsTree(const FormContext* context, QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(N_COLUMNS);
    setHeaderLabels({QStringLiteral("arrangement"), QStringLiteral("model"), QStringLiteral("point group"),
                     QString::fromUtf8("\xC2\xB0" "f"), QString::fromUtf8("\xCE\xB4"), QStringLiteral("parent")});
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    setStyleSheet(QStringLiteral("QTreeWidget { border: 1px solid %1; background: %2; }")
                      .arg(QLatin1String(LIST_RIM), QLatin1String(FRAME_BACKGROUND)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    // Widths are counted in widths of the digit zero in the current font, for example 24 of them
    // for the arrangement column. The parent column is last and stretches to fill the rest.
    const int character = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int widths[] = {24, 26, 10, 4, 8};
    for (int column = 0; column < 5; ++column) setColumnWidth(column, widths[column] * character);
    // The first click on a header sorts ascending, the next one descending. The header's own
    // idea of the order is not used: it flips before the click is reported.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Clicking the sorted column while it is ascending switches to descending; any other
        // click, including one on a new column, starts ascending.
        sort_by(column, column == sort_column_ && sort_order_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                      : Qt::AscendingOrder);
    });
    // A row without a stored line index yields -1 and emits nothing. Because set_lines blocks
    // signals, rebuilding the tree never emits either.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        const int line = line_of_item(current);
        if (line >= 0) emit line_selected(line);
    });
    if (context != nullptr) give_hint(this, context, context->hint("listbox_results"));
}

QSize ResultsTree::sizeHint() const {
    return {characters_wide(this, 76) + 2 * frameWidth() + 4, lines_high(this, 14) + 2 * frameWidth() + 4};
}

// Signals are blocked so that clearing does not report a current-item change for items about to be
// deleted.
void ResultsTree::clear_lines() {
    const QSignalBlocker quiet(this);
    clear();
    lines_.clear();
    items_.clear();
}

// Rebuilds everything from scratch. lines_ holds its own copy of the vector, so the indices stored
// on items stay valid until the next call.
void ResultsTree::set_lines(const std::vector<ListLine>& lines, const std::string& fit_metric) {
    clear_lines();
    const QSignalBlocker quiet(this);
    lines_ = lines;
    fit_metric_ = fit_metric;
    headerItem()->setText(VALUE, fit_metric == "csm" ? QStringLiteral("S") : QString::fromUtf8("\xCE\xB4"));
    // The last row at each depth: a row hangs below the nearest one less deep.
    std::vector<QTreeWidgetItem*> open;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const ListLine& line = lines_[i];
        const int depth = std::max(0, line.depth);
        while (!open.empty() && static_cast<int>(open.size()) > depth) open.pop_back();
        auto* item = open.empty() ? new ResultItem(this) : new ResultItem(open.back());
        item->setData(ARRANGEMENT, LINE_ROLE, static_cast<int>(i));
        // File rows show the filename, without the list's trailing colon, in bold. Arrangement
        // rows rebuild their identifier and volume text, because their fit appears in its own
        // columns.
        if (line.depth == 0) {
            item->setText(ARRANGEMENT, QString::fromStdString(line.structure != nullptr ? line.structure->filename() : line.text));
            QFont bold = item->font(ARRANGEMENT);
            bold.setBold(true);
            item->setFont(ARRANGEMENT, bold);
        } else if (line.depth == 1 && line.arrangement != nullptr) {
            item->setText(ARRANGEMENT, QString::fromStdString(line.arrangement->identifier + " (V = " +
                                                              rounded_string(line.arrangement->real_hull.volume(), 3) +
                                                              " \xC3\x85\xC2\xB3)"));
            // In only-best mode the arrangement line carries the fit itself. Otherwise the line's
            // best fit fills the columns, or, when it has none, its note shows in italics with a
            // tooltip.
            const ModelFit* best = line.fit != nullptr ? line.fit : line.best;
            if (best != nullptr) {
                fill_fit_columns(item, *best, fit_metric);
            } else if (!line.note.empty()) {
                item->setText(MODEL, QString::fromStdString(line.note));
                item->setToolTip(MODEL, QString::fromStdString(line.note));
                QFont italic = item->font(MODEL);
                italic.setItalic(true);
                item->setFont(MODEL, italic);
            }
        } else if (line.fit != nullptr) {
            fill_fit_columns(item, *line.fit, fit_metric);
            item->setText(PARENT, QString::fromStdString(line.parent_model));
        } else {
            item->setText(ARRANGEMENT, QString::fromStdString(line.text));
        }
        const QColor colour(QString::fromStdString(line.colour));
        // The line's grey is applied to every column, and line_colour reads it back from the
        // first.
        for (int column = 0; column < N_COLUMNS; ++column) item->setForeground(column, colour);
        items_.push_back(item);
        // Rows deeper than the tree so far hang below this one.
        while (static_cast<int>(open.size()) <= depth) open.push_back(item);
        open.resize(static_cast<std::size_t>(depth) + 1);
        open.back() = item;
    }
    expandAll();
    // The order chosen before (in this session or, through the header's saved state, the last).
    if (sort_column_ < 0 && header()->isSortIndicatorShown() && header()->sortIndicatorSection() >= 0 &&
        header()->sortIndicatorSection() < N_COLUMNS) {
        sort_column_ = header()->sortIndicatorSection();
        sort_order_ = header()->sortIndicatorOrder();
    }
    // Sorting again after every rebuild keeps the order the user chose when a new run is shown.
    if (sort_column_ >= 0) sort_by(sort_column_, sort_order_);
}

void ResultsTree::sort_by(int column, Qt::SortOrder order) {
    // A column out of range is ignored. Sorting moves rows only among their siblings, so fits stay
    // under their arrangement.
    if (column < 0 || column >= N_COLUMNS) return;
    sort_column_ = column;
    sort_order_ = order;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, order);
    sortItems(column, order);
}

// These are the list's own texts in line order, which sorting does not affect.
std::vector<std::string> ResultsTree::line_texts() const {
    std::vector<std::string> texts;
    texts.reserve(lines_.size());
    for (const ListLine& line : lines_) texts.push_back(line.text);
    return texts;
}

QColor ResultsTree::line_colour(int line) const {
    const QTreeWidgetItem* item = item_of_line(line);
    return item != nullptr ? item->foreground(ARRANGEMENT).color() : QColor();
}

QTreeWidgetItem* ResultsTree::item_of_line(int line) const {
    return line >= 0 && static_cast<std::size_t>(line) < items_.size() ? items_[static_cast<std::size_t>(line)] : nullptr;
}

int ResultsTree::line_of_item(const QTreeWidgetItem* item) const {
    if (item == nullptr) return -1;
    const QVariant line = item->data(ARRANGEMENT, LINE_ROLE);
    return line.isValid() ? line.toInt() : -1;
}

// The lines are returned sorted by line index, which is list order, not the order shown after
// sorting.
std::vector<int> ResultsTree::selected_lines() const {
    std::vector<int> lines;
    for (const QTreeWidgetItem* item : selectedItems()) lines.push_back(line_of_item(item));
    std::sort(lines.begin(), lines.end());
    return lines;
}

void ResultsTree::select_line(int line) {
    QTreeWidgetItem* item = item_of_line(line);
    if (item == nullptr) return;
    // setCurrentItem emits currentItemChanged only when the current item changes, so whether the
    // item was already current is taken first, to know when to emit by hand.
    const bool is_current = currentItem() == item;
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
    // Choosing the current row again shows it again.
    if (is_current) emit line_selected(line);
}

// Returns the first depth-1 line for the key, or -1. Only an arrangement's own line matches, never
// its fits.
int ResultsTree::line_of_arrangement(const ArrangementKey& key) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const ListLine& line = lines_[i];
        if (line.depth == 1 && line.arrangement != nullptr && line.arrangement->key() == key) return static_cast<int>(i);
    }
    return -1;
}

int ResultsTree::line_of_file(const std::string& filename) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const ListLine& line = lines_[i];
        if (line.depth == 0 && line.structure != nullptr && line.structure->filename() == filename) return static_cast<int>(i);
    }
    return -1;
}

std::vector<const QTreeWidgetItem*> ResultsTree::rows_in_shown_order() const {
    std::vector<const QTreeWidgetItem*> rows;
    rows.reserve(items_.size());
    std::vector<const QTreeWidgetItem*> stack;
    // A depth-first pre-order walk with an explicit stack. Children are pushed last to first so
    // the first child pops next, giving top-to-bottom shown order whether rows are collapsed or
    // not.
    for (int i = topLevelItemCount() - 1; i >= 0; --i) stack.push_back(topLevelItem(i));
    while (!stack.empty()) {
        const QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        rows.push_back(item);
        for (int i = item->childCount() - 1; i >= 0; --i) stack.push_back(item->child(i));
    }
    return rows;
}

// Writes the selected rows as tab-separated records in shown order, with no header row, and skips
// rows without a line index.
QString ResultsTree::selected_text() const {
    std::string text;
    for (const QTreeWidgetItem* item : rows_in_shown_order()) {
        if (!item->isSelected()) continue;
        const int line = line_of_item(item);
        if (line < 0) continue;
        text += tsv_record(result_fields(result_row(lines_[static_cast<std::size_t>(line)], fit_metric_)));
    }
    return QString::fromStdString(text);
}

// Writes the whole tree as CSV, selected rows or not, with the header first.
QString ResultsTree::table_text() const {
    std::string text = csv_record(result_table_header(fit_metric_));
    for (const QTreeWidgetItem* item : rows_in_shown_order()) {
        const int line = line_of_item(item);
        if (line < 0) continue;
        text += csv_record(result_fields(result_row(lines_[static_cast<std::size_t>(line)], fit_metric_)));
    }
    return QString::fromStdString(text);
}

void ResultsTree::copy_selection() const {
    const QString text = selected_text();
    // An empty selection leaves the clipboard as it was.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void ResultsTree::keyPressEvent(QKeyEvent* event) {
    // The copy shortcut is handled here, producing full tab-separated records; all other keys go
    // to the tree as usual.
    if (event->matches(QKeySequence::Copy)) {
        copy_selection();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

}  // namespace morphalyst::gui
