/*
 * A window for managing custom model relations, with a list of relation lines, entry fields for
 * parent, child and index map, and one canvas per model. Adding checks the models, reads or builds
 * the map, rejects maps already registered and accepts a map only if fitting the child onto the
 * parent succeeds. The "*automatic" option instead runs a background TaskWorker; finish_search
 * lists what it found. Editing greys one line and loads it into the fields, and the next
 * successful add replaces that grey line. Saving reads every line back, keeps those whose models
 * still check out and stores them in the catalogue.
 */
#include "gui/windows/relations_window.hpp"

#include <QEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "core/fitting/relation_proof.hpp"
#include "core/models/general_symmetree.hpp"
#include "core/models/model_precursor.hpp"
#include "gui/kit/better_button.hpp"
#include "gui/kit/button_array.hpp"
#include "core/models/custom_relation_check.hpp"
#include "gui/kit/hints.hpp"
#include "gui/kit/kit_style.hpp"
#include "gui/windows/main_window.hpp"
#include "gui/viewer/model_display.hpp"
#include "gui/windows/relation_lines.hpp"
#include "gui/windows/result_lines.hpp"
#include "gui/viewer/viewer_canvas.hpp"

namespace morphalyst::gui {
namespace {

// The constructor picks frames by position (0 relations, 1 parent screen, 2 child screen, 3
// message line), so this order must stay as it is.
const std::vector<FrameRow>& RELATIONS_FRAMESTUFF() {
    static const std::vector<FrameRow> table{{"model relations:", 0, 0, 2, 1, true, {{1, 1}}, {{0, 1}}},
                                             {"parent model screen:", 0, 1, 1, 1, true, {{0, 1}}, {{0, 1}}},
                                             {"child model screen:", 1, 1, 1, 1, true, {{0, 1}}, {{0, 1}}},
                                             {"message line", 2, 0, 1, 2, false, {}, {{0, 1}}}};
    return table;
}

const std::vector<EntryRow>& RELATIONS_ENTRYSTUFF(const std::vector<std::string>& names) {
    // The static table is overwritten on each call with the current model names, so the returned
    // reference shows the latest names and earlier contents are lost.
    static std::vector<EntryRow> table;
    table = {{"parent_model", "parent model:", "", 40, 2, 1, names, "choice"},
             {"child_model", "child model:", "", 40, 2, 1, names, "choice"},
             {"index_map", "index map:", "", 40, 2, 1, std::vector<std::string>{"*automatic", "*same"}, "choice"}};
    return table;
}

const HintTable& DICT_COMMENTS_RELATIONS() {
    static const HintTable table{
        {"child_model",
         "Enter the name of a model which is derived from another model (the parent model) by adding one or more "
         "degrees of freedom. Model names should end with square brackets."},
        {"parent_model",
         "Enter the name of a model from which the child model is derived. Model names should end with square "
         "brackets."},
        {"index_map",
         "Enter a sequence of indices mapping the vertices of the parent model onto the vertices of the child model. "
         "For example, '(1, 3, 5), (2, 4, 6)' is a valid sequence mapping a regular hexagon onto a trigonal "
         "antiprism. The optional parentheses separate the indices into belts (of the child model). The indices match "
         "the atom labels in the screen panel. The '*same' option may simplify things if parent and child have the "
         "same belt structure. The '*automatic' option tells Morphalyst to attempt to find all unique relations "
         "between parent and child."}};
    return table;
}

// A grey line is the one being edited; add_to_listbox replaces it and skips it when looking for
// duplicates.
bool is_grey(const FramedListbox* list, int line) { return list->line_colour(line) == QColor(COLOUR_GREY); }

// The precursor of a model as named, a chiral version by its suffix.
struct NamedPrecursor {
    // The version comes from base via select_precursor_version, so base is held alongside it;
    // copies share the same base, which keeps it alive inside the search worker too.
    std::shared_ptr<const ModelPrecursor> base;
    const ModelPrecursor* version = nullptr;
};

NamedPrecursor named_precursor(const ModelTables& tables, const std::string& name) {
    NamedPrecursor result;
    // The record is looked up by the name without its chiral suffix, while the full name chooses
    // the version.
    result.base = std::make_shared<const ModelPrecursor>(get_model_record(tables, strip_chiral_suffix(name)));
    result.version = &select_precursor_version(*result.base, name);
    return result;
}

bool is_known_map(const ModelTables& tables, const std::string& parent, const std::string& child, const RelationMap& map) {
    // The built-in relations are keyed by child first, then by parent, each holding a list of
    // maps.
    const ParentRelations* parents = tables.dict_model_relations.find_value(child);
    if (parents == nullptr) return false;
    const std::vector<RelationMap>* maps = parents->find_value(parent);
    return maps != nullptr && std::find(maps->begin(), maps->end(), map) != maps->end();
}

}  // namespace

RelationsWindow::RelationsWindow(MainWindow& main)
    : SecondaryWindow(main, "relations", QStringLiteral("Manage Model Relations"), {1140, 740}, {100, 40},
                      DICT_COMMENTS_RELATIONS()),
      dict_visual_preferences_(relations_editor_visual_preferences()) {
    frames_ = std::make_unique<FrameArray>(this, RELATIONS_FRAMESTUFF(), 4, 4);
    frames_->display();
    QWidget* relations = frames_->frame(0);
    // Both model fields offer every catalogue model name, and the map field offers only the two
    // special options.
    fields_ = new EntryArray(&context_, relations, "relation",
                             RELATIONS_ENTRYSTUFF(relation_model_names(main_.catalogue.tables)),
                             {.columns = 2, .placement = {0, 0, 1, 1, "nsew", Spacing(4), Spacing(4)}});
    for (ImprovedCombobox* box : fields_->comboxes()) {
        // Choosing an entry in any of the three combo boxes tries to add a relation at once.
        connect(box, &ImprovedCombobox::combox_select, this, [this] { add_relation(); });
    }
    // The filter lets a click in either model field refresh the model screens.
    for (const char* key : {"parent_model", "child_model"}) fields_->field(key)->installEventFilter(this);
    relation_list_ = new FramedListbox(&context_, relations, {"", "extended", true, 10, 60},
                                       {1, 0, 1, 1, "nsew", Spacing(4), Spacing(4)});
    auto* buttons = new ButtonArray(&context_, relations,
                                    {{"", "add", [this] { add_relation(); }, 10},
                                     {"", "edit", [this] { edit_relation(); }, 10},
                                     {"", "delete", [this] { delete_relations(); }, 10}},
                                    {.padx = 4, .pady = 4, .inner_padx = 2, .inner_pady = 4, .row = 2,
                                     .vertical_stretch = false});
    buttons_ = buttons;

    const auto add_canvas = [this](QWidget* frame) {
        auto* canvas = new ViewerCanvas(frame, {360, 360}, {200, 200});
        place_in_grid(frame, canvas, {0, 0, 1, 1, "nsew", Spacing(4), Spacing(4)});
        return canvas;
    };
    parent_canvas_ = add_canvas(frames_->frame(1));
    child_canvas_ = add_canvas(frames_->frame(2));
    // Both screens start with an empty BaseDisplay until show_model puts a model in.
    parent_display_ = new BaseDisplay(parent_canvas_, dict_visual_preferences_, comment_line_);
    child_display_ = new BaseDisplay(child_canvas_, dict_visual_preferences_, comment_line_);

    QWidget* bottom = frames_->frame(3);
    comment_line_->setParent(bottom);
    comment_line_->setMinimumHeight(lines_high(comment_line_, 3));
    place_in_grid(bottom, comment_line_, {0, 0, 1, 1, "nsew", Spacing(8), Spacing(0)});
    progress_bar_ = new QProgressBar(bottom);
    progress_bar_->setMinimumWidth(characters_wide(progress_bar_, 30));
    place_in_grid(bottom, progress_bar_, {0, 1, 1, 1, "ew", Spacing(4), Spacing(4)});
    cancel_button_ = new BetterButton(bottom, QStringLiteral("Cancel"), [this] { cancel_search(); }, {8, 2, 4},
                                      {0, 2, 1, 1, "ew", Spacing(4), Spacing(4)});
    new BetterButton(bottom, QStringLiteral("save & close"), [this] { save_and_close(); }, {20, 0, 6},
                     {0, 3, 1, 1, "nsew", Spacing(5), Spacing(2, 6)});
    // Progress bar and Cancel are hidden until set_searching shows them for a search.
    progress_bar_->hide();
    cancel_button_->hide();
    progress_timer_ = new QTimer(this);
    progress_timer_->setInterval(50);
    // Every 50 ms the worker's progress is copied to the bar; while total is still 0 the bar keeps
    // the busy range that set_searching gave it.
    connect(progress_timer_, &QTimer::timeout, this, [this] {
        if (worker_ == nullptr) return;
        const RunProgressSnapshot now = worker_->progress();
        if (now.total == 0) return;
        progress_bar_->setRange(0, now.total);
        progress_bar_->setValue(now.done);
    });

    QGridLayout* grid = grid_of(this);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);

