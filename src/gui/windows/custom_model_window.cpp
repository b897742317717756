/*
 * Builds and edits custom models and carries them into the model library only on "save & close".
 * The model list shows library models under vertex-count headers, with models accepted in this
 * window drawn green and models marked for removal drawn red; both states live in
 * dict_new_model_data_ and marked_for_removal_ until saving. Loading a model fills the general
 * fields, flags, belt list and bundle state. Every edit of belts, bundles or flags calls
 * visualize, which builds a record from the current fields with read_full and redraws it.
 * add_custom_model checks the fields and stores the record as accepted, and save_and_close removes
 * the marked library models and integrates the accepted ones.
 */
#include "gui/windows/custom_model_window.hpp"

#include <QKeyEvent>
#include <QSignalBlocker>

#include "core/models/model_precursor.hpp"
#include "core/settings/typed_entries.hpp"
#include "gui/kit/better_button.hpp"
#include "gui/kit/button_array.hpp"
#include "core/settings/criteria_lines.hpp"
#include "gui/windows/custom_model_window_tables.hpp"
#include "gui/kit/hints.hpp"
#include "gui/kit/kit_style.hpp"
#include "gui/windows/main_window.hpp"
#include "gui/viewer/model_display.hpp"
#include "gui/windows/result_lines.hpp"
#include "gui/viewer/viewer_canvas.hpp"

namespace morphalyst::gui {
namespace {

// Red marks a model for removal and green marks one accepted in this window but not yet saved.
constexpr const char* COLOUR_MARKED = "#ff0000";
constexpr const char* COLOUR_ACCEPTED = "#00a000";

bool is_header(const QString& line) { return line.endsWith(QLatin1Char(':')); }

QString header_text(int count) { return QStringLiteral("n_vertices = %1:").arg(count); }

// Reads the count back from a header line, so "n_vertices = 6:" gives 6. A line that is not a
// header gives -1, and a header with an unreadable count gives 0.
int header_count(const QString& line) {
    static const QString prefix = QStringLiteral("n_vertices = ");
    if (!line.startsWith(prefix) || !is_header(line)) return -1;
    return line.mid(prefix.size(), line.size() - prefix.size() - 1).toInt();
}

// Wraps texts as a list value, the form the entry array's fill expects for synonyms and tags.
Value text_list(const std::vector<std::string>& texts) {
    List list;
    for (const std::string& text : texts) list.items.emplace_back(text);
    return Value(std::move(list));
}

// A null or non-sequence value gives an empty vector, and items that are not text are skipped.
std::vector<std::string> texts_of(const Value* value) {
    std::vector<std::string> texts;
    if (value == nullptr || !value->is_sequence()) return texts;
    for (const Value& item : value->sequence_items()) {
        if (item.is_text()) texts.push_back(item.as_text());
    }
    return texts;
}

}  // namespace

CustomModelWindow::CustomModelWindow(MainWindow& main)
    : SecondaryWindow(main, "custom_model", QStringLiteral("Custom Models"), {1140, 740}, {100, 40},
                      DICT_COMMENTS_CUSTOM_MODEL()) {
    // The frame indices used below follow the row order of CUSTOM_MODEL_FRAMESTUFF: 0 general, 1
    // belt fields, 2 advanced parameters, 3 model list, 4 belts, 5 screen, 6 bundles and 7 bottom.
    frames_ = std::make_unique<FrameArray>(this, CUSTOM_MODEL_FRAMESTUFF(), 4, 4);
    frames_->display();
    build_general_frame();
    build_belt_frames();
    build_model_list_frame();
    build_bundle_frame();

    QWidget* screen = frames_->frame(5);
    canvas_ = new ViewerCanvas(screen, {390, 390}, {220, 220});
    place_in_grid(screen, canvas_, {0, 0, 1, 1, "nsew", Spacing(4), Spacing(4)});
    displayed_shape_ = new BaseDisplay(canvas_, main_.dict_visual_preferences, comment_line_);

    QWidget* bottom = frames_->frame(7);
    comment_line_->setParent(bottom);
    comment_line_->setMinimumHeight(lines_high(comment_line_, 3));
    place_in_grid(bottom, comment_line_, {0, 0, 1, 1, "nsew", Spacing(8), Spacing(0)});
    new BetterButton(bottom, QStringLiteral("save & close"), [this] { save_and_close(); }, {20, 0, 6},
                     {0, 1, 1, 1, "nsew", Spacing(5), Spacing(2, 6)});

    QGridLayout* grid = grid_of(this);
    for (int column : {0, 1, 2}) grid->setColumnStretch(column, 1);
    grid->setColumnStretch(3, 2);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 1);

