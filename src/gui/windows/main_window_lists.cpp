// The preview and results lists: filling them from the driver, showing the selected line in
// the viewer, the model information line, the three ignore buttons and the notation switch.

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

#include "core/models/model_precursor.hpp"
#include "core/settings/settings_keys.hpp"
#include "core/settings/typed_entries.hpp"
#include "core/structures/structure.hpp"
#include "gui/windows/main_window.hpp"
#include "gui/viewer/display_scene.hpp"
#include "gui/viewer/model_display.hpp"
#include "gui/viewer/run_displays.hpp"
#include "gui/viewer/viewer_legend.hpp"
#include "gui/windows/results_tree.hpp"
#include "gui/windows/warning_rows.hpp"

namespace morphalyst::gui {
namespace {

// A line counts as ignored exactly when its colour equals COLOUR_GREY, so these lists carry the
// ignore state in the line colour.
bool is_grey(const FramedListbox* list, int line) { return list->line_colour(line) == QColor(COLOUR_GREY); }

// Grey marks an ignored line and black a used one, so each toggle here is the inverse of is_grey.
void set_grey(FramedListbox* list, int line, bool grey) {
    list->set_line_colour(line, QColor(grey ? COLOUR_GREY : COLOUR_BLACK));
}

}  // namespace

// Empties the results, warnings and both preview lists together with the cached line vectors kept
// index-parallel to them. Without this, a list line could point at a stale ListLine. The warnings
// tab label drops its count because the rows are gone.
void MainWindow::clear_lists() {
    results_list_->clear_lines();
    warnings_list_->clear();
    warning_rows_.clear();
    results_tabs_->setTabText(1, QStringLiteral("warnings"));
    arrangement_list_->clear();
    model_list_->clear();
    result_lines_.clear();
    arrangement_lines_.clear();
    model_lines_.clear();
}

// Replaces every line of the list with the given lines, each in its own colour. List line i shows
// lines[i], which is what the index lookups elsewhere rely on.
void MainWindow::fill_list(FramedListbox* list, const std::vector<ListLine>& lines) {
    // Blocks the list's signals until return, so clearing and refilling trigger no selection
    // handlers connected to it while the list is half built.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const ListLine& line : lines) list->add_line(QString::fromStdString(line.text), QColor(QString::fromStdString(line.colour)));
}

void MainWindow::display_preview() {
    // The cached vectors are stored before the lists are filled, because visualize,
    // ignore_arrangements and ignore_models read line i of a list as element i of these vectors.
    arrangement_lines_ = get_arrangement_preview_lines(*process_, set_ignored_arrangements);
    model_lines_ = get_model_preview_lines(*process_, catalogue.tables.dict_model_names_by_cn,
                                           catalogue.set_ignored_model_names, process_->dict_process.tables());
    fill_list(arrangement_list_, arrangement_lines_);
    fill_list(model_list_, model_lines_);
}

// Refreshes both preview lists first, then the results tree. result_lines_ is kept so that a
// results line index can be mapped back to its ListLine by selected_arrangement, show_result_line
// and show_best_fit.
void MainWindow::display_results() {
    display_preview();
    result_lines_ = get_result_lines(*process_);
    results_list_->set_lines(result_lines_, process_->dict_process.fit_metric);
}

// Rebuilds the warnings tree from the process. warning_rows_ is replaced with the same rows the
// items are built from, so the index stored in each item stays valid until the next rebuild or
// clear_lists.
void MainWindow::display_warnings() {
    warnings_list_->clear();
    const std::vector<WarningRow> rows = collect_warning_rows(*process_);
    QList<QTreeWidgetItem*> items;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const WarningRow& row = rows[i];
        auto* item = new QTreeWidgetItem({QString::fromStdString(row.file), QString::fromStdString(row.arrangement),
                                          QString::fromStdString(row.name), QString::fromStdString(row.detail)});
        // The <p> wrapper makes Qt take the tooltip as rich text. The escaping keeps characters
        // such as < in the heading literal.
        item->setToolTip(2, "<p>" + QString::fromStdString(row.heading).toHtmlEscaped() + "</p>");
        item->setToolTip(3, "<p>" + QString::fromStdString(row.detail).toHtmlEscaped() + "</p>");
        // The row's index is kept under Qt::UserRole in column 0; show_warning_arrangement reads
        // it back to find the row.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        items << item;
    }
    warning_rows_ = rows;
    warnings_list_->addTopLevelItems(items);
    // Only the first three columns fit their contents; the detail column keeps its width.
    for (int column : {0, 1, 2}) warnings_list_->resizeColumnToContents(column);
    // For example, 3 rows give the label "warnings (3)" and none give plain "warnings".
    results_tabs_->setTabText(1, rows.empty() ? QStringLiteral("warnings") : QStringLiteral("warnings (%1)").arg(rows.size()));
}

