#pragma once
// The results of a run as a tree: files, their arrangements, and the fits of each arrangement
// nested as the symmetry relations derive them. Columns: arrangement, model, point group, °f,
// δ (or S), parent; an arrangement's row names its best fit, or says why it has none. Rows
// keep the grey levels of their lines; a click on a header sorts by that column (numbers as
// numbers, arrangements without a fit last), the order within each parent.
//
// Each row stands for one line of get_result_lines: the line index is what the window looks
// up, whatever the order shown. Ctrl+C copies the selected rows as tab-separated text;
// table_text gives all rows as CSV for "Export table…".

#include <QTreeWidget>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/arrangement_key.hpp"
#include "gui/kit/form_context.hpp"
#include "gui/windows/result_lines.hpp"

namespace morphalyst::gui {

class ResultsTree : public QTreeWidget {
    Q_OBJECT
public:
    enum Column { ARRANGEMENT, MODEL, POINT_GROUP, DEGREES, VALUE, PARENT, N_COLUMNS };

    ResultsTree(const FormContext* context, QWidget* parent);

    // Replaces the rows; fit_metric "csm" heads the value column S instead of δ.
    void set_lines(const std::vector<ListLine>& lines, const std::string& fit_metric);
    void clear_lines();

    // The lines in the order they were given (tree order before any sorting).
    std::vector<std::string> line_texts() const;
    int line_count() const { return static_cast<int>(lines_.size()); }
    QColor line_colour(int line) const;
    std::vector<int> selected_lines() const;
    // Selects the line's row (and makes it current and visible).
    void select_line(int line);
    QTreeWidgetItem* item_of_line(int line) const;
    int line_of_item(const QTreeWidgetItem* item) const;
    // The first line of the arrangement with this key (its own row), or -1.
    int line_of_arrangement(const ArrangementKey& key) const;
    // The line of a file's row, or -1.
    int line_of_file(const std::string& filename) const;

    // The selected rows, in the order shown, as tab-separated lines (no header).
    QString selected_text() const;
    // Every row in the order shown, with a header row, as CSV.
    QString table_text() const;
    void copy_selection() const;
    // Sorts by a column, each row among its siblings; the order stays for later results.
    void sort_by(int column, Qt::SortOrder order);

    QSize sizeHint() const override;

signals:
    // The current row changed to the row of this line.
    void line_selected(int line);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<const QTreeWidgetItem*> rows_in_shown_order() const;

    std::vector<ListLine> lines_;
    std::vector<QTreeWidgetItem*> items_;
    std::string fit_metric_ = "delta";
    int sort_column_ = -1;
    Qt::SortOrder sort_order_ = Qt::AscendingOrder;
};

}  // namespace morphalyst::gui
