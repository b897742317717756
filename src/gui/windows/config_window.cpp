/*
 * Builds the settings window and carries its values into the main window only when "save & close"
 * passes its checks. The constructor lays out three outer frames, fills the model list from the
 * catalogue and subscribes to catalogue changes so the list refills itself. Model lines are
 * coloured grey or black as a pending on/off state, and that colour is the only record of the
 * choice until save_and_close turns it into the catalogue's ignored set. A left click in the list
 * leads through eventFilter to visualize, which compares the selection with remembered_selection_
 * to find the line that changed and shows that model on the canvas.
 */
#include "gui/windows/config_window.hpp"

#include <QEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <cmath>
#include <map>

#include "core/models/model_precursor.hpp"
#include "core/run/main_process.hpp"
#include "core/settings/settings_keys.hpp"
#include "core/settings/typed_entries.hpp"
#include "gui/kit/better_button.hpp"
#include "gui/kit/button_array.hpp"
#include "gui/windows/config_window_tables.hpp"
#include "gui/kit/hints.hpp"
#include "gui/kit/kit_style.hpp"
#include "gui/windows/main_window.hpp"
#include "gui/viewer/model_display.hpp"
#include "gui/windows/result_lines.hpp"
#include "gui/windows/run_flow.hpp"
#include "gui/viewer/viewer_canvas.hpp"