    fill_listbox_model_names();
    // Unregistered in the destructor by this id, so no refill is called on a destroyed window.
    listener_id_ = main_.catalogue.add_models_changed_listener([this] { fill_listbox_model_names(); });
}

CustomModelWindow::~CustomModelWindow() {
    main_.catalogue.remove_models_changed_listener(listener_id_);
    if (displayed_shape_) displayed_shape_->kill();
}

void CustomModelWindow::build_general_frame() {
    QWidget* frame = frames_->frame(0);
    general_ = new EntryArray(&context_, frame, "general", CUSTOM_MODEL_ENTRYSTUFF_GENERAL(),
                              {.columns = 3, .placement = {0, 0, 1, 1, "nsew", Spacing(4), Spacing(2)}});
    flags_ = new CheckArray(&context_, frame, CUSTOM_MODEL_CHECKSTUFF_GENERAL(),
                            {.columns = 5, .placement = {1, 0, 1, 1, "w", Spacing(4), Spacing(0, 4)}});
    // Flags change the drawn model, so each click redraws it from the current fields.
    for (QCheckBox* box : flags_->boxes()) connect(box, &QCheckBox::clicked, this, [this] { visualize(); });
}

void CustomModelWindow::build_belt_frames() {
    belt_fields_ = new EntryArray(&context_, frames_->frame(1), "belt", CUSTOM_MODEL_ENTRYSTUFF_BELT(),
                                  {.columns = 2, .placement = {0, 0, 1, 1, "nsew", Spacing(4), Spacing(2)}});
    advanced_ = new CritSearchUncommonParams(&context_, frames_->frame(2), {"custom_uncommon", 5, Spacing(5, 1), 9, 12});

    QWidget* belts = frames_->frame(4);
    auto* buttons = new ButtonArray(&context_, belts,
                                    {{"", "  insert new belt at index:", [this] { add_belt(); }, 24, [this] { add_belt(); }},
                                     {"", "edit entry", [this] { edit_belt(); }, 12},
                                     {"", "remove entry", [this] { remove_belt(); }, 12}},
                                    {.padx = 4, .pady = 2, .inner_padx = 2, .inner_pady = 2, .vertical_stretch = false});
    // The first button of the array carries the index entry that add_belt and edit_belt read and
    // write.
    insert_button_ = qobject_cast<ButtonEntry*>(buttons->buttons().front());
    belt_list_ = new FramedListbox(&context_, belts, {"", "browse", true, 7, 64}, {1, 0, 1, 1, "nsew", Spacing(4), Spacing(4)});
    // Deleting lines by key also clears the grey "being edited" mark and redraws the model.
    connect(belt_list_, &FramedListbox::lines_deleted, this, [this] {
        paint_it_black(belt_list_);
        visualize();
    });
}

void CustomModelWindow::build_model_list_frame() {
    QWidget* frame = frames_->frame(3);
    model_list_ = new FramedListbox(&context_, frame, {"", "extended", false, 7, 28}, {0, 0, 1, 1, "nsew", Spacing(4), Spacing(4)});
    new ButtonArray(&context_, frame,
                    {{"", "add", [this] { add_custom_model(); }, 6},
                     {"", "load", [this] { load_model(); }, 6},
                     {"", "delete", [this] { mark_custom_models_for_removal(); }, 6}},
                    {.padx = 4, .pady = 2, .inner_padx = 2, .inner_pady = 2, .row = 1, .vertical_stretch = false});
}