    // The list starts with the catalogue's current custom relations.
    for (const CustomRelation& relation : main_.catalogue.custom_relation_tuples) {
        relation_list_->add_line(QString::fromStdString(relation_line(relation)));
    }
}

RelationsWindow::~RelationsWindow() {
    // The search works on copies; it is stopped and waited for.
    delete worker_;
    worker_ = nullptr;
    // A display already deleted leaves its QPointer null, so it is skipped.
    for (BaseDisplay* display : {parent_display_.data(), child_display_.data()}) {
        if (display) display->kill();
    }
}

std::string RelationsWindow::field_text(const char* key) const {
    // Surrounding blanks are trimmed, so a field of spaces counts as empty.
    return fields_->field(key)->text().trimmed().toStdString();
}

bool RelationsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == fields_->field("parent_model") || watched == fields_->field("child_model"))) {
        visualize();
    }
    // The event is always passed on, so the field still handles its own click.
    return SecondaryWindow::eventFilter(watched, event);
}

// --- The views ------------------------------------------------------------------------------------

void RelationsWindow::show_model(const std::string& shown, bool is_parent) {
    // Each side remembers the stored name it shows now.
    std::string& current = is_parent ? parent_shown_ : child_shown_;
    const std::string name = stored_name(shown);
    const ModelTables& tables = main_.catalogue.tables;
    // Nothing is rebuilt when the same model is asked for again or the name without its suffix is
    // no known model.
    if (current == name || !tables.dict_model_bits_n_bobs.contains(strip_chiral_suffix(name))) return;
    QPointer<BaseDisplay>& display = is_parent ? parent_display_ : child_display_;
    try {
        const NamedPrecursor precursor = named_precursor(tables, name);
        comment_line_->show_info(QString::fromStdString(main_.catalogue.get_model_comment(strip_chiral_suffix(name))));
        // The old display is killed before a new one takes its canvas.
        if (display) display->kill();
        display = new ModelDisplayRelations(is_parent ? parent_canvas_ : child_canvas_, dict_visual_preferences_,
                                            comment_line_, *precursor.version,
                                            precursor.base->dict_info.centered_exclusive);
        // The name is recorded only after the display was built, so a failed model is tried again
        // on the next call.
        current = name;
    } catch (const std::exception& failure) {
        comment_line_->show_error(QString::fromStdString(failure.what()));
    }
}

