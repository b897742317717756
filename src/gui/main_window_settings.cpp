// The secondary windows: the settings window and the three editors it opens. Each opens once
// at a time and is kept in dict_toplevel_windows under its key while it is open; a window
// removes its key when it closes.

#include "gui/main_window.hpp"

namespace morphalyst::gui {
namespace {

// Brings an open window of the kind to the front; true when there was one.
bool raise_open_window(std::map<std::string, QPointer<QWidget>>& windows, const std::string& key) {
    const auto open = windows.find(key);
    if (open == windows.end() || !open->second) return false;
    open->second->raise();
    open->second->activateWindow();
    return true;
}

}  // namespace

void MainWindow::configure() {
    if (raise_open_window(dict_toplevel_windows, "config")) return;
    comment_line_->show_info(QStringLiteral("The settings window is not part of this version yet. Settings, custom models, "
                                            "disabled models, tracing instructions and model relations are kept in the "
                                            ".cfg files of the working directory."));
}

void MainWindow::build_custom_model() {
    if (raise_open_window(dict_toplevel_windows, "custom_model")) return;
    comment_line_->show_info(QStringLiteral("The custom model editor is not part of this version yet."));
}

void MainWindow::manage_symmetry_relations_window() {
    if (raise_open_window(dict_toplevel_windows, "relations")) return;
    comment_line_->show_info(QStringLiteral("The model relations editor is not part of this version yet."));
}

void MainWindow::tracing_instruction_window() {
    if (raise_open_window(dict_toplevel_windows, "tracing")) return;
    comment_line_->show_info(QStringLiteral("The tracing instruction editor is not part of this version yet."));
}

}  // namespace morphalyst::gui