namespace morphalyst::gui {
namespace {

// Header lines end in a colon and model lines do not; every loop over the list relies on this to
// skip headers.
bool is_header(const QString& line) { return line.endsWith(QLatin1Char(':')); }

// The grey colour of a line is the pending "disabled" state of its model.
bool is_grey(const FramedListbox* list, int line) { return list->line_colour(line) == QColor(COLOUR_GREY); }

// The settings whose numbers must be positive; the others take any finite number.
bool must_be_positive(const std::string& key) { return key == "buffer_atom_generation" || key == "delta_max"; }

// The field's label as messages name it ("δ_max:" -> "δ_max").
QString field_name(const EntryArray* entries, const std::string& key) {
    // Falls back to the setting key when the array has no label for it; a trailing colon is
    // removed in either case.
    QString text = entries->label(key) != nullptr ? entries->label(key)->text() : QString::fromStdString(key);
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text;
}

}  // namespace

ConfigWindow::ConfigWindow(MainWindow& main)
    : SecondaryWindow(main, "config", QStringLiteral("Settings"), {991, 594}, {249, 40}, DICT_COMMENTS_CONFIG()) {
    QGridLayout* grid = grid_of(this);
    // The settings side gets two thirds of the width and the screen side one third; only row 0
    // grows vertically.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 1);
    outer_frames_ = std::make_unique<FrameArray>(this, CONFIG_FRAMESTUFF_OUTER(), 0, 0);
    outer_frames_->display();
    build_settings_frames(outer_frames_->frame(0));
    build_model_frames();
    build_screen_frames(outer_frames_->frame(1));

    QWidget* bottom = outer_frames_->frame(2);
    // The comment line is moved into the bottom frame, beside the save button.
    comment_line_->setParent(bottom);
    comment_line_->setMinimumHeight(lines_high(comment_line_, 3));
    comment_line_->setMinimumWidth(characters_wide(comment_line_, 20));
    comment_line_->setMaximumWidth(800);
    // Anchored at the top, it takes the width the button leaves (up to its wrapping width).
    place_in_grid(bottom, comment_line_, {0, 0, 1, 1, "new", Spacing(8), Spacing(0)});
    grid_of(bottom)->setColumnStretch(0, 1);
    new BetterButton(bottom, QStringLiteral("save & close"), [this] { save_and_close(); }, {20, 0, 6},
                     {0, 1, 1, 1, "nsew", Spacing(5), Spacing(2, 6)});

    // The list is filled once before the listener is added, so this first fill takes the grey
    // state from the ignored set.
    fill_listbox_model_names();
    // The id is kept so the destructor can unregister; otherwise the catalogue would call back
    // into a destroyed window.
    listener_id_ = main_.catalogue.add_models_changed_listener([this] { fill_listbox_model_names(); });
}

ConfigWindow::~ConfigWindow() {
    // The shape is killed only if the QPointer still holds it, so a display deleted elsewhere is
    // not touched twice.
    main_.catalogue.remove_models_changed_listener(listener_id_);
    if (displayed_shape_) displayed_shape_->kill();
}

void ConfigWindow::build_settings_frames(QWidget* outer) {
    inner_frames1_ = std::make_unique<FrameArray>(outer, CONFIG_FRAMESTUFF_INNER1(), 4, 4);
    inner_frames1_->display();
    const FormContext* form = &context_;
    output_checks_ = new CheckArray(form, inner_frames1_->frame(0), CONFIG_CHECKSTUFF_OUT(), {.box_pady = Spacing(3, 0)});

    QWidget* misc = inner_frames1_->frame(1);
    misc_checks_ = new CheckArray(form, misc, CONFIG_CHECKSTUFF_MISC(),
                                  {.placement = {0, 0, 1, 2, "nsew", Spacing(0), Spacing(0)}, .box_pady = Spacing(3, 0)});
    misc_entries_ = new EntryArray(form, misc, "misc", CONFIG_ENTRYSTUFF_MISC(),
                                   {.columns = 3, .placement = {1, 0, 1, 2, "nsew", Spacing(5), Spacing(4, 0)}});
    // The fields start with the values held now.
    for (const EntryRow& row : CONFIG_ENTRYSTUFF_MISC()) {
        // get_pruned_string turns the current setting value into the text the field shows.
        misc_entries_->field(row.key)->setText(
            QString::fromStdString(get_pruned_string(get_setting(main_.dict_input, row.key))));
    }
    // Each radio group gets its own white frame in row 3 of the misc frame, column 0 for the fit
    // metric and column 1 for the notation.
    const auto radio_frame = [misc](int column) {
        auto* frame = new QFrame(misc);
        paint_white(frame);
        grid_of(frame)->setContentsMargins(4, 2, 4, 2);
        place_in_grid(misc, frame, {3, column, 1, 1, "nw", Spacing(0), Spacing(4)});
        return frame;
    };
    fit_metric_ = new RadioArray(form, radio_frame(0), CONFIG_RADIOSTUFF_FIT_METRIC());
    notation_ = new RadioArray(form, radio_frame(1), CONFIG_RADIOSTUFF_GROUP_SYMBOLS());
    // Row 4 takes the spare height, which keeps the rows above it packed at the top.
    grid_of(misc)->setRowStretch(4, 1);
}

void ConfigWindow::build_model_frames() {
    const FormContext* form = &context_;
    QWidget* batch = inner_frames1_->frame(2);
    modelcrit_ = new CritSearchModels(form, batch, main_.catalogue.model_keywords,
                                      {"config_crit_models", 6, Spacing(5, 1), 6, 18});
    new ButtonArray(form, batch,
                    {{"", "remove entry", [this] { modelcrit_->list()->delete_search_terms(); }, 12},
                     {"config_critsearch_confirm", "confirm selection", [this] { select_model_names_systematically(); }, 12}},
                    {.padx = 4, .pady = 0, .inner_padx = 2, .inner_pady = 4, .row = 1, .vertical_stretch = false});

    QWidget* activity = inner_frames1_->frame(3);
    model_list_ = new FramedListbox(form, activity, {"config_listbox_models", "extended", false, 7, 30},
                                    {0, 0, 1, 1, "nsew", Spacing(4), Spacing(4, 1)});
    // The filter watches the viewport, not the list, because the viewport receives the mouse
    // releases.
    model_list_->viewport()->installEventFilter(this);
    new BetterButton(activity, QStringLiteral("toggle selection"), [this] { toggle_selected_model_names(); }, {15, 2, 4},
                     {1, 0, 1, 1, "nsew", Spacing(4), Spacing(0, 4)});
}

void ConfigWindow::build_screen_frames(QWidget* outer) {
    inner_frames2_ = std::make_unique<FrameArray>(outer, CONFIG_FRAMESTUFF_INNER2(), 4, 4);
    inner_frames2_->display();
    QWidget* screen = inner_frames2_->frame(0);
    canvas_ = new ViewerCanvas(screen, {420, 420}, {200, 200});
    place_in_grid(screen, canvas_, {0, 0, 1, 1, "nsew", Spacing(5), Spacing(5)});
    give_hint(canvas_, &context_, context_.hint("config_canvas"));
    displayed_shape_ = new BaseDisplay(canvas_, main_.dict_visual_preferences, comment_line_);

    new ButtonArray(&context_, inner_frames2_->frame(1),
                    {{"", "models", [this] { main_.build_custom_model(); }, 12},
                     {"", "model relations", [this] { main_.manage_symmetry_relations_window(); }, 12},
                     {"", "graph tracing", [this] { main_.tracing_instruction_window(); }, 12}},
                    {.padx = 4, .pady = 0, .inner_padx = 2, .inner_pady = 4, .vertical_stretch = false});
}

QPushButton* ConfigWindow::button(const QString& label) const {
    // Returns the first BetterButton whose caption equals the label exactly, or nullptr when none
    // matches.
    for (BetterButton* button : findChildren<BetterButton*>()) {
        if (button->caption() == label) return button;
    }
    return nullptr;
}

void ConfigWindow::fill_listbox_model_names() {
    // Lines the user has switched since the window opened keep their state.
    std::map<std::string, bool> toggled;
    // Lines are matched by stored name, not by position, because models can be added or removed
    // between fills.
    for (int i = 0; i < model_list_->count(); ++i) {
        const QString line = model_list_->item(i)->text();
        if (!is_header(line)) toggled[stored_name(line.toStdString())] = is_grey(model_list_, i);
    }
    // An empty list means the constructor is filling it, and then the remembered colours are not
    // used.
    const bool first_fill = model_list_->count() == 0;
    // Signals stay blocked during the rebuild so that clearing and refilling send no selection
    // changes.
    const QSignalBlocker quiet(model_list_);
    model_list_->clear();
    // Line numbers change with a refill, so the remembered selection would point at the wrong
    // lines.
    remembered_selection_.clear();
    for (const auto& [count, names] : main_.catalogue.tables.dict_model_names_by_cn) {
        model_list_->add_line(QStringLiteral("n_vertices = %1:").arg(count));
        for (const std::string& name : names) {
            const auto kept = toggled.find(name);
            // A name seen before keeps the colour it had, and a new name takes its colour from the
            // ignored set. For example, a model greyed by hand and not yet saved stays grey when
            // another window adds a model.
            const bool grey = !first_fill && kept != toggled.end() ? kept->second
                                                                   : main_.catalogue.set_ignored_model_names.contains(name);
            model_list_->add_line(QString::fromStdString(shown_name(name)), QColor(grey ? COLOUR_GREY : COLOUR_BLACK));
        }
    }
}

void ConfigWindow::toggle_selected_model_names() {
    for (const int line : model_list_->selected_lines()) {
        if (is_header(model_list_->item(line)->text())) continue;
        model_list_->set_line_colour(line, QColor(is_grey(model_list_, line) ? COLOUR_BLACK : COLOUR_GREY));
    }
}

void ConfigWindow::select_model_names_systematically() {
    // Both the visible selection and its remembered copy are cleared, so only the models matched
    // by the criteria end up selected.
    model_list_->clearSelection();
    remembered_selection_.clear();
    const Value criteria = modelcrit_->read();
    // The run starts from the default settings, so only the criteria read from the panel differ
    // from a default run.
    RunSettings settings = DICT_INPUT_DEFAULT();
    try {
        for (const auto& [key, value] : criteria.as_map().entries) {
            // Only the "model_criteria" value goes through with_infinity_names; every other
            // criterion is set as read.
            set_setting(settings, key.as_text(), key.as_text() == "model_criteria" ? with_infinity_names(value) : value);
        }
        settings.dict_model_names_by_cn = main_.catalogue.tables.dict_model_names_by_cn;
        // Custom models take part; custom relations do not.
        settings.model_tables = std::make_shared<ModelTables>(main_.catalogue.tables);
        // A full process is built only to run its model filter; what survives in its
        // dict_model_names_by_cn is the selection.
        MainProcess process(settings);
        process.construct_symmetrees();
        process.filter_model_names();
        std::set<std::string> selected;
        for (const auto& [count, names] : process.dict_process.dict_model_names_by_cn) selected.insert(names.begin(), names.end());
        for (int i = 0; i < model_list_->count(); ++i) {
            const QString line = model_list_->item(i)->text();
            if (is_header(line) || !selected.contains(stored_name(line.toStdString()))) continue;
            model_list_->select_line(i);
            // The lines selected here are also remembered, so the next click does not take them
            // for a change and display one of them.
            remembered_selection_.insert(i);
        }
    } catch (const std::exception& failure) {
        // Reading the criteria or filtering can throw, and the message then goes to the comment
        // line.
        comment_line_->show_error(QString::fromStdString(failure.what()));
    }
}

bool ConfigWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == model_list_->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The event still goes on to the base class below, so the list's own click handling is
        // kept.
        visualize();
    }
    return SecondaryWindow::eventFilter(watched, event);
}