void CustomModelWindow::build_bundle_frame() {
    QWidget* frame = frames_->frame(6);
    new ButtonArray(&context_, frame,
                    {{"", "confirm entry", [this] { add_bundle_entry(); }, 10},
                     {"", "edit entry", [this] { edit_bundle_entry(); }, 10},
                     {"", "remove entry", [this] { remove_bundle_entry(); }, 10}},
                    {.padx = 4, .pady = 2, .inner_padx = 2, .inner_pady = 2, .vertical_stretch = false});
    bundle_fields_ = new EntryArray(&context_, frame, "bundle", CUSTOM_MODEL_ENTRYSTUFF_BUNDLE(),
                                    {.columns = 4, .placement = {1, 0, 1, 1, "nsew", Spacing(4), Spacing(2)}});
    // This list only mirrors bundles_, which is rebuilt from bundles_ by fill_bundle_list after
    // each change.
    bundle_list_ = new FramedListbox(&context_, frame, {"", "browse", false, 4, 40}, {2, 0, 1, 1, "nsew", Spacing(4), Spacing(4)});
    // Backspace removes through the bundles, whose lines the list only shows.
    bundle_list_->installEventFilter(this);
}

bool CustomModelWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bundle_list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
        // The key press is consumed, so the list's own handling does not delete the line without
        // updating bundles_.
        remove_bundle_entry();
        return true;
    }
    return SecondaryWindow::eventFilter(watched, event);
}

int CustomModelWindow::first_selected_or(const FramedListbox* list, int fallback) const {
    const std::vector<int> selected = list->selected_lines();
    // Gives the first entry of selected_lines, or the fallback when nothing is selected.
    return selected.empty() ? fallback : selected.front();
}

// --- The model list ----------------------------------------------------------------------------

QColor CustomModelWindow::normal_colour(const std::string& name) const {
    // An accepted model shows green even when it is also in the ignored set.
    if (dict_new_model_data_.contains(name)) return QColor(COLOUR_ACCEPTED);
    if (main_.catalogue.set_ignored_model_names.contains(name)) return QColor(COLOUR_GREY);
    return QColor(COLOUR_BLACK);
}

void CustomModelWindow::fill_listbox_model_names() {
    // Signals stay blocked during the rebuild, so clearing and refilling send no selection
    // changes.
    const QSignalBlocker quiet(model_list_);
    model_list_->clear();
    std::set<std::string> listed;
    for (const auto& [count, names] : main_.catalogue.tables.dict_model_names_by_cn) {
        model_list_->add_line(header_text(count));
        for (const std::string& name : names) {
            listed.insert(name);
            model_list_->add_line(QString::fromStdString(shown_name(name)),
                                  marked_for_removal_.contains(name) ? QColor(COLOUR_MARKED) : normal_colour(name));
        }
    }
    // Models accepted since the window opened are not in the library yet.
    for (const auto& [name, record] : dict_new_model_data_) {
        // A name the library already lists keeps its place there and is not added again.
        if (listed.contains(name)) continue;
        const int count = record.info.n_vertices;
        int position = model_list_->count();
        bool has_header = false;
        // Finds the first header with a larger count, so the model goes at the end of its own
        // group, or before the next larger group. With headers 4, 6 and 8, a 6-vertex model goes
        // just above header 8, and a 5-vertex model gets a new header there. With no larger
        // header, it goes at the end of the list.
        for (int i = 0; i < model_list_->count(); ++i) {
            const int header = header_count(model_list_->item(i)->text());
            if (header == count) has_header = true;
            if (header > count) {
                position = i;
                break;
            }
        }
        // A vertex count new to the list gets its header, so that the model stands under its own count.
        if (!has_header) model_list_->insert_line(position++, header_text(count));
        model_list_->insert_line(position, QString::fromStdString(shown_name(name)),
                                 marked_for_removal_.contains(name) ? QColor(COLOUR_MARKED) : QColor(COLOUR_ACCEPTED));
    }
}

