#pragma once
// A main window working in a fresh temporary folder (its configuration files and copies of
// the input files live there), with the file dialog replaced by a list of files to choose.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/windows/main_window.hpp"
#include "gui/windows/results_tree.hpp"

namespace morphalyst::gui::testing {

struct MainWindowFixture {
    // Configuration lines written before the window starts, by file name ("settings.cfg").
    // Without configuration files of their own, the windows start with the radii
    // connectivity: the results these tests expect were made with it, before the automatic
    // connectivity became the window's default.
    explicit MainWindowFixture(const std::vector<std::pair<std::string, std::string>>& config_files = {}) {
        if (config_files.empty()) write("settings.cfg", "'connectivity';'radii'\n");
        for (const auto& [name, text] : config_files) write(name, text);
        window = std::make_unique<MainWindow>(folder.path());
        window->choose_input_files = [this] {
            ++n_dialogs;
            return std::exchange(files_to_choose, {});
        };
    }
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;
    ~MainWindowFixture() { window.reset(); }

    QString path(const std::string& name) const { return QDir(folder.path()).filePath(QString::fromStdString(name)); }

    void write(const std::string& name, const std::string& text) const {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly)) file.write(text.data(), static_cast<qint64>(text.size()));
    }

    std::string read(const std::string& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    // Copies a test data file into the folder; returns its path there.
    QString copy(const std::string& filename) const {
        const QString target = path(std::filesystem::path(filename).filename().string());
        QFile::remove(target);
        QFile::copy(QString::fromStdString((std::filesystem::path(MORPHALYST_TEST_DATA) / filename).string()), target);
        return target;
    }

    bool load(const std::vector<std::string>& filenames) {
        QStringList paths;
        for (const std::string& name : filenames) paths << copy(name);
        return window->load_input_files(paths);
    }

    // Preview or Run, waiting for the worker; false when nothing was started.
    bool start_and_wait(bool is_run, int timeout_ms = 120000) {
        QSignalSpy finished(window.get(), &MainWindow::run_finished);
        window->initiate_run(is_run);
        if (!window->is_running()) return false;
        return finished.wait(timeout_ms);
    }
    bool run() { return start_and_wait(true); }
    bool preview() { return start_and_wait(false); }

    std::vector<std::string> lines(const FramedListbox* list) const { return list->line_texts(); }
    std::vector<std::string> lines(const ResultsTree* tree) const { return tree->line_texts(); }
    std::string message() const { return window->comment_line()->text().toStdString(); }
    bool message_is_error() const { return window->comment_line()->is_error(); }

    // The first line of a list containing the text, or -1.
    template <typename List>
    int find_line(const List* list, const std::string& text) const {
        const auto texts = list->line_texts();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].find(text) != std::string::npos) return static_cast<int>(i);
        }
        return -1;
    }

    void select(FramedListbox* list, int line) const {
        list->clearSelection();
        list->select_line(line);
    }
    void select(ResultsTree* tree, int line) const {
        tree->clearSelection();
        tree->select_line(line);
    }

    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;
    QStringList files_to_choose;
    int n_dialogs = 0;
};

}  // namespace morphalyst::gui::testing