void ConfigWindow::visualize() {
    std::set<int> current;
    for (const int line : model_list_->selected_lines()) current.insert(line);
    // Returns the model lines of `from` that are not in `without`, skipping headers and indices
    // past the end of the list.
    const auto model_lines_of = [this](const std::set<int>& from, const std::set<int>& without) {
        std::vector<int> lines;
        for (const int line : from) {
            if (!without.contains(line) && line < model_list_->count() && !is_header(model_list_->item(line)->text())) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    std::vector<int> changed = model_lines_of(current, remembered_selection_);
    if (changed.empty()) changed = model_lines_of(remembered_selection_, current);
    // The new selection is stored before any early return, so the next click is compared with it.
    remembered_selection_ = current;
    if (changed.empty()) return;
    // Of several lines that changed at once, the first is shown.
    const std::string name = stored_name(model_list_->item(changed.front())->text().toStdString());
    comment_line_->show_info(QString::fromStdString(main_.catalogue.get_model_comment(name)));
    // The old display is killed before a new one is made, so the canvas never holds two.
    if (displayed_shape_) displayed_shape_->kill();
    displayed_shape_ = nullptr;
    try {
        const ModelRecord record = get_model_record(main_.catalogue.tables, name);
        const ModelPrecursor precursor(record);
        // If the record or precursor throws, displayed_shape_ stays null and the canvas stays
        // empty.
        displayed_shape_ = new ModelDisplay(canvas_, main_.dict_visual_preferences, comment_line_, precursor,
                                            record.info.centered_exclusive);
    } catch (const std::exception& failure) {
        comment_line_->show_error(QString::fromStdString(failure.what()));
    }
}

void ConfigWindow::save_and_close() {
    // Everything is read and checked first, so that an invalid entry changes nothing.
    Map values;
    for (const CheckArray* checks : {output_checks_, misc_checks_}) {
        const Value read = checks->read();
        for (const auto& [key, value] : read.as_map().entries) values.entries.emplace_back(key, value);
    }
    // An entry array that cannot read its fields returns nothing, and the window then stays open
    // with nothing written.
    const std::optional<Value> entries = misc_entries_->read();
    if (!entries) return;
    for (const auto& [key, value] : entries->as_map().entries) {
        const std::string name = key.as_text();
        // A value that is not a number counts as 0 here. It is finite, so it fails only for the
        // settings that must be positive.
        const double number = value.is_number() ? value.as_double() : 0.0;
        if (!std::isfinite(number) || (must_be_positive(name) && number <= 0.0)) {
            comment_line_->show_error(QStringLiteral("Entry for %1 is invalid!").arg(field_name(misc_entries_, name)));
            return;
        }
        values.entries.emplace_back(key, value);
    }
    const Value metric = fit_metric_->read();
    for (const auto& [key, value] : metric.as_map().entries) values.entries.emplace_back(key, value);
    const std::string notation = notation_->variable();

    // Settings are written only after every entry has passed its check.
    for (const auto& [key, value] : values.entries) set_setting(main_.dict_input, key.as_text(), value);
    std::set<std::string>& ignored = main_.catalogue.set_ignored_model_names;
    // Each model line in the list becomes ignored if grey and active if black; models not in the
    // list keep their state in the ignored set.
    for (int i = 0; i < model_list_->count(); ++i) {
        const QString line = model_list_->item(i)->text();
        if (is_header(line)) continue;
        const std::string name = stored_name(line.toStdString());
        if (is_grey(model_list_, i)) {
            ignored.insert(name);
        } else {
            ignored.erase(name);
        }
    }
    // The notation is translated only when a choice is made and it differs from the catalogue's
    // current one.
    if (!notation.empty() && notation != main_.catalogue.point_group_notation) main_.translate_point_group_notation(notation);
    // The flag is set on every save, even if no value changed.
    main_.config_has_changed = true;
    close();
}

}  // namespace morphalyst::gui
