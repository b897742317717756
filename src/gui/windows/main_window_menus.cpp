// The menu bar and what only it offers: recent files, exporting the results table and the
// picture, copying, About; and the window state kept between sessions (geometry, splitter
// sizes, the results' columns, the last folders, the recent files).

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QSettings>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QTreeWidget>
#include <iostream>

#include "gui/kit/entry_field.hpp"
#include "gui/kit/kit_style.hpp"
#include "gui/windows/main_window.hpp"
#include "gui/windows/results_tree.hpp"

namespace morphalyst::gui {
namespace {

// Cap on the recent-files list; remember_recent trims the oldest entries beyond it.
constexpr int MAX_RECENT_FILES = 8;
// A remembered field longer than this is not a criterion someone typed: it is not restored.
constexpr qsizetype MAX_REMEMBERED_TEXT = 4096;
// A stored criteria list with more lines than this is not restored at all.
constexpr int MAX_REMEMBERED_LINES = 500;
// The ini file, inside the config folder, that holds the recent files and the window state.
const QString STATE_FILE = QStringLiteral("window_state.ini");

// Writes the text to the path as a whole or not at all; the reason when it could not.
QString write_text_file(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and replaces the target only on commit. On any failure
    // the existing file is left as it was. An empty return means success.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // A short write counts as failure.
    if (file.write(bytes) != bytes.size()) return file.errorString();
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace

// Returns nullptr for a name that build_menus never registered.
QAction* MainWindow::action(const std::string& name) const {
    const auto found = actions_.find(name);
    return found == actions_.end() ? nullptr : found->second;
}

// Every action is registered in actions_ under a name, so other code can reach it through
// action(), for example to enable "cancel" while a run goes on.
void MainWindow::build_menus() {
    menu_bar_ = new QMenuBar(this);
    grid_of(this)->setMenuBar(menu_bar_);
    const auto add = [this](QMenu* menu, const std::string& name, const QString& text, QKeySequence keys,
                            std::function<void()> act) {
        QAction* action = menu->addAction(text);
        // An empty key sequence leaves the action without a shortcut.
        if (!keys.isEmpty()) action->setShortcut(keys);
        // Held by the window too, so that its keys work wherever the focus is in it.
        addAction(action);
        // The window is the connection's context, so the lambda is disconnected when the window is
        // destroyed.
        connect(action, &QAction::triggered, this, std::move(act));
        actions_[name] = action;
        return action;
    };

    QMenu* file = menu_bar_->addMenu(QStringLiteral("&File"));
    add(file, "open", QStringLiteral("&Open\u2026"), QKeySequence::Open, [this] { get_input_files(); });
    recent_menu_ = file->addMenu(QStringLiteral("Open &Recent"));
    // The submenu's own action is registered too. Its entries are rebuilt from the ini each time
    // the menu is about to show.
    actions_["open_recent"] = recent_menu_->menuAction();
    connect(recent_menu_, &QMenu::aboutToShow, this, [this] { fill_recent_menu(); });
    add(file, "add", QStringLiteral("&Add files\u2026"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
        [this] { add_input_files(); });
    file->addSeparator();
    add(file, "export_table", QStringLiteral("Export &table\u2026"), QKeySequence(Qt::CTRL | Qt::Key_E),
        [this] { export_table(); });
    add(file, "export_picture", QStringLiteral("Export &picture\u2026"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
        [this] { export_picture(); });
    file->addSeparator();
    add(file, "quit", QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { write_config_files_and_close(); });

    QMenu* edit = menu_bar_->addMenu(QStringLiteral("&Edit"));
    add(edit, "copy", QStringLiteral("&Copy"), QKeySequence::Copy, [this] { copy_selection(); });
    edit->addSeparator();
    add(edit, "settings", QStringLiteral("&Settings\u2026"), {}, [this] { configure(); });

    QMenu* run = menu_bar_->addMenu(QStringLiteral("&Run"));
    add(run, "preview", QStringLiteral("&Preview"), QKeySequence(Qt::SHIFT | Qt::Key_F5), [this] { initiate_run(false); });
    add(run, "run", QStringLiteral("&Run"), QKeySequence(Qt::Key_F5), [this] { initiate_run(true); });
    // Enabled only while a run goes on, so that Esc reaches the fields at other times.
    add(run, "cancel", QStringLiteral("&Cancel"), QKeySequence(Qt::Key_Escape), [this] { cancel_run(); })->setEnabled(false);
    run->addSeparator();
    add(run, "generate_output", QStringLiteral("&Generate output files"), {}, [this] { get_output(); });

    QMenu* view = menu_bar_->addMenu(QStringLiteral("&View"));
    add(view, "reset_view", QStringLiteral("&Reset view"), QKeySequence(Qt::CTRL | Qt::Key_0), [this] { reset_view(); });
    add(view, "best_fit", QStringLiteral("Show &best fit"), QKeySequence(Qt::CTRL | Qt::Key_B), [this] { show_best_fit(); });
    add(view, "show_results", QStringLiteral("Show &fits"), QKeySequence(Qt::CTRL | Qt::Key_1),
        [this] { results_tabs_->setCurrentIndex(0); });
    add(view, "show_warnings", QStringLiteral("Show &warnings"), QKeySequence(Qt::CTRL | Qt::Key_2),
        [this] { results_tabs_->setCurrentIndex(1); });

    QMenu* help = menu_bar_->addMenu(QStringLiteral("&Help"));
    add(help, "about", QStringLiteral("&About Morphalyst"), {}, [this] {
        // Custom models are counted as the catalogue's models beyond the built-in ones. For
        // example, 100 built-in and 103 in all read "100 models and 3 custom."
        const std::size_t builtin = builtin_model_tables().dict_model_bits_n_bobs.size();
        const std::size_t all = catalogue.tables.dict_model_bits_n_bobs.size();
        QMessageBox::about(this, QStringLiteral("About Morphalyst"),
                           QStringLiteral("Morphalyst %1\n\nFits polyhedral models to the coordination environments and "
                                          "molecules of crystal structures.\n\nModel library: %2 models%3.")
                               .arg(QStringLiteral(MORPHALYST_VERSION))
                               .arg(builtin)
                               .arg(all > builtin ? QStringLiteral(" and %1 custom").arg(all - builtin) : QString()));
    });
}

// Each entry captures its path by value. A file that has vanished gives an error instead of a load
// attempt.
void MainWindow::fill_recent_menu() {
    recent_menu_->clear();
    const QStringList recent = QSettings(window_state_path(), QSettings::IniFormat).value("recent_files").toStringList();
    for (const QString& path : recent) {
        QAction* entry = recent_menu_->addAction(path);
        connect(entry, &QAction::triggered, this, [this, path] {
            if (!QFileInfo::exists(path)) {
                comment_line_->show_error(QStringLiteral("The file '%1' is no longer there.").arg(path));
                return;
            }
            // This goes straight to load_input_files, so last_folder_ is not changed by opening a
            // recent file.
            load_input_files({path});
        });
    }
    // The disabled placeholder keeps an empty submenu from looking broken.
    if (recent.isEmpty()) recent_menu_->addAction(QStringLiteral("(no recent files)"))->setEnabled(false);
}

// Moves the given paths to the front in their given order, each only once. For example, recent [C,
// A] with paths [A, B] becomes [B, C, A] and then [A, B, C]. The list is then trimmed to
// MAX_RECENT_FILES. Nothing is stored when the config folder is missing.
void MainWindow::remember_recent(const QStringList& paths) {
    if (!QDir(QString::fromStdString(config_folder_)).exists()) return;
    QSettings state(window_state_path(), QSettings::IniFormat);
    QStringList recent = state.value("recent_files").toStringList();
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        const QString absolute = QFileInfo(*it).absoluteFilePath();
        recent.removeAll(absolute);
        recent.prepend(absolute);
    }
    while (recent.size() > MAX_RECENT_FILES) recent.removeLast();
    state.setValue("recent_files", recent);
}

QString MainWindow::window_state_path() const {
    return QDir(QString::fromStdString(config_folder_)).filePath(STATE_FILE);
}

void MainWindow::restore_window_state() {
    const QSettings state(window_state_path(), QSettings::IniFormat);
    // Geometry is restored only when it was saved, so a first start keeps the default window size.
    if (state.contains("geometry")) restoreGeometry(state.value("geometry").toByteArray());
    body_split_->restoreState(state.value("body_splitter").toByteArray());
    left_split_->restoreState(state.value("left_splitter").toByteArray());
    right_split_->restoreState(state.value("right_splitter").toByteArray());
    results_list_->header()->restoreState(state.value("results_columns").toByteArray());
    last_folder_ = state.value("last_folder").toString();

    // The criteria typed last time.
    for (auto [entries, key] : {std::pair{atom_entries_, "central_atom_criteria"}, std::pair{atom_entries_, "ligand_atom_criteria"},
                                std::pair{atom_entries_, "dummy_coordinates"}, std::pair{axis_entry_, "raw_custom_axis"}}) {
        // Keys carry the "fields/" prefix, matching what save_window_state writes. Text over
        // MAX_REMEMBERED_TEXT, or a field that does not exist, is skipped.
        const QString name = QStringLiteral("fields/") + QLatin1String(key);
        if (!state.contains(name)) continue;
        const QString text = state.value(name).toString();
        if (text.size() <= MAX_REMEMBERED_TEXT && entries->field(key) != nullptr) entries->field(key)->setText(text);
    }
    for (auto [editor, name] : {std::pair<CritSearch*, const char*>{radiicrit_, "lists/atomic_radii"},
                                std::pair<CritSearch*, const char*>{graphcrit_, "lists/graph_tracing"},
                                std::pair<CritSearch*, const char*>{modelcrit_, "lists/model_criteria"}}) {
        if (!state.contains(QLatin1String(name))) continue;
        const QStringList lines = state.value(QLatin1String(name)).toStringList();
        // A list that is too long is skipped whole. Within a list, only the single lines over
        // MAX_REMEMBERED_TEXT are dropped.
        if (lines.size() > MAX_REMEMBERED_LINES) continue;
        std::vector<std::string> texts;
        for (const QString& line : lines) {
            if (line.size() <= MAX_REMEMBERED_TEXT) texts.push_back(line.toStdString());
        }
        editor->list()->set_lines(texts);
        // Lines that no longer read (a tracing instruction since deleted) are dropped.
        try {
            (void)editor->read();
        } catch (const std::exception&) {
            // One line that fails to read empties the whole list, not only that line.
            editor->list()->set_lines({});
        }
    }
}

void MainWindow::save_window_state() const {
    // A working folder that is gone stays gone.
    if (!QDir(QString::fromStdString(config_folder_)).exists()) return;
    QSettings state(window_state_path(), QSettings::IniFormat);
    state.setValue("geometry", saveGeometry());
    state.setValue("body_splitter", body_split_->saveState());
    state.setValue("left_splitter", left_split_->saveState());
    state.setValue("right_splitter", right_split_->saveState());
    state.setValue("results_columns", results_list_->header()->saveState());
    state.setValue("last_folder", last_folder_);
    // The same four fields and keys as restore_window_state, so what is saved is what is read
    // back.
    for (auto [entries, key] : {std::pair{atom_entries_, "central_atom_criteria"}, std::pair{atom_entries_, "ligand_atom_criteria"},
                                std::pair{atom_entries_, "dummy_coordinates"}, std::pair{axis_entry_, "raw_custom_axis"}}) {
        if (entries->field(key) != nullptr) state.setValue(QStringLiteral("fields/") + QLatin1String(key), entries->field(key)->text());
    }
    for (auto [editor, name] : {std::pair<CritSearch*, const char*>{radiicrit_, "lists/atomic_radii"},
                                std::pair<CritSearch*, const char*>{graphcrit_, "lists/graph_tracing"},
                                std::pair<CritSearch*, const char*>{modelcrit_, "lists/model_criteria"}}) {
        // Lists are saved in full; the line and length caps apply only when they are restored.
        state.setValue(QLatin1String(name), editor->list()->lines());
    }
    // sync flushes the file so that status() reports the write. A failure is only printed to
    // stderr.
    state.sync();
    if (state.status() != QSettings::NoError) {
        std::cerr << "Could not write " << window_state_path().toStdString() << ".\n";
    }
}

// Copies the focused line edit's selection first. The comment line's selection is copied only when
// it has focus and selected text. Otherwise the results tree's selection is copied, whatever holds
// focus.
void MainWindow::copy_selection() {
    QWidget* focus = QApplication::focusWidget();
    if (auto* field = qobject_cast<QLineEdit*>(focus)) {
        field->copy();
    } else if (comment_line_->hasSelectedText() && focus == comment_line_) {
        QApplication::clipboard()->setText(comment_line_->selectedText());
    } else {
        results_list_->copy_selection();
    }
}

// Selects the line of a fit that is best_fit of its arrangement, searching only the current
// arrangement when one is selected.
bool MainWindow::show_best_fit() {
    // The current arrangement's best fit, else the first arrangement's that has one.
    const AtomArrangement* current = selected_arrangement();
    int chosen = -1;
    for (std::size_t i = 0; i < result_lines_.size() && chosen < 0; ++i) {
        const ListLine& line = result_lines_[i];
        if (line.fit == nullptr || line.arrangement == nullptr || (current != nullptr && line.arrangement != current)) continue;
        const ModelFit* best = best_fit(*line.arrangement);
        if (line.fit == best) chosen = static_cast<int>(i);
    }
    if (chosen < 0 && current != nullptr) {
        // The current arrangement has none: the first arrangement that has one.
        results_list_->clearSelection();
        // Clearing the current item makes selected_arrangement yield null. The nested call then
        // searches every arrangement and recurses no further.
        results_list_->setCurrentItem(nullptr);
        return show_best_fit();
    }
    if (chosen < 0) {
        comment_line_->show_error(QStringLiteral("There is no fit to show: press Run first."));
        return false;
    }
    // The fits tab is shown and given focus, so the keyboard continues from the selected best fit.
    results_tabs_->setCurrentIndex(0);
    results_list_->clearSelection();
    results_list_->select_line(chosen);
    results_list_->setFocus();
    return true;
}

void MainWindow::reset_view() {
    // Does nothing while no display is shown.
    if (displayed_shape_) displayed_shape_->reset_view();
}

// Writes the results table as UTF-8 CSV. A given path is used as it is; otherwise a dialog opens
// in last_folder_, or the home folder. An unset dialog hook or a cancelled dialog returns false.
bool MainWindow::export_table(const QString& chosen) {
    if (results_list_->line_count() == 0) {
        comment_line_->show_error(QStringLiteral("There is no table to export yet: press Run first."));
        return false;
    }
    QString path = chosen;
    if (path.isEmpty()) {
        const QString folder = !last_folder_.isEmpty() ? last_folder_ : QDir::homePath();
        path = choose_save_file ? choose_save_file(QStringLiteral("Export table"), QStringLiteral("CSV files (*.csv)"),
                                                   QDir(folder).filePath(QStringLiteral("morphalyst_results.csv")))
                                : QString();
        if (path.isEmpty()) return false;
        // Only dialog paths get a default suffix: "results" becomes "results.csv".
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    }
    const QString failure = write_text_file(path, results_list_->table_text().toUtf8());
    if (!failure.isEmpty()) {
        comment_line_->show_error(QStringLiteral("Could not write '%1': %2. Choose another folder.").arg(path, failure));
        return false;
    }
    comment_line_->show_info(QStringLiteral("Results table written to '%1'.").arg(path));
    return true;
}

// Renders the current display to PNG or SVG. Path handling matches export_table, with .png as the
// default suffix.
bool MainWindow::export_picture(const QString& chosen) {
    BaseDisplay* display = displayed_shape_.data();
    if (display == nullptr || !display->exists()) {
        comment_line_->show_error(QStringLiteral("There is no picture to export: select an item of a list first."));
        return false;
    }
    QString path = chosen;
    if (path.isEmpty()) {
        const QString folder = !last_folder_.isEmpty() ? last_folder_ : QDir::homePath();
        path = choose_save_file ? choose_save_file(QStringLiteral("Export picture"),
                                                   QStringLiteral("PNG pictures (*.png);;SVG drawings (*.svg)"),
                                                   QDir(folder).filePath(QStringLiteral("morphalyst_picture.png")))
                                : QString();
        if (path.isEmpty()) return false;
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The suffix is compared in lower case, so "shape.PNG" passes.
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg")) {
        comment_line_->show_error(QStringLiteral("Pictures are exported as .png or .svg, not '.%1'.").arg(suffix));
        return false;
    }
    display->update_frame();
    // Each side is at least 200 pixels: 150×400 becomes 200×400.
    const QSize size = display->size().expandedTo(QSize(200, 200));
    bool written = false;
    QString failure;
    if (suffix == QLatin1String("png")) {
        // Twice the screen's pixels, for print.
        QImage image(size * 2, QImage::Format_RGB32);
        image.setDevicePixelRatio(2.0);
        // The black fill matches the background painted into the SVG branch.
        image.fill(Qt::black);
        {
            // The painter ends at the close of this block, before the image is saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            display->render_frame(painter, size);
        }
        QSaveFile file(path);
        // The steps short-circuit: the file is committed only when it opened and the PNG was
        // written.
        written = file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
        if (!written) failure = file.errorString();
    } else {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            // The generator writes into the QSaveFile, and its painter ends before the commit so
            // the SVG is complete when the file replaces the target.
            QSvgGenerator svg;
            svg.setOutputDevice(&file);
            svg.setSize(size);
            svg.setViewBox(QRect(QPoint(0, 0), size));
            svg.setTitle(QStringLiteral("Morphalyst picture"));
            {
                QPainter painter(&svg);
                painter.fillRect(QRect(QPoint(0, 0), size), Qt::black);
                display->render_frame(painter, size);
            }
            written = file.commit();
        }
        if (!written) failure = file.errorString();
    }
    if (!written) {
        comment_line_->show_error(QStringLiteral("Could not write '%1': %2. Choose another folder.").arg(path, failure));
        return false;
    }
    comment_line_->show_info(QStringLiteral("Picture written to '%1'.").arg(path));
    return true;
}

}  // namespace morphalyst::gui
