// The main window's side of the shape map: opening the window for the arrangement selected in
// the results, and selecting the arrangement a click on the map names.

#include <QPointer>

#include "core/shape_map/shape_map.hpp"
#include "gui/windows/main_window.hpp"
#include "gui/windows/results_tree.hpp"
#ifdef MORPHALYST_HAS_CHARTS
#include "gui/windows/shape_map_window.hpp"
#endif

namespace morphalyst::gui {

// Needs a driver and result lines. The first selected row, if it lies inside result_lines_, gives
// the arrangement handed to the map; otherwise that stays null. Any open map is closed and a new
// one is registered under 'shape_map', and its click callback goes to select_result. Without chart
// support only a message is shown.
void MainWindow::open_shape_map() {
    if (!process_ || result_lines_.empty()) {
        comment_line_->show_error(QStringLiteral("Run an analysis first: the shape map shows the fits of its results."));
        return;
    }
    const AtomArrangement* selected = nullptr;
    const std::vector<int> rows = results_list_->selected_lines();
    if (!rows.empty() && static_cast<std::size_t>(rows.front()) < result_lines_.size()) {
        selected = result_lines_[static_cast<std::size_t>(rows.front())].arrangement;
    }
#ifdef MORPHALYST_HAS_CHARTS
    // One map at a time, made anew for the current selection.
    if (const QPointer<QWidget> open = dict_toplevel_windows["shape_map"]) open->close();
    auto* window = new ShapeMapWindow(
        *process_, selected, [this](const ArrangementKey& key, const std::string& model) { select_result(key, model); },
        this);
    dict_toplevel_windows["shape_map"] = window;
    window->show();
#else
    (void)selected;
    comment_line_->show_error(QStringLiteral("This build has no shape maps: Qt 6 Charts and SVG were not found."));
#endif
}

bool MainWindow::select_result(const ArrangementKey& key, const std::string& model) {
    int arrangement_row = -1;
    int fit_row = -1;
    for (std::size_t i = 0; i < result_lines_.size() && fit_row < 0; ++i) {
        const ListLine& line = result_lines_[i];
        if (line.arrangement == nullptr || !(line.arrangement->key() == key)) continue;
        if (line.fit == nullptr) {
            if (arrangement_row < 0) arrangement_row = static_cast<int>(i);
        } else if (is_fit_of_model(line.fit->adjusted_name(), model)) {
            fit_row = static_cast<int>(i);
        }
    }
    const int row = fit_row >= 0 ? fit_row : arrangement_row;
    if (row < 0) {
        comment_line_->show_error(QStringLiteral("That arrangement is no longer in the results."));
        return false;
    }
    results_tabs_->setCurrentIndex(0);
    results_list_->clearSelection();
    results_list_->select_line(row);
    return true;
}

}  // namespace morphalyst::gui