// Jumps to what a warning row names, trying in order: the arrangement's line in the results tree,
// then its line in the preview list, then an error. Rows without a key go to their file's results
// line, or else show their heading as info.
void MainWindow::show_warning_arrangement(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    const int index = item->data(0, Qt::UserRole).toInt();
    // Guards against an item whose stored index no longer fits warning_rows_.
    if (index < 0 || static_cast<std::size_t>(index) >= warning_rows_.size()) return;
    const WarningRow& row = warning_rows_[static_cast<std::size_t>(index)];
    if (row.key) {
        if (select_arrangement(*row.key)) return;
        // After a Preview: the arrangement's line of the preview list.
        for (std::size_t i = 0; i < arrangement_lines_.size(); ++i) {
            // Preview lines without an arrangement are skipped, so only lines with a matching key
            // are selected.
            if (arrangement_lines_[i].arrangement != nullptr && arrangement_lines_[i].arrangement->key() == *row.key) {
                arrangement_list_->clearSelection();
                arrangement_list_->select_line(static_cast<int>(i));
                arrangement_list_->scrollToItem(arrangement_list_->item(static_cast<int>(i)));
                return;
            }
        }
        comment_line_->show_error(QStringLiteral("The arrangement %1 of %2 is no longer listed: run again to see it.")
                                      .arg(QString::fromStdString(row.arrangement), QString::fromStdString(row.file)));
        return;
    }
    const int line = results_list_->line_of_file(row.file);
    if (line >= 0) {
        results_list_->clearSelection();
        results_list_->select_line(line);
        return;
    }
    comment_line_->show_info(QString::fromStdString(row.heading));
}

// Maps the current item of the results tree to its ListLine. Returns null when there is no line
// for it or it lies beyond result_lines_; it may also be null when that ListLine carries no
// arrangement.
const AtomArrangement* MainWindow::selected_arrangement() const {
    const int line = results_list_->line_of_item(results_list_->currentItem());
    if (line < 0 || static_cast<std::size_t>(line) >= result_lines_.size()) return nullptr;
    return result_lines_[static_cast<std::size_t>(line)].arrangement;
}

// Switches to the fits tab (index 0) only when the key has a line. A false return leaves the tab
// and the selection untouched.
bool MainWindow::select_arrangement(const ArrangementKey& key) {
    const int line = results_list_->line_of_arrangement(key);
    if (line < 0) return false;
    results_tabs_->setCurrentIndex(0);
    results_list_->clearSelection();
    results_list_->select_line(line);
    return true;
}

// Only depth-1 lines are searched. Both the structure's filename and the arrangement's identifier
// must match, and the match is handed to the key overload so the tab switch and selection happen
// in one place.
bool MainWindow::select_arrangement(const std::string& filename, const std::string& identifier) {
    for (const ListLine& line : result_lines_) {
        if (line.depth == 1 && line.arrangement != nullptr && line.structure != nullptr &&
            line.structure->filename() == filename && line.arrangement->identifier == identifier) {
            return select_arrangement(line.arrangement->key());
        }
    }
    return false;
}

// --- The viewer -----------------------------------------------------------------------------------

void MainWindow::show_display(BaseDisplay* display) {
    // Takes the new display, which may be null; a null display leaves the legend empty.
    displayed_shape_ = display;
    legend_->setText(display != nullptr ? viewer_legend_text(display->scene()) : QString());
}

// Shows the first selected line of whichever list was used and kills the old display first. Input
// list lines are looked up by their text, which is the file name keyed in dict_input_file_data.
// The other two lists are bounds-checked against their cached vectors.
void MainWindow::visualize(FramedListbox* list) {
    const std::vector<int> selected = list->selected_lines();
    if (selected.empty()) return;
    const auto line = static_cast<std::size_t>(selected.front());
    if (displayed_shape_) displayed_shape_->kill();
    displayed_shape_ = nullptr;
    legend_->clear();
    if (list == input_list_) {
        show_cell(list->item(selected.front())->text().toStdString());
    } else if (list == arrangement_list_) {
        if (line < arrangement_lines_.size()) show_arrangement(*arrangement_lines_[line].arrangement);
    } else if (list == model_list_) {
        if (line < model_lines_.size()) show_model(model_lines_[line]);
    }
}