void CustomModelWindow::load_model() {
    const std::vector<int> selected = model_list_->selected_lines();
    if (selected.empty()) return;
    // The current item wins when it is selected; otherwise the last selected line is used.
    int line = selected.back();
    if (const QListWidgetItem* current = model_list_->currentItem(); current != nullptr && current->isSelected()) {
        line = model_list_->row(current);
    }
    const QString text = model_list_->item(line)->text();
    if (is_header(text)) return;
    const std::string name = stored_name(text.toStdString());
    ModelRecord record;
    // A model accepted in this window is loaded from that record, so its unsaved edits are kept.
    if (const ModelRecord* accepted = dict_new_model_data_.find_value(name)) {
        record = *accepted;
    } else {
        try {
            record = get_model_record(main_.catalogue.tables, name);
        } catch (const std::exception& failure) {
            comment_line_->show_error(QString::fromStdString(failure.what()));
            return;
        }
        // Built-in synonyms are the built-in model's own; a copy would take them over.
        if (main_.catalogue.set_custom_model_names.contains(name)) {
            if (const auto synonyms = main_.catalogue.tables.dict_model_synonyms.find(name);
                synonyms != main_.catalogue.tables.dict_model_synonyms.end()) {
                record.synonyms = synonyms->second;
            }
        }
    }
    // dict_info_ and bundles_ hold the loaded model's state, from which read_full rebuilds
    // records.
    dict_info_ = record.info;
    bundles_ = bundle_state_of(record.info);
    const GeneralFields fields = general_fields_of(record);
    general_->fill(Value::map({{"name", fields.name},
                               {"point_group", fields.point_group},
                               {"axis", fields.axis},
                               {"synonyms", text_list(fields.synonyms)},
                               {"tags", text_list(fields.tags)}}));
    const bool flags[] = {fields.mol_exclusive, fields.central_atom_is_assigned, fields.chiral, fields.prolate,
                          fields.oblate};
    // The boxes must come in the same order as this array, because the loop assigns by index.
    for (std::size_t i = 0; i < flags_->boxes().size(); ++i) flags_->boxes()[i]->setChecked(flags[i]);
    belt_list_->clear();
    for (const BeltRecord& belt : record.belts) belt_list_->add_line(QString::fromStdString(belt_line(belt)));
    fill_bundle_list();
    visualize();
}

void CustomModelWindow::mark_custom_models_for_removal() {
    int toggled = 0;
    int refused = 0;
    for (const int line : model_list_->selected_lines()) {
        const QString text = model_list_->item(line)->text();
        if (is_header(text)) continue;
        const std::string name = stored_name(text.toStdString());
        // Only custom models, whether saved or accepted here, can be marked; built-in ones are
        // counted and left alone.
        if (!main_.catalogue.set_custom_model_names.contains(name) && !dict_new_model_data_.contains(name)) {
            ++refused;
            continue;
        }
        // Marking toggles: erase finds nothing when the name is not marked, and then the name is
        // inserted.
        if (marked_for_removal_.erase(name) == 0) marked_for_removal_.insert(name);
        model_list_->set_line_colour(line, marked_for_removal_.contains(name) ? QColor(COLOUR_MARKED) : normal_colour(name));
        ++toggled;
    }
    if (refused > 0) {
        comment_line_->show_info(QStringLiteral("Marked %1 models to be removed upon closing this window via 'save & close'.")
                                     .arg(toggled));
    }
}

// --- Belts --------------------------------------------------------------------------------------

void CustomModelWindow::add_belt() {
    std::vector<FieldText> basic;
    for (const EntryRow& row : CUSTOM_MODEL_ENTRYSTUFF_BELT()) {
        basic.push_back({row.key, row.label, belt_fields_->field(row.key)->text().toStdString()});
    }
    std::vector<std::pair<std::string, std::string>> advanced;
    // Each advanced line is split into its keyword and value before the belt is read.
    for (const std::string& line : advanced_->lines()) advanced.push_back(split_criteria_line(line));
    const NewBelt result = read_new_belt(basic, advanced);
    if (!result.error.empty()) {
        comment_line_->show_error(QString::fromStdString(result.error));
        return;
    }
    if (!result.warning.empty()) {
        comment_line_->show_warning(QString::fromStdString(result.warning));
    } else {
        comment_line_->clear_text();
    }
    // The first grey line is the belt edit_belt took up, and it is removed so the edited belt
    // replaces it.
    for (int i = 0; i < belt_list_->count(); ++i) {
        if (belt_list_->line_colour(i) == QColor(COLOUR_GREY)) {
            belt_list_->delete_line(i);
            break;
        }
    }
    const std::optional<int> index = read_decimal_integer(insert_button_->read().toStdString());
    const int position = index && *index >= 0 && *index <= belt_list_->count() ? *index : belt_list_->count();
    belt_list_->insert_line(position, QString::fromStdString(belt_line(result.belt)));
    paint_it_black(belt_list_);
    visualize();
}