void RelationsWindow::visualize() {
    show_model(field_text("parent_model"), true);
    show_model(field_text("child_model"), false);
}

// --- Adding ---------------------------------------------------------------------------------------

void RelationsWindow::add_relation() {
    // No new relation can be added while a search runs.
    if (is_searching()) return;
    visualize();
    const std::string parent = stored_name(field_text("parent_model"));
    const std::string child = stored_name(field_text("child_model"));
    const std::string map_text = field_text("index_map");
    // An empty field ends the attempt without any message.
    if (parent.empty() || child.empty() || map_text.empty()) return;
    const ModelTables& tables = main_.catalogue.tables;
    if (const std::string problem = check_relation_models(tables, parent, child); !problem.empty()) {
        comment_line_->show_error(QString::fromStdString(problem));
        return;
    }
    // The child's vertex count is the length a typed map must have, and the child's belt sizes
    // split the flat map back into belts.
    const int count = tables.dict_model_bits_n_bobs.at(strip_chiral_suffix(child)).n_vertices;
    const std::vector<int> child_belts = [&] {
        std::vector<int> lengths;
        for (const BeltRecord& belt : tables.dict_model_blueprints.at(strip_chiral_suffix(child))) lengths.push_back(belt.n());
        return lengths;
    }();

    std::vector<int> numbers;
    std::vector<int> belt_lengths = child_belts;
    // "*automatic" is handled before any map is read; the search does all the work.
    if (map_text == "*automatic") {
        start_search(parent, child);
        return;
    }
    // With "*same" the map is the identity 1 ... count, split by the parent's belt sizes rather
    // than the child's.
    if (map_text == "*same") {
        belt_lengths.clear();
        for (const BeltRecord& belt : tables.dict_model_blueprints.at(strip_chiral_suffix(parent))) {
            belt_lengths.push_back(belt.n());
        }
        for (int i = 1; i <= count; ++i) numbers.push_back(i);
    } else {
        const std::optional<std::vector<int>> read = read_flat_index_map(map_text);
        if (!read) {
            comment_line_->show_error(QStringLiteral("Cannot read index map! Bad format."));
            return;
        }
        numbers = *read;
    }
    // A map of more numbers than vertices is refused too: the surplus would be dropped unseen.
    if (!is_complete_index_map(numbers, count)) {
        comment_line_->show_error(QString::fromStdString(invalid_map_message(count, parent, child)));
        return;
    }
    // Numbers go from 1-based to 0-based before being grouped into belts.
    for (int& number : numbers) --number;
    const RelationMap map = unflatten_belt_map(numbers, belt_lengths);
    // A map already in the built-in relations table is refused before any fit is tried.
    if (is_known_map(tables, parent, child, map)) {
        comment_line_->show_error(QStringLiteral(
            "Index map is already registered (as hopefully all unique relations between default models are)."));
        return;
    }
    bool proved = false;
    try {
        const NamedPrecursor parent_precursor = named_precursor(tables, parent);
        const NamedPrecursor child_precursor = named_precursor(tables, child);
        // The relation counts as proved only when the fit deviation is at most RELATION_DELTA_MAX.
        proved = check_relation(*parent_precursor.version, *child_precursor.version, map) <= RELATION_DELTA_MAX;
    } catch (const std::exception&) {
        proved = false;  // a fit that cannot be made proves nothing
    }
    if (!proved) {
        comment_line_->show_error(QStringLiteral(
            "Index map invalid! Attempted and failed to match parent model by fitting child model using this map. It "
            "seems that either the map contains a mistake or the proposed relation does not exist."));
        return;
    }
    // The message line is cleared only when a line was really listed; otherwise add_to_listbox has
    // shown its error.
    if (add_to_listbox(relation_line({parent, child, map}))) comment_line_->clear_text();
}