// Replaces the viewer with what a results line holds, checking in order: a fit, then a bare
// arrangement, then a file line's unit cell. arrangement_selected is emitted even when the line's
// arrangement is null.
void MainWindow::show_result_line(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= result_lines_.size()) return;
    const auto line = static_cast<std::size_t>(index);
    if (displayed_shape_) displayed_shape_->kill();
    displayed_shape_ = nullptr;
    legend_->clear();
    {
        const ListLine& result = result_lines_[line];
        emit arrangement_selected(result.arrangement);
        if (!result.note.empty()) comment_line_->show_info(QString::fromStdString(result.note));
        if (result.fit != nullptr) {
            show_display(new FitDisplay(canvas_, dict_visual_preferences, comment_line_, *result.arrangement, *result.fit));
        } else if (result.arrangement != nullptr) {
            // With only the best fits listed, an arrangement line without fits shows nothing.
            if (!process_->dict_process.output_only_best_model) show_arrangement(*result.arrangement);
        } else if (result.structure != nullptr) {
            // A file line shows its unit cell, looked up by the structure's filename in the loaded
            // input data.
            show_cell(result.structure->filename());
        }
    }
}

void MainWindow::show_arrangement(const AtomArrangement& arrangement) {
    // Over MAX_DISPLAYED_ATOMS real atoms nothing is drawn. Since callers have already killed the
    // previous display, the viewer stays empty.
    if (arrangement.real_atoms.size() > MAX_DISPLAYED_ATOMS) {
        comment_line_->show_error(QStringLiteral("Too many atoms to display!"));
        return;
    }
    show_display(new ArrangementDisplay(canvas_, dict_visual_preferences, comment_line_, arrangement));
}

// Builds a unit cell from the stored file data under default settings. The current dummy checkbox
// and dummy field are applied, so the picture follows what is typed now rather than the last run.
void MainWindow::show_cell(const std::string& filename) {
    const auto data = dict_input.dict_input_file_data.find(filename);
    if (data == dict_input.dict_input_file_data.end()) {
        comment_line_->show_error(QString::fromStdString("The file " + filename + " is not loaded."));
        return;
    }
    // The unit cell with the dummy atoms as the entries give them now.
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.dummies_are_multiplied = dummies_->box("dummies_are_multiplied")->isChecked();
    // If the typed dummy coordinates do not read, has_value is false and the default dummy setting
    // stays.
    const EntryReading dummies =
        process_input_string("dummy_coordinates", atom_entries_->field("dummy_coordinates")->text().toStdString());
    if (dummies.has_value()) set_setting(settings, "dummy_coordinates", dummies.value);
    try {
        const Structure structure(settings, "cell_for_visualization", data->second.symmetry_matrices,
                                  data->second.cell_parameters, data->second.atom_data);
        show_display(new CellDisplay(canvas_, dict_visual_preferences, comment_line_, structure));
    } catch (const std::exception& failure) {
        comment_line_->show_error(QString::fromStdString(failure.what()));
    }
}

// Shows a catalogue model. A line with a degenerate_version of 0 or more that lies within range
// shows that version; any other value shows the whole precursor. For example, -1 shows the
// precursor, and 1 with two versions shows degenerate_versions[1].
void MainWindow::show_model(const ListLine& line) {
    try {
        const ModelPrecursor precursor(get_model_record(catalogue.tables, line.model_name));
        const auto version = static_cast<std::size_t>(line.degenerate_version);
        // The >= 0 test comes first, so a negative version never reaches the unsigned index.
        const ModelPrecursor& shown = line.degenerate_version >= 0 && version < precursor.degenerate_versions.size()
                                          ? precursor.degenerate_versions[version]
                                          : precursor;
        show_display(new ModelDisplay(canvas_, dict_visual_preferences, comment_line_, shown,
                                      targets_->box("fit_central_atoms")->isChecked()));
    } catch (const std::exception& failure) {
        comment_line_->show_error(QString::fromStdString(failure.what()));
    }
}

// Shows the catalogue comment of the first selected model line; nothing happens when no line, or
// no cached line, is selected.
void MainWindow::model_facts() {
    const std::vector<int> selected = model_list_->selected_lines();
    if (selected.empty() || static_cast<std::size_t>(selected.front()) >= model_lines_.size()) return;
    const std::string comment = catalogue.get_model_comment(model_lines_[static_cast<std::size_t>(selected.front())].model_name);
    comment_line_->show_info(QString::fromStdString(comment));
}

// --- Ignore buttons ---------------------------------------------------------------------------------

void MainWindow::ignore_input_files() {
    config_has_changed = true;
    std::vector<int> chosen = input_list_->selected_lines();
    if (chosen.empty()) {
        const int count = input_list_->count();
        if (count == 0) return;
        // Nothing selected: the first line whose state differs from line 0's, else line 0.
        int line = 0;
        for (int i = 1; i < count; ++i) {
            if (is_grey(input_list_, i) != is_grey(input_list_, 0)) {
                line = i;
                break;
            }
        }
        chosen = {line};
    }
    // Input files are toggled by colour alone; no set is updated here.
    for (const int line : chosen) set_grey(input_list_, line, !is_grey(input_list_, line));
}