void CustomModelWindow::edit_belt() {
    if (belt_list_->count() == 0) return;
    // With nothing selected, the first belt is edited.
    const int line = first_selected_or(belt_list_, 0);
    paint_it_black(belt_list_);
    // The grey mark and the index written into the entry are what let add_belt later replace this
    // line.
    belt_list_->set_line_colour(line, QColor(COLOUR_GREY));
    insert_button_->entry()->setText(QString::number(line));
    const BeltRecord belt = read_belt(belt_list_->item(line)->text().toStdString());
    for (const EntryRow& row : CUSTOM_MODEL_ENTRYSTUFF_BELT()) {
        const std::string text = belt_field_text(belt, row.key);
        // A field the belt leaves empty gets the row's initial text.
        belt_fields_->field(row.key)->setText(QString::fromStdString(text.empty() ? row.initial_text : text));
    }
    advanced_->list()->clear();
    for (const std::string& keyword_line : advanced_keyword_lines(belt)) {
        advanced_->list()->add_line(QString::fromStdString(keyword_line));
    }
}

void CustomModelWindow::remove_belt() {
    if (belt_list_->count() == 0) return;
    // With nothing selected, the first belt is removed.
    belt_list_->delete_line(first_selected_or(belt_list_, 0));
    visualize();
}

// --- Bundles ------------------------------------------------------------------------------------

void CustomModelWindow::fill_bundle_list() {
    bundle_list_->clear();
    for (const std::string& line : bundle_lines(bundles_)) bundle_list_->add_line(QString::fromStdString(line));
}

void CustomModelWindow::add_bundle_entry() {
    const auto text = [this](const char* key) { return bundle_fields_->field(key)->text().toStdString(); };
    // The six field texts are passed in this order; a non-empty result is the error message, and
    // bundles_ is then left to the helper.
    const std::string problem = gui::add_bundle_entry(
        bundles_, {text("bundle"), text("min"), text("init"), text("max"), text("parameter"), text("dependency")});
    if (!problem.empty()) {
        comment_line_->show_error(QString::fromStdString(problem));
        return;
    }
    fill_bundle_list();
    visualize();
}

void CustomModelWindow::edit_bundle_entry() {
    if (bundle_list_->count() == 0) return;
    // With nothing selected, the last bundle line is taken, unlike the belts, which default to the
    // first.
    const BundleEntry entry = bundle_entry_of_line(bundles_, first_selected_or(bundle_list_, bundle_list_->count() - 1));
    for (const auto& [key, value] : {std::pair{"bundle", &entry.variable}, std::pair{"min", &entry.minimum},
                                     std::pair{"init", &entry.initial}, std::pair{"max", &entry.maximum},
                                     std::pair{"parameter", &entry.parameter}, std::pair{"dependency", &entry.function}}) {
        bundle_fields_->field(key)->setText(QString::fromStdString(*value));
    }
}

void CustomModelWindow::remove_bundle_entry() {
    if (bundle_list_->count() == 0) return;
    // The line is removed from bundles_, and the list is rebuilt from it afterwards.
    remove_bundle_line(bundles_, first_selected_or(bundle_list_, bundle_list_->count() - 1));
    fill_bundle_list();
    visualize();
}

// --- The model ----------------------------------------------------------------------------------

std::optional<GeneralFields> CustomModelWindow::read_general_fields(bool report) const {
    GeneralFields fields;
    // Name, point group and axis are taken as trimmed raw text in both modes.
    const auto text = [this](const char* key) { return general_->field(key)->text().trimmed().toStdString(); };
    fields.name = text("name");
    fields.point_group = text("point_group");
    fields.axis = text("axis");
    // The reporting mode returns nothing when the entry array cannot read its fields.
    if (report) {
        // "add" refuses fields that cannot be read, with the kit's message.
        const std::optional<Value> read = general_->read();
        if (!read) return std::nullopt;
        fields.synonyms = texts_of(read->find("synonyms"));
        fields.tags = texts_of(read->find("tags"));
    } else {
        // The view takes what it can read.
        const EntryReading synonyms = process_input_string("synonyms", text("synonyms"));
        if (synonyms.has_value()) fields.synonyms = texts_of(&synonyms.value);
        const EntryReading tags = process_input_string("tags", text("tags"));
        if (tags.has_value()) fields.tags = texts_of(&tags.value);
    }
    const auto checked = [this](const char* key) { return flags_->box(key)->isChecked(); };
    fields.mol_exclusive = checked("mol_exclusive");
    fields.central_atom_is_assigned = checked("central_atom_is_assigned");
    fields.chiral = checked("chiral");
    fields.prolate = checked("prolate");
    fields.oblate = checked("oblate");
    return fields;
}

