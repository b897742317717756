// Loading input files: the file dialog, files named on the command line and files dropped
// onto the window all end here.

#include <QDir>
#include <QFileInfo>

#include "core/structures/input_file_parser.hpp"
#include "gui/windows/main_window.hpp"
#include "gui/windows/run_flow.hpp"

namespace morphalyst::gui {

void MainWindow::get_input_files() {
    if (is_running()) {
        comment_line_->show_error(QStringLiteral("Wait for the running analysis to end, or cancel it, before loading files."));
        return;
    }
    const QStringList chosen = choose_input_files ? choose_input_files() : QStringList();
    if (!chosen.isEmpty()) load_input_files(chosen);
}

bool MainWindow::load_input_files(const QStringList& paths) {
    if (paths.isEmpty() || is_running()) return false;
    const QString first = QFileInfo(paths.front()).absoluteFilePath();
    const QDir folder = QFileInfo(first).absoluteDir();
    const std::string input_dir = folder.absolutePath().toStdString() + (folder.isRoot() ? "" : "/");

    // Everything is parsed first: a file that fails leaves the loaded files as they were.
    std::vector<std::string> names;
    std::map<std::string, InputFileData> data;
    for (const QString& path : paths) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        // Files of other folders keep their way there, relative to the folder of the first.
        const std::string name = folder.relativeFilePath(absolute).toStdString();
        try {
            // A CIF with several data blocks gives one line per block ("A.cif:B").
            const InputFileParser parser(name, absolute.toStdString());
            for (const StructureFileEntry& structure : parser.structures) {
                if (data.contains(structure.name)) continue;
                data.insert_or_assign(structure.name, structure.data);
                names.push_back(structure.name);
            }
        } catch (const std::exception& failure) {
            comment_line_->show_error(QString::fromStdString(failure.what()));
            return false;
        }
    }

    clear_lists();
    input_list_->clear();
    dict_input.input_dir = input_dir;
    dict_input.input_filenames = names;
    dict_input.dict_input_file_data = std::move(data);
    for (const std::string& name : names) input_list_->add_line(QString::fromStdString(name));
    // New files: the next Run prepares afresh even if their names are the old ones.
    config_has_changed = true;
    comment_line_->show_info(QStringLiteral("%1 input file%2 loaded from '%3'.")
                                 .arg(names.size())
                                 .arg(QString::fromStdString(plural(static_cast<int>(names.size()))),
                                      QString::fromStdString(input_dir)));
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