// With nothing selected, the first non-grey line is chosen. When every line is grey, all lines are
// chosen, so one press un-ignores them all.
void MainWindow::ignore_arrangements() {
    config_has_changed = true;
    std::vector<int> chosen = arrangement_list_->selected_lines();
    const int count = arrangement_list_->count();
    if (chosen.empty()) {
        for (int i = 0; i < count && chosen.empty(); ++i) {
            if (!is_grey(arrangement_list_, i)) chosen = {i};
        }
        if (chosen.empty()) {
            for (int i = 0; i < count; ++i) chosen.push_back(i);
        }
    }
    // A line whose text ends in a space is treated as having no models.
    const auto has_no_models = [this](int line) { return arrangement_list_->item(line)->text().endsWith(' '); };
    // A lone chosen line without models is an error. In a choice of several lines, such lines are
    // skipped silently.
    if (chosen.size() == 1 && has_no_models(chosen.front())) {
        comment_line_->show_error(QStringLiteral(
            "No models for this coordination number! Construct a new one via Settings -> add custom model, or adjust "
            "the atom arrangement filters."));
        return;
    }
    for (const int line : chosen) {
        if (has_no_models(line) || static_cast<std::size_t>(line) >= arrangement_lines_.size()) continue;
        const ArrangementKey key = arrangement_lines_[static_cast<std::size_t>(line)].arrangement->key();
        // Toggles the arrangement's key in set_ignored_arrangements and colours the line to match
        // the set.
        const bool ignored = !set_ignored_arrangements.contains(key);
        if (ignored) {
            set_ignored_arrangements.insert(key);
        } else {
            set_ignored_arrangements.erase(key);
        }
        set_grey(arrangement_list_, line, ignored);
    }
}

// Toggles model names in the catalogue's ignore set. count is the smaller of the list and the
// cache, so indexes never pass either.
void MainWindow::ignore_models() {
    config_has_changed = true;
    std::set<std::string>& ignored = catalogue.set_ignored_model_names;
    std::vector<int> chosen = model_list_->selected_lines();
    const int count = std::min(model_list_->count(), static_cast<int>(model_lines_.size()));
    if (chosen.empty()) {
        for (int i = 0; i < count && chosen.empty(); ++i) {
            if (!ignored.contains(model_lines_[static_cast<std::size_t>(i)].model_name)) chosen = {i};
        }
        if (chosen.empty()) {
            for (int i = 0; i < count; ++i) chosen.push_back(i);
        }
    }
    // Both hands of a chiral model stand for one name: each name toggles once.
    std::set<std::string> names;
    for (const int line : chosen) {
        // Collecting names first means a [dextro] line and a [laevo] line of one model toggle it
        // once. Toggling line by line would flip it twice and undo the change.
        if (line < count) names.insert(model_lines_[static_cast<std::size_t>(line)].model_name);
    }
    for (const std::string& name : names) {
        // erase returns 0 when the name was absent, and only then is it inserted.
        if (!ignored.erase(name)) ignored.insert(name);
    }
    // Every line is recoloured from the set, so both hands of a name turn grey or black together.
    for (int i = 0; i < count; ++i) set_grey(model_list_, i, ignored.contains(model_lines_[static_cast<std::size_t>(i)].model_name));
}

void MainWindow::translate_point_group_notation(const std::string& notation) {
    if (notation == catalogue.point_group_notation) return;
    // The dicts are fetched while the catalogue still holds the old notation. They are looked up
    // by the old model names below.
    const ModelCatalogue::TranslationDicts dicts = catalogue.get_translation_dicts(notation);
    catalogue.translate_point_group_notation(notation);
    dict_input.point_group_notation = notation;
    // The model preview keeps its lines under their new names; results stay as they were run.
    for (std::size_t i = 0; i < model_lines_.size(); ++i) {
        ListLine& line = model_lines_[i];
        const std::string* renamed = dicts.names.find_value(line.model_name);
        if (renamed == nullptr) continue;
        // Version 0 gets "[dextro]", version 1 gets "[laevo]", and any other version gets no
        // suffix. Lines whose name has no translation keep their old text.
        const std::string suffix = line.degenerate_version == 0 ? "[dextro]" : line.degenerate_version == 1 ? "[laevo]" : "";
        line.model_name = *renamed;
        line.text = shown_name(*renamed) + suffix;
        if (static_cast<int>(i) < model_list_->count()) model_list_->replace_line(static_cast<int>(i), QString::fromStdString(line.text));
    }
    config_has_changed = true;
}

}  // namespace morphalyst::gui