ModelRecord CustomModelWindow::read_full() const {
    // The dereference holds because the non-reporting read returns a value on every path.
    return gui::read_full(*read_general_fields(false), dict_info_, belt_list_->line_texts(), bundles_);
}

bool CustomModelWindow::add_custom_model() {
    const std::optional<GeneralFields> fields = read_general_fields(true);
    if (!fields) return false;
    const ModelRecord record = gui::read_full(*fields, dict_info_, belt_list_->line_texts(), bundles_);
    // A non-empty result is the check's message, and nothing is stored in that case.
    const std::string problem = check_custom_model(record, main_.catalogue.tables, main_.catalogue.set_custom_model_names);
    if (!problem.empty()) {
        comment_line_->show_error(QString::fromStdString(problem));
        return false;
    }
    const std::string& name = record.name;
    // Overwriting covers both an earlier acceptance in this window and a saved custom model of the
    // same name.
    const bool overwrites = dict_new_model_data_.contains(name) || main_.catalogue.set_custom_model_names.contains(name);
    dict_new_model_data_.insert_or_assign(name, record);
    // Accepting a model again clears any removal mark on it.
    marked_for_removal_.erase(name);
    if (overwrites) {
        comment_line_->show_info(QString::fromStdString(
            "Custom model '" + name +
            "' accepted, overwriting an older model with the same name. This change will be permanent upon exiting "
            "this window via save & close. If you did not intend to overwritethis was unintentional, close the window "
            "using the X at the top right or any other way instead)."));
    } else {
        comment_line_->show_info(QString::fromStdString(
            "Custom model '" + name +
            "' accepted. It will be permanently integrated upon closing this window via the 'save & close' button."));
    }
    fill_listbox_model_names();
    return true;
}

void CustomModelWindow::visualize() {
    const ModelRecord record = read_full();
    if (displayed_shape_) displayed_shape_->kill();
    displayed_shape_ = nullptr;
    // A record without belts leaves the canvas empty after the old display is killed.
    if (record.belts.empty()) return;
    try {
        const ModelPrecursor precursor(record);
        displayed_shape_ = new ModelDisplay(canvas_, main_.dict_visual_preferences, comment_line_, precursor,
                                            record.info.centered_exclusive);
    } catch (const std::exception& failure) {
        comment_line_->show_error(QString::fromStdString(failure.what()));
    }
}

void CustomModelWindow::save_and_close() {
    // Current fields that pass the checks are accepted before saving; if they fail, their message
    // shows and saving goes on with the earlier acceptances.
    add_custom_model();
    // Collected first: the library's changes refill the list.
    std::vector<std::string> removed;
    for (const std::string& name : marked_for_removal_) {
        // Only saved custom models are removed from the library; marked models accepted only here
        // are dropped by not being integrated.
        if (main_.catalogue.set_custom_model_names.contains(name)) removed.push_back(name);
    }
    std::vector<ModelRecord> integrated;
    for (const auto& [name, record] : dict_new_model_data_) {
        if (!marked_for_removal_.contains(name)) integrated.push_back(record);
    }
    for (const std::string& name : removed) main_.catalogue.remove_custom_model(name);
    for (const ModelRecord& record : integrated) {
        try {
            // One record that fails to integrate is reported on the main window and does not stop
            // the others.
            main_.catalogue.integrate_custom_model(record);
        } catch (const std::invalid_argument& failure) {
            main_.comment_line()->show_error(QString::fromStdString(failure.what()));
        }
    }
    // A Run right after a Preview must not reuse a driver made with the library as it was.
    if (!removed.empty() || !integrated.empty()) main_.config_has_changed = true;
    close();
}

}  // namespace morphalyst::gui
