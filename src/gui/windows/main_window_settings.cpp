// The secondary windows: the settings window and the three editors it opens. Each opens once
// at a time and is kept in dict_toplevel_windows under its key while it is open; a window
// removes its key when it closes.

#include "gui/windows/config_window.hpp"
#include "gui/windows/custom_model_window.hpp"
#include "gui/windows/main_window.hpp"
#include "gui/windows/relations_window.hpp"
#include "gui/windows/tracing_window.hpp"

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

template <class Window>
void open_window(MainWindow& main, const std::string& key) {
    if (raise_open_window(main.dict_toplevel_windows, key)) return;
    (new Window(main))->show();
}

}  // namespace

void MainWindow::configure() { open_window<ConfigWindow>(*this, "config"); }

void MainWindow::build_custom_model() { open_window<CustomModelWindow>(*this, "custom_model"); }

void MainWindow::manage_symmetry_relations_window() { open_window<RelationsWindow>(*this, "relations"); }

void MainWindow::tracing_instruction_window() { open_window<GraphTracingInstructionWindow>(*this, "tracing"); }

}  // namespace morphalyst::gui
