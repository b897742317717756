// Loading input files: the file dialog (Open… replaces, Add files… appends), recent files,
// files named on the command line and files dropped onto the window all end here.

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStringList>

#include "core/structures/input_file_parser.hpp"
#include "gui/windows/main_window.hpp"
#include "gui/windows/results_tree.hpp"
#include "gui/windows/run_flow.hpp"

namespace morphalyst::gui {
namespace {

constexpr int MAX_FAILURES_SHOWN = 3;

}  // namespace

void MainWindow::get_input_files() {
    if (is_running()) {
        comment_line_->show_error(QStringLiteral("Wait for the running analysis to end, or cancel it, before loading files."));
        return;
    }
    load_chosen_files(choose_input_files ? choose_input_files() : QStringList(), false);
}

void MainWindow::add_input_files() {
    if (is_running()) {
        comment_line_->show_error(QStringLiteral("Wait for the running analysis to end, or cancel it, before loading files."));
        return;
    }
    load_chosen_files(choose_input_files ? choose_input_files() : QStringList(), true);
}

bool MainWindow::load_chosen_files(const QStringList& chosen, bool append) {
    if (chosen.isEmpty()) return false;
    last_folder_ = QFileInfo(chosen.front()).absolutePath();
    return load_input_files(chosen, append);
}

bool MainWindow::load_input_files(const QStringList& paths, bool append) {
    if (paths.isEmpty() || is_running()) return false;
    // Appended files are named relative to the folder of the files already loaded.
    const bool keeps_folder = append && !dict_input.input_filenames.empty() && !dict_input.input_dir.empty() &&
                              QDir(QString::fromStdString(dict_input.input_dir)).exists();
    const QDir folder = keeps_folder ? QDir(QString::fromStdString(dict_input.input_dir))
                                     : QFileInfo(QFileInfo(paths.front()).absoluteFilePath()).absoluteDir();
    const std::string input_dir = folder.absolutePath().toStdString() + (folder.isRoot() ? "" : "/");

    std::vector<std::string> names = keeps_folder ? dict_input.input_filenames : std::vector<std::string>{};
    std::map<std::string, InputFileData> data;
    if (keeps_folder) data = dict_input.dict_input_file_data;
    std::set<std::string> listed(names.begin(), names.end());
    QStringList failures;
    int n_new = 0;
    for (const QString& path : paths) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        // Files of other folders keep their way there, relative to the folder.
        const std::string name = folder.relativeFilePath(absolute).toStdString();
        try {
            // A CIF with several data blocks gives one line per block ("A.cif:B").
            const InputFileParser parser(name, absolute.toStdString());
            for (const StructureFileEntry& structure : parser.structures) {
                if (!listed.insert(structure.name).second) continue;
                data.insert_or_assign(structure.name, structure.data);
                names.push_back(structure.name);
                ++n_new;
            }
        } catch (const std::exception& failure) {
            failures << QString::fromStdString(failure.what());
        }
    }
    // Nothing could be read: what was loaded stays.
    if (n_new == 0 && !failures.isEmpty()) {
        comment_line_->show_error(failures.mid(0, MAX_FAILURES_SHOWN).join('\n'));
        return false;
    }

    clear_lists();
    if (displayed_shape_) displayed_shape_->kill();
    displayed_shape_ = nullptr;
    legend_->clear();
    input_list_->clear();
    dict_input.input_dir = input_dir;
    dict_input.input_filenames = names;
    dict_input.dict_input_file_data = std::move(data);
    for (const std::string& name : names) input_list_->add_line(QString::fromStdString(name));
    // New files: the next Run prepares afresh even if their names are the old ones.
    config_has_changed = true;
    remember_recent(paths);
    QString message = QStringLiteral("%1 input file%2 %3 from '%4'.")
                          .arg(n_new)
                          .arg(QString::fromStdString(plural(n_new)), append ? QStringLiteral("added") : QStringLiteral("loaded"),
                               QString::fromStdString(input_dir));
    if (failures.isEmpty()) {
        comment_line_->show_info(message);
        return true;
    }
    // The files that loaded are listed; those that did not are named, in red.
    QStringList shown = failures.mid(0, MAX_FAILURES_SHOWN);
    if (failures.size() > MAX_FAILURES_SHOWN) shown << QStringLiteral("... and %1 more.").arg(failures.size() - MAX_FAILURES_SHOWN);
    const QString count = failures.size() == 1 ? QStringLiteral("One file") : QStringLiteral("%1 files").arg(failures.size());
    comment_line_->show_error(QStringLiteral("%1 %2 could not be read:\n").arg(message, count) + shown.join('\n'));
    return true;
}

bool MainWindow::ensure_input_file_data() {
    for (const std::string& name : dict_input.input_filenames) {
        if (dict_input.dict_input_file_data.contains(name)) continue;
        // A remembered file that could not be read at start may be readable now.
        try {
            dict_input.dict_input_file_data.insert_or_assign(name, read_named_structure(name, dict_input.input_dir));
        } catch (const std::exception& failure) {
            comment_line_->show_error(QString::fromStdString(failure.what()));
            return false;
        }
    }
    return true;
}

}  // namespace morphalyst::gui