bool RelationsWindow::add_to_listbox(const std::string& line, bool warn) {
    const QString text = QString::fromStdString(line);
    for (int i = 0; i < relation_list_->count(); ++i) {
        // The grey line under edit is not counted as a duplicate, so adding it back unchanged is
        // allowed and simply replaces it.
        if (relation_list_->item(i)->text() == text && !is_grey(relation_list_, i)) {
            if (warn) comment_line_->show_error(QStringLiteral("This relation is already registered!"));
            return false;
        }
    }
    // The first grey line, the one under edit, is overwritten and turned black; only when there is
    // none is a new line appended.
    for (int i = 0; i < relation_list_->count(); ++i) {
        if (is_grey(relation_list_, i)) {
            relation_list_->replace_line(i, text);
            relation_list_->set_line_colour(i, QColor(COLOUR_BLACK));
            return true;
        }
    }
    relation_list_->add_line(text);
    return true;
}

// --- The automatic search ------------------------------------------------------------------------

void RelationsWindow::start_search(const std::string& parent, const std::string& child) {
    // Both precursors are built before any state changes, so a failure leaves the window not
    // searching.
    NamedPrecursor parent_precursor;
    NamedPrecursor child_precursor;
    try {
        parent_precursor = named_precursor(main_.catalogue.tables, parent);
        child_precursor = named_precursor(main_.catalogue.tables, child);
    } catch (const std::exception& failure) {
        comment_line_->show_error(QString::fromStdString(failure.what()));
        return;
    }
    search_parent_ = parent;
    search_child_ = child;
    // A fresh result vector is shared with the worker; finish_search reads it once the worker is
    // done.
    search_result_ = std::make_shared<std::vector<RelationMap>>();
    // The worker holds its own precursors and result: nothing of the window's is touched.
    worker_ = new TaskWorker(
        [parent_precursor, child_precursor, result = search_result_](RunProgress& progress) {
            const std::vector<RelationMap> maps =
                fill_maps_automatically(*parent_precursor.version, *child_precursor.version,
                                        [&progress](std::size_t done, std::size_t total) {
                                            // A report with done == 0 opens the fits stage with
                                            // its total; each later report counts one candidate
                                            // map; check runs on every report.
                                            if (done == 0) {
                                                progress.begin_stage(RunStage::fits, static_cast<int>(total));
                                            } else {
                                                progress.step_done();
                                            }
                                            progress.check();
                                        });
            *result = expand_maps_by_ambiguity(maps, child_precursor.version->ambiguity);
        },
        this);
    // finished is connected before start, so the signal cannot come before the connection.
    connect(worker_, &TaskWorker::finished, this, &RelationsWindow::finish_search);
    set_searching(true);
    worker_->start();
}

