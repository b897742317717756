// Preview and Run: gathering the entries into the settings record, creating (or reusing) the
// run driver, running it on the worker thread with progress and Cancel, and showing what it
// found; "Generate output files".

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "gui/kit/button_array.hpp"
#include "gui/kit/frame_array.hpp"
#include "gui/windows/main_window.hpp"
#include "gui/windows/run_flow.hpp"

namespace morphalyst::gui {
namespace {

// Folds one group's read-out into the merged map. A new key is appended, so keys keep the order in
// which they were first seen. A key already present takes the later value, so when two groups
// share a key, the one merged later wins. A read-out that is not a map adds nothing.
void merge_into(Map& merged, const Value& values) {
    if (!values.is_map()) return;
    for (const auto& [key, value] : values.as_map().entries) {
        const auto present = std::find_if(merged.entries.begin(), merged.entries.end(),
                                          [&](const auto& entry) { return entry.first == key; });
        if (present == merged.entries.end()) {
            merged.entries.emplace_back(key, value);
        } else {
            present->second = value;
        }
    }
}

// True when the model choice is narrowed: one of the and, or or not lists is non-empty, or f_min
// or f_max differs from its DICT_INPUT_DEFAULT value. finish_run passes this to
// nothing_to_fit_message.
bool has_model_criteria(const RunSettings& settings) {
    const CriteriaRecord& criteria = settings.model_criteria;
    return !criteria.and_list().empty() || !criteria.or_list().empty() || !criteria.not_list().empty() ||
           settings.f_min != DICT_INPUT_DEFAULT().f_min || settings.f_max != DICT_INPUT_DEFAULT().f_max;
}

// Both tests are needed. An empty path would name the current directory to QDir, which exists. A
// folder that was removed fails the exists test.
bool is_listable_folder(const std::string& folder) { return !folder.empty() && QDir(QString::fromStdString(folder)).exists(); }

}  // namespace

// Collects every entry group into one map and applies it to dict_input. Returns false when an
// entry or apply_gathered_entries refuses the input; the file names and the axis flag are set only
// after both succeed. Files whose line is drawn in COLOUR_GREY are left out.
bool MainWindow::gather_inputs() {
    std::vector<std::string> names;
    for (int i = 0; i < input_list_->count(); ++i) {
        if (input_list_->line_colour(i) != QColor(COLOUR_GREY)) names.push_back(input_list_->item(i)->text().toStdString());
    }
    Map merged;
    merge_into(merged, radiicrit_->read());
    merge_into(merged, graphcrit_->read());
    merge_into(merged, modelcrit_->read());
    // Only these three groups can refuse their text. An empty optional ends the gather before
    // apply_gathered_entries is ever called.
    for (EntryArray* entries : {atom_entries_, filters_, axis_entry_}) {
        const std::optional<Value> read = entries->read();
        if (!read) return false;  // the entry's message is shown
        merge_into(merged, *read);
    }
    for (CheckArray* boxes : {dummies_, axis_optimisation_, targets_}) merge_into(merged, boxes->read());
    merge_into(merged, connectivity_->read());

    // Texts handed back by apply_gathered_entries are written into the filter fields of the same
    // key, so those fields show what was applied.
    std::map<std::string, std::string> capped;
    try {
        capped = apply_gathered_entries(Value(std::move(merged)), dict_input);
    } catch (const std::exception& failure) {
        comment_line_->show_error(QString::fromStdString(failure.what()));
        return false;
    }
    for (const auto& [key, text] : capped) filters_->field(key)->setText(QString::fromStdString(text));
    dict_input.input_filenames = std::move(names);
    dict_input.set_ignored_arrangements = set_ignored_arrangements;
    // An axis typed into "set model axis:" is meant to be used.
    dict_input.has_custom_axis = !axis_entry_->field("raw_custom_axis")->text().trimmed().isEmpty();
    return true;
}

// Refuses while a run is going. Otherwise it clears the lists, asks for files if none are usable,
// gathers and checks the inputs, then builds or reuses the driver. finish_run is connected before
// start, so a worker that ends quickly still reaches it.
void MainWindow::initiate_run(bool is_run) {
    if (is_running()) {
        comment_line_->show_error(QStringLiteral("An analysis is running. Wait for it to end, or cancel it."));
        return;
    }
    clear_lists();
    // Nothing loaded, or the folder of the remembered files is gone: choose files first.
    if (input_list_->count() == 0 || !is_listable_folder(dict_input.input_dir)) get_input_files();
    if (!gather_inputs() || !ensure_input_file_data()) return;
    create_process_object(is_run);

    // worker_ must be set before set_running(true), which reads its kind to word the status line.
    // cancel_run and update_progress do nothing while it is null.
    worker_ = new RunWorker(*process_, is_run ? RunWorker::Kind::run : RunWorker::Kind::preview);
    connect(worker_, &RunWorker::finished, this, &MainWindow::finish_run);
    set_running(true);
    worker_->start();
}

// Reuse needs a Run, an existing driver marked reusable by a clean finish, no configuration
// change, and settings equal to those of that finish. Otherwise the new driver gets a copy of
// dict_input with the model names by count minus ignored models, its own copy of the catalogue
// tables carrying the integrated symmetry relations, and the graph instructions.
void MainWindow::create_process_object(bool is_run) {
    // A Run right after a successful Preview or Run with nothing changed fits the prepared
    // structures again instead of building them anew.
    if (is_run && process_ && process_is_reusable_ && !config_has_changed && dict_input_previous_ &&
        !settings_differ(dict_input, *dict_input_previous_)) {
        // The reuse flag is cleared on both paths, so a run that fails or is cancelled leaves
        // nothing reusable; only a clean finish_run sets it again.
        process_->discard_results();
        process_is_reusable_ = false;
        return;
    }
    RunSettings settings = dict_input;
    settings.dict_model_names_by_cn =
        names_by_count_for_run(catalogue.tables.dict_model_names_by_cn, catalogue.set_ignored_model_names);
    auto tables = std::make_shared<ModelTables>(catalogue.tables);
    tables->dict_model_relations = catalogue.get_integrated_symmetry_relations();
    settings.model_tables = std::move(tables);
    settings.dict_graph_instructions = dict_graph_instructions;
    process_is_reusable_ = false;
    process_ = std::make_unique<MainProcess>(settings);
}

// Only asks the worker to stop; finish_run cleans up when finished arrives. Disabling Cancel also
// makes update_progress return early, so 'cancelling ...' stays shown.
void MainWindow::cancel_run() {
    if (worker_ == nullptr) return;
    worker_->cancel();
    cancel_button_->setEnabled(false);
    progress_bar_->setFormat(QStringLiteral("cancelling ..."));
}

// During a run, frame 10 stays enabled while every other frame, the bottom buttons and the listed
// actions are disabled and Cancel is enabled. Passing false reverses each of these.
void MainWindow::set_running(bool running) {
    for (QWidget* frame : frames_->frames()) {
        if (frame != frames_->frame(10)) frame->setEnabled(!running);
    }
    bottom_buttons_->setEnabled(!running);
    for (const char* name : {"open", "open_recent", "add", "preview", "run", "generate_output", "settings"}) {
        if (QAction* act = action(name)) act->setEnabled(!running);
    }
    if (QAction* cancel = action("cancel")) cancel->setEnabled(running);
    progress_bar_->setVisible(running);
    cancel_button_->setVisible(running);
    cancel_button_->setEnabled(running);
    if (running) {
        // A 0 to 0 range shows a busy bar until update_progress has counts to show.
        progress_bar_->setRange(0, 0);
        progress_bar_->setFormat(QString());
        progress_timer_->start();
        comment_line_->show_info(worker_ != nullptr && worker_->kind() == RunWorker::Kind::run
                                     ? QStringLiteral("Running ... (Cancel stops the run)")
                                     : QStringLiteral("Preparing the preview ... (Cancel stops it)"));
    } else {
        progress_timer_->stop();
    }
}

// Polls the worker's snapshot. Stages without counts, and a total of 0, keep the busy bar;
// otherwise done and total fill it and replace %v and %m. Example: stage fits with done 12 and
// total 40 shows '12 / 40 arrangements fitted'.
void MainWindow::update_progress() {
    if (worker_ == nullptr || !cancel_button_->isEnabled()) return;
    const RunProgressSnapshot now = worker_->progress();
    QString format;
    switch (now.stage) {
        case RunStage::idle: format = QStringLiteral("starting"); break;
        case RunStage::structures: format = QStringLiteral("%v / %m structures built"); break;
        case RunStage::arrangements: format = QStringLiteral("arrangements of %v / %m structures"); break;
        case RunStage::fits: format = QStringLiteral("%v / %m arrangements fitted"); break;
        case RunStage::output: format = QStringLiteral("writing output files"); break;
    }
    if (now.stage == RunStage::idle || now.stage == RunStage::output || now.total == 0) {
        progress_bar_->setRange(0, 0);
    } else {
        progress_bar_->setRange(0, now.total);
        progress_bar_->setValue(now.done);
    }
    progress_bar_->setFormat(format);
}

// worker_ is cleared first so update_progress sees no run. deleteLater only schedules the
// deletion, so the outcome and kind can still be read afterwards. While the window is closing,
// nothing further is shown.
void MainWindow::finish_run() {
    RunWorker* worker = worker_;
    worker_ = nullptr;
    worker->deleteLater();
    const RunWorker::Outcome outcome = worker->outcome();
    const bool is_run = worker->kind() == RunWorker::Kind::run;
    set_running(false);
    if (is_closing_) return;

    if (outcome.cancelled) {
        // A driver stopped halfway is of no further use.
        process_.reset();
        process_is_reusable_ = false;
        comment_line_->show_error(is_run ? QStringLiteral("Run cancelled. Nothing was fitted or written.")
                                         : QStringLiteral("Preview cancelled."));
        emit run_finished();
        return;
    }
    // After a failure the files are still written, so the report records what was done. A failure
    // while writing is ignored because an error is already shown. The driver is kept but cannot be
    // reused.
    if (!outcome.error.empty()) {
        comment_line_->show_error(QString::fromStdString(outcome.error));
        // The run report tells what was done before the failure.
        try {
            process_->write_output_files();
        } catch (const std::exception&) {
        }
        process_is_reusable_ = false;
        emit run_finished();
        return;
    }

    if (is_run) {
        display_results();
    } else {
        display_preview();
    }
    // The three assignments that follow are exactly what create_process_object checks before
    // reusing the driver.
    process_->compile_warnings();
    display_warnings();
    dict_input_previous_ = dict_input;
    config_has_changed = false;
    process_is_reusable_ = true;
    const std::string nothing = nothing_to_fit_message(*process_, has_model_criteria(dict_input), model_lines_.empty());
    if (!nothing.empty()) {
        comment_line_->show_error(QString::fromStdString(nothing));
    } else if (!is_run) {
        comment_line_->show_info(QString::fromStdString(preview_success_message(*process_, outcome.seconds)));
    } else {
        QString text = QString::fromStdString(run_success_message(*process_, outcome.seconds));
        bool failed = false;
        // With automatic output the files are already written, so their summary is appended. A
        // failed write shows the whole line as an error.
        if (process_->dict_process.automatic_output) {
            const auto [output, output_failed] = output_summary();
            text += " | " + output;
            failed = output_failed;
        }
        if (failed) {
            comment_line_->show_error(text);
        } else {
            comment_line_->show_info(text);
        }
    }
    emit run_finished();
}

// Needs a driver from a clean finish, since process_is_reusable_ is true only then. Warnings are
// cleared before writing so output_summary counts only this write's failures.
void MainWindow::get_output() {
    if (is_running()) {
        comment_line_->show_error(QStringLiteral("An analysis is running. Wait for it to end, or cancel it."));
        return;
    }
    if (!process_ || !process_is_reusable_) {
        comment_line_->show_error(QStringLiteral("There is nothing to write yet: press Run first."));
        return;
    }
    // With automatic output the run has written its files already.
    if (!process_->dict_process.automatic_output) {
        process_->warnings.clear();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            process_->write_output_files();
        } catch (const std::exception& failure) {
            QApplication::restoreOverrideCursor();
            comment_line_->show_error(QString::fromStdString(failure.what()));
            return;
        }
        QApplication::restoreOverrideCursor();
        process_->compile_warnings();
        display_warnings();
    }
    const auto [text, failed] = output_summary();
    if (failed) {
        comment_line_->show_error(text);
    } else {
        comment_line_->show_info(text);
    }
}

// Each warning counts as one file not written. Example: n_output 5 with 2 warnings gives 'Only 3
// of 5 output files ...' and true. With no warnings it gives 5 with plural(5) appended, and false.
std::pair<QString, bool> MainWindow::output_summary() const {
    // The driver's own warnings are those of writing its files.
    const int n = process_->n_output;
    const auto failed = static_cast<int>(process_->warnings.size());
    const QString folder = QString::fromStdString(process_->output_dir);
    if (failed > 0) {
        return {QStringLiteral("Only %1 of %2 output files could be written to '%3'. Check that the folder exists and "
                               "may be written to.")
                    .arg(n - failed)
                    .arg(n)
                    .arg(folder),
                true};
    }
    return {QStringLiteral("%1 output file%2 written to '%3'.").arg(n).arg(QString::fromStdString(plural(n)), folder),
            false};
}

}  // namespace morphalyst::gui