void RelationsWindow::cancel_search() {
    // Cancel only asks the worker to stop; finish_search still runs and tidies up when it ends.
    if (worker_ == nullptr) return;
    worker_->cancel();
    cancel_button_->setEnabled(false);
    progress_bar_->setFormat(QStringLiteral("cancelling ..."));
}

void RelationsWindow::set_searching(bool searching) {
    // Disabling frame 0 locks the list, the fields and their buttons during the search.
    frames_->frame(0)->setEnabled(!searching);
    progress_bar_->setVisible(searching);
    cancel_button_->setVisible(searching);
    cancel_button_->setEnabled(searching);
    if (searching) {
        // A range of 0 to 0 shows a busy bar until the timer learns the total.
        progress_bar_->setRange(0, 0);
        progress_bar_->setFormat(QStringLiteral("%v / %m candidate maps tried"));
        progress_timer_->start();
        comment_line_->show_info(QStringLiteral("Searching for maps from %1 to %2 ... (Cancel stops the search)")
                                     .arg(QString::fromStdString(shown_name(search_parent_)),
                                          QString::fromStdString(shown_name(search_child_))));
    } else {
        progress_timer_->stop();
    }
}

void RelationsWindow::finish_search() {
    // worker_ is cleared first; deleteLater defers deletion, so the outcome can still be read
    // afterwards.
    TaskWorker* worker = worker_;
    worker_ = nullptr;
    worker->deleteLater();
    const TaskWorker::Outcome outcome = worker->outcome();
    set_searching(false);
    // Cancellation is tested first, then an error, then an empty result; only a finished search
    // with maps lists anything.
    if (outcome.cancelled) {
        comment_line_->show_info(QStringLiteral("Search cancelled. Nothing was listed."));
    } else if (!outcome.error.empty()) {
        comment_line_->show_error(QString::fromStdString(outcome.error));
    } else if (search_result_->empty()) {
        comment_line_->show_error(QStringLiteral("No valid maps found automatically. Keep in mind that this does not "
                                                 "necessarily mean that the proposed relation does not exist."));
    } else {
        int listed = 0;
        for (const RelationMap& map : *search_result_) {
            // Found maps are added without warnings and only new lines are counted: 4 maps with 1
            // already listed gives "Found 4 map(s) automatically; 3 new line(s) listed."
            if (add_to_listbox(relation_line({search_parent_, search_child_, map}), false)) ++listed;
        }
        comment_line_->show_info(QStringLiteral("Found %1 map(s) automatically; %2 new line(s) listed.")
                                     .arg(search_result_->size())
                                     .arg(listed));
    }
    emit search_finished();
}

// --- Editing, deleting, saving ----------------------------------------------------------------------

void RelationsWindow::edit_relation() {
    // Editing needs at least one line in the list.
    if (relation_list_->count() == 0) return;
    const std::vector<int> selected = relation_list_->selected_lines();
    // The last selected line is edited, or the list's last line when none is selected.
    const int line = selected.empty() ? relation_list_->count() - 1 : selected.back();
    // All lines are reset to black first, so only one line is ever grey.
    paint_it_black(relation_list_);
    relation_list_->set_line_colour(line, QColor(COLOUR_GREY));
    const std::string text = relation_list_->item(line)->text().toStdString();
    const std::size_t comma = text.find(", ");
    const std::size_t colon = comma == std::string::npos ? std::string::npos : text.find(": ", comma + 2);
    // A line without both separators stays grey, but the fields keep their old texts.
    if (colon == std::string::npos) return;
    fields_->field("parent_model")->setText(QString::fromStdString(text.substr(0, comma)));
    fields_->field("child_model")->setText(QString::fromStdString(text.substr(comma + 2, colon - comma - 2)));
    fields_->field("index_map")->setText(QString::fromStdString(text.substr(colon + 2)));
    // Setting the texts must not leave combo box popups open.
    for (ImprovedCombobox* box : fields_->comboxes()) box->remove_popup();
}

// Deleting is left to the list box's own removal of the selected lines.
void RelationsWindow::delete_relations() { relation_list_->delete_search_terms(); }

void RelationsWindow::save_and_close() {
    // Saving during a search is refused, since its results would not yet be listed.
    if (is_searching()) {
        comment_line_->show_error(QStringLiteral("A search is running. Wait for it to end, or cancel it."));
        return;
    }
    std::vector<CustomRelation> relations;
    for (const std::string& line : relation_list_->line_texts()) {
        // Lines that cannot be read back are dropped without a message.
        const std::optional<CustomRelation> relation = read_relation_line(line);
        // A relation whose model was removed meanwhile can no longer stand.
        if (relation && check_custom_relation(main_.catalogue.tables, *relation).empty()) relations.push_back(*relation);
    }
    // Only a real change to the relations replaces the catalogue's list and marks the
    // configuration as changed.
    if (relations != main_.catalogue.custom_relation_tuples) {
        main_.catalogue.custom_relation_tuples = std::move(relations);
        // A Run right after a Preview must not reuse a driver made with the relations as they were.
        main_.config_has_changed = true;
    }
    // The window closes whether or not anything changed.
    close();
}

}  // namespace morphalyst::gui
