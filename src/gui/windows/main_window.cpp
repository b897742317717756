/*
 * Builds and drives the program's main window. The constructor reads the configuration folder into
 * the settings, model catalogue and graph instructions, and builds the criteria, lists, viewer,
 * results and bottom rows from layout tables. Every widget shares one FormContext that points at
 * the hint texts, the settings and the comment line. Widget relations enable and disable fields
 * whenever a connectivity choice, a check box or a key field changes. Files dropped on the window
 * are loaded as input. Closing stops any run, closes the secondary windows, and writes the
 * configuration back, reporting any write problems in a box of their own.
 */
#include "gui/windows/main_window.hpp"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <iostream>

#include "core/settings/settings_keys.hpp"
#include "core/settings/typed_entries.hpp"
#include "core/tracing/graph_instruction_getter.hpp"
#include "core/tracing/graph_tracing_vocabulary.hpp"
#include "gui/kit/better_button.hpp"
#include "gui/kit/button_array.hpp"
#include "gui/windows/config_storage.hpp"
#include "gui/kit/frame_array.hpp"
#include "gui/kit/hints.hpp"
#include "gui/kit/kit_style.hpp"
#include "gui/windows/main_window_tables.hpp"
#include "gui/windows/results_tree.hpp"
#include "gui/windows/run_flow.hpp"
#include "gui/windows/secondary_window.hpp"
#include "gui/viewer/viewer_canvas.hpp"

// Resources of a static library must be registered by name, outside any namespace.
static void init_morphalyst_resources() { Q_INIT_RESOURCE(morphalyst); }

namespace morphalyst::gui {
namespace {

// The comment line shows at most this many start messages. With 6 messages, the first 4 are shown
// and a fifth line says '... and 2 more (see the console).'
constexpr int MAX_START_MESSAGES = 4;

// The entry defaults of a table's keys: what an emptied field gives.
Value entry_defaults(const std::vector<EntryRow>& table) {
    Map defaults;
    for (const EntryRow& row : table) {
        // Keys without a settings entry, or without a getter, are skipped. The defaults therefore
        // hold only keys the settings know, in table order.
        const SettingsKey* key = find_settings_key(row.key);
        if (key != nullptr && key->get != nullptr) defaults.entries.emplace_back(row.key, key->get(DICT_INPUT_DEFAULT()));
    }
    return defaults;
}

}  // namespace

MainWindow::MainWindow(const QString& config_folder) {
    // Must run before the icon below is looked up under its ':/morphalyst' resource path.
    init_morphalyst_resources();
    setWindowTitle(QStringLiteral("Morphalyst"));
    const QIcon icon(QStringLiteral(":/morphalyst/morphalyst_icon.png"));
    // An icon built from a path that does not load can still be non-null; the empty size list
    // catches that case.
    if (icon.isNull() || icon.availableSizes().isEmpty()) {
        std::cout << "icon file unavailable." << std::endl;
    } else {
        setWindowIcon(icon);
    }
    paint_white(this);
    // Without this, dragEnterEvent and dropEvent below are never called.
    setAcceptDrops(true);

    // The built-in defaults come first; transfer_config below overwrites whatever the
    // configuration files set.
    dict_input = window_settings_defaults();
    dict_comments = DICT_COMMENTS_MAIN();
    choose_input_files = [this] {
        // Opens in the last folder used, if there is one; otherwise in the input_dir setting.
        const QString folder = !last_folder_.isEmpty() ? last_folder_ : QString::fromStdString(dict_input.input_dir);
        return QFileDialog::getOpenFileNames(this, QStringLiteral("Select input files"), folder,
                                             QStringLiteral("Structure files (*.cif *.CIF *.xyz *.XYZ *.extxyz "
                                                            "*.res *.RES *.ins *.INS *.pdb *.PDB *.ent *.mmcif "
                                                            "*.vasp *.poscar POSCAR* CONTCAR*);;"
                                                            "CIF files (*.cif *.CIF);;XYZ files (*.xyz *.XYZ *.extxyz);;"
                                                            "SHELX files (*.res *.RES *.ins *.INS);;"
                                                            "VASP files (POSCAR* CONTCAR* *.vasp *.poscar);;"
                                                            "PDB and mmCIF files (*.pdb *.PDB *.ent *.cif *.mmcif);;"
                                                            "all files (*)"));
    };
    choose_save_file = [this](const QString& title, const QString& filter, const QString& suggested) {
        // The third argument, suggested, becomes the dialog's starting directory or file, and
        // filter is passed last.
        return QFileDialog::getSaveFileName(this, title, suggested, filter);
    };

    // The comment line exists before every other widget: they show their hints in it.
    comment_line_ = new CommentLine(this);
    // Every widget gets a pointer to context_, and context_ points at dict_comments, dict_input
    // and comment_line_. All of these must stay alive as long as the widgets do.
    context_ = FormContext(&dict_comments, &dict_input, comment_line_);
    // Runs before build_widgets, which reads filter_keys_read_ and dict_input, and before the
    // model keywords are compiled from the loaded catalogue.
    transfer_config(config_folder);
    catalogue.compile_model_keywords();

    build_widgets();
    build_bottom_rows();
    set_initial_enabling();
    // Registered only after the widgets exist, because refresh_keywords dereferences modelcrit_
    // and graphcrit_.
    catalogue.add_models_changed_listener([this] { refresh_keywords(); });
    // The menus' actions carry the keys (Ctrl+O, F5, Shift+F5, Esc, Ctrl+Q, ...).
    build_menus();
    set_window_geometry();
    restore_window_state();

    // Files named in the loaded configuration reappear in the input list.
    for (const std::string& name : dict_input.input_filenames) input_list_->add_line(QString::fromStdString(name));
    if (!start_messages_.empty()) {
        // The comment line has room for a few; the console gets them all.
        QStringList shown;
        for (const std::string& message : start_messages_) {
            if (shown.size() < MAX_START_MESSAGES) shown << QString::fromStdString(message);
            std::cout << message << '\n';
        }
        std::cout.flush();
        // For example, 6 messages with 4 shown give hidden = 2. With 4 or fewer messages no
        // summary line is added.
        const auto hidden = static_cast<qsizetype>(start_messages_.size()) - shown.size();
        if (hidden > 0) shown << QStringLiteral("... and %1 more (see the console).").arg(hidden);
        comment_line_->show_error(shown.join('\n'));
    }
}

MainWindow::~MainWindow() {
    // The worker's thread must end before the driver it works on goes.
    delete worker_;
    worker_ = nullptr;
    // The secondary windows (closed ones too, while their deletion is pending) use this
    // window's state up to their end: they go first.
    for (SecondaryWindow* window : findChildren<SecondaryWindow*>(Qt::FindDirectChildrenOnly)) delete window;
    if (displayed_shape_) displayed_shape_->kill();
}

void MainWindow::transfer_config(const QString& folder) {
    // An empty folder argument means the current working directory.
    config_folder_ = (folder.isEmpty() ? QDir::currentPath() : folder).toStdString();
    ConfigReading reading = read_config_files(QString::fromStdString(config_folder_));
    // The raw lines are kept so that closeEvent can pass them back to write_config_files.
    dict_config_files = reading.lines;
    const ConfigReport report = apply_config_lines(reading.lines, {dict_input, catalogue, dict_graph_instructions});
    // Lines that could not be read would be gone after the rewriting at close: keep them.
    start_messages_.clear();
    for (const std::string& stem : report.files_with_skipped_lines) {
        const std::string backup = keep_backup_copy(QString::fromStdString(config_folder_), stem);
        // A file gets a message only when a backup name comes back; an empty name adds nothing.
        if (!backup.empty()) start_messages_.push_back("Lines that could not be read are kept in " + backup + ".");
    }
    // The messages are ordered: backup notices first, then reading problems, then problems
    // applying the lines.
    start_messages_.insert(start_messages_.end(), reading.messages.begin(), reading.messages.end());
    start_messages_.insert(start_messages_.end(), report.messages.begin(), report.messages.end());
    // The arrangement filters show what settings.cfg holds; without it, their own first texts.
    filter_keys_read_.clear();
    for (const EntryRow& row : MAIN_ENTRYSTUFF_ARRANGEMENT_FILTERS()) {
        if (report.settings_keys_read.contains(row.key)) filter_keys_read_.insert(row.key);
    }
}

std::vector<std::string> MainWindow::compile_graph_keywords() const {
    // User graph instructions that raise ValueError fall back to the built-in instruction table,
    // so the keyword list is never left unfilled.
    try {
        return get_graph_tracing_keywords(GraphInstructionGetter(dict_graph_instructions).instructions());
    } catch (const ValueError&) {
        return get_graph_tracing_keywords(DICT_GRAPH_TRACING_INSTRUCTIONS());
    }
}

void MainWindow::refresh_keywords() {
    modelcrit_->search_box()->set_keywords(catalogue.model_keywords);
    graphcrit_->set_graph_keywords(compile_graph_keywords());
}

void MainWindow::build_widgets() {
    const FormContext* form = &context_;
    // The body: criteria above the lists on the left, the viewer above the results on the
    // right, with splitters between them all.
    body_split_ = new QSplitter(Qt::Horizontal, this);
    left_split_ = new QSplitter(Qt::Vertical, body_split_);
    right_split_ = new QSplitter(Qt::Vertical, body_split_);
    for (QSplitter* split : {body_split_, left_split_, right_split_}) {
        split->setChildrenCollapsible(false);
        split->setHandleWidth(6);
        paint_white(split);
    }
    // The criteria scroll rather than squeeze the lists, the viewer and the results when the
    // window is small or the scaling large.
    auto* criteria_scroll = new QScrollArea(left_split_);
    criteria_scroll->setWidgetResizable(true);
    criteria_scroll->setFrameShape(QFrame::NoFrame);
    criteria_scroll->setFocusPolicy(Qt::NoFocus);
    criteria_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    paint_white(criteria_scroll);
    auto* criteria = new QWidget(criteria_scroll);
    auto* list_row_widget = new QWidget(left_split_);
    paint_white(criteria);
    paint_white(list_row_widget);
    // Frames are addressed by their position in MAIN_FRAMESTUFF_LABELLED. Frames 7 to 11 are
    // created inside the criteria widget and moved out just below.
    frames_ = std::make_unique<FrameArray>(criteria, MAIN_FRAMESTUFF_LABELLED(), 4, 4);
    frames_->display();
    const auto frame = [this](std::size_t i) { return frames_->frame(i); };
    // The lists side by side below the criteria, the viewer and the results on the right.
    auto* list_row = new QHBoxLayout(list_row_widget);
    list_row->setContentsMargins(0, 0, 0, 0);
    list_row->setSpacing(0);
    // Adding a frame to this layout or to a splitter re-parents it, which takes it out of the
    // scrolled criteria area.
    for (std::size_t i : {7, 8, 9}) list_row->addWidget(frame(i), 1);
    right_split_->addWidget(frame(10));
    right_split_->addWidget(frame(11));
    place_in_grid(this, body_split_, {0, 0, 4, 4, "nsew", 0, 0});
    // Called only after display() has filled the criteria layout. A QScrollArea widget whose
    // layout is added after setWidget does not show.
    criteria_scroll->setWidget(criteria);

    // Frame 0: atom criteria and dummies.
    atom_entries_ = new EntryArray(form, frame(0), "atoms", MAIN_ENTRYSTUFF_ATOMS(),
                                   {.defaults = entry_defaults(MAIN_ENTRYSTUFF_ATOMS()),
                                    .columns = 1,
                                    .placement = {0, 0, 1, 1, "nsew", Spacing(4), Spacing(4)}});
    dummies_ = new CheckArray(form, frame(0), MAIN_CHECKSTUFF_DUMMIES(),
                              {.placement = {1, 0, 1, 1, "nsew", Spacing(6), Spacing(6)}});

    // Frame 1: connectivity and arrangement filters.
    connectivity_ = new RadioArray(form, frame(1), MAIN_RADIOSTUFF_CONNECTIVITY(), {.columns = 2, .box_pady = Spacing(3, 3)});
    filters_ = new EntryArray(form, frame(1), "filters", MAIN_ENTRYSTUFF_ARRANGEMENT_FILTERS(),
                              {.defaults = entry_defaults(MAIN_ENTRYSTUFF_ARRANGEMENT_FILTERS()),
                               .columns = 3,
                               .placement = {1, 0, 1, 1, "nsew", Spacing(4), Spacing(4)},
                               .field_sticky = "nsew"});
    for (const std::string& key : filter_keys_read_) {
        // Only filter keys found in settings.cfg are overwritten here; the others keep their table
        // text.
        filters_->field(key)->setText(QString::fromStdString(get_pruned_string(get_setting(dict_input, key))));
    }

    // Frames 2 and 3: what is fitted, the model axis.
    targets_ = new CheckArray(form, frame(2), MAIN_CHECKSTUFF_FIT_TARGET(), {.box_pady = Spacing(2, 1)});
    axis_entry_ = new EntryArray(form, frame(3), "axis", MAIN_ENTRYSTUFF_AXIS(),
                                 {.columns = 1, .placement = {0, 0, 1, 1, "nsew", Spacing(4), Spacing(5, 0)}});
    axis_optimisation_ = new CheckArray(form, frame(3), MAIN_CHECKSTUFF_AXIS(), {.placement = {1, 0, 1, 1, "nsew", 0, 0}});

    // Frames 4 to 6: the criteria editors, each with "remove" and "edit" below.
    const auto add_editor_buttons = [form](CritSearch* editor) {
        // The buttons go into row 2 of the frame that holds the editor, below the editor's own
        // list.
        new ButtonArray(form, editor->parentWidget(),
                        {{"remove_from_listbox", "remove", [editor] { editor->list()->delete_search_terms(); }, 12},
                         {"edit_listbox_entry", "edit", [editor] { editor->edit_entry(); }, 16}},
                        {.inner_padx = 2, .inner_pady = 4, .row = 2});
    };
    radiicrit_ = new CritSearchAtomRadii(form, frame(4), {"main_crit_atom_radii", 7, Spacing(5, 1), 7, 18});
    add_editor_buttons(radiicrit_);
    graphcrit_ = new CritSearchGraph(form, frame(5), compile_graph_keywords(), {"main_crit_graph", 7, Spacing(5, 1), 7, 27});
    add_editor_buttons(graphcrit_);
    modelcrit_ = new CritSearchModels(form, frame(6), catalogue.model_keywords, {"main_crit_models", 7, Spacing(5, 1), 7, 27});
    add_editor_buttons(modelcrit_);

    // Frames 7 to 9: input files, arrangement and model previews, each with "ignore entry".
    const char* list_hints[] = {"main_preview_input_file", "main_preview_arrangement", "main_preview_model"};
    const char* ignore_hints[] = {"ignore_input_file", "ignore_arrangement", "ignore_model"};
    const std::function<void()> ignore_actions[] = {[this] { ignore_input_files(); }, [this] { ignore_arrangements(); },
                                                    [this] { ignore_models(); }};
    // list_hints, ignore_hints and ignore_actions are indexed together, and index i belongs to
    // frame 7 + i. Only the model list, i == 2, gets 2 as its fourth placement value.
    FramedListbox* lists[3];
    for (int i = 0; i < 3; ++i) {
        lists[i] = new FramedListbox(form, frame(7 + static_cast<std::size_t>(i)),
                                     {list_hints[i], "extended", false, 8, 32},
                                     {0, 0, 1, i == 2 ? 2 : 1, "nsew", Spacing(4), Spacing(5)});
        auto* ignore = new BetterButton(frame(7 + static_cast<std::size_t>(i)), QStringLiteral("ignore entry"),
                                        ignore_actions[i], {12, 2, 4}, {1, 0, 1, 1, "nsew", Spacing(4), Spacing(0, 4)});
        give_hint(ignore, form, form->hint(ignore_hints[i]));
    }
    // The array order matches frames 7, 8 and 9: input files, arrangements, models.
    input_list_ = lists[0];
    arrangement_list_ = lists[1];
    model_list_ = lists[2];

    // Frame 10: the drawing canvas, its key and its buttons; frame 11: the results and the
    // warnings of the last run.
    // 420 x 390 at start, yet willing to shrink on small screens.
    canvas_ = new ViewerCanvas(frame(10), {420, 390}, {200, 180});
    place_in_grid(frame(10), canvas_, {0, 0, 1, 3, "nsew", Spacing(5), Spacing(5)});
    give_hint(canvas_, form, form->hint("main_canvas"));
    legend_ = new QLabel(frame(10));
    legend_->setTextFormat(Qt::RichText);
    legend_->setWordWrap(true);
    legend_->setMinimumWidth(characters_wide(legend_, 20));
    place_in_grid(frame(10), legend_, {1, 0, 1, 1, "ew", Spacing(5), Spacing(0, 4)});
    auto* reset = new BetterButton(frame(10), QStringLiteral("reset view"), [this] { reset_view(); }, {10, 2, 2},
                                   {1, 1, 1, 1, "e", Spacing(2), Spacing(0, 4)});
    reset->setToolTip(QStringLiteral("Back to the first rotation, shift and zoom of the picture."));
    auto* picture = new BetterButton(frame(10), QStringLiteral("Export picture\u2026"), [this] { export_picture(); },
                                     {14, 2, 2}, {1, 2, 1, 1, "e", Spacing(2, 5), Spacing(0, 4)});
    picture->setToolTip(QStringLiteral("Save the picture as PNG or SVG."));
    grid_of(frame(10))->setColumnStretch(0, 1);

    results_tabs_ = new QTabWidget(frame(11));
    results_tabs_->setDocumentMode(true);
    place_in_grid(frame(11), results_tabs_, {0, 0, 1, 1, "nsew", Spacing(4), Spacing(4)});
    // Created without a parent; addTab hands it to the tab widget, which then owns it.
    results_list_ = new ResultsTree(form, nullptr);
    results_tabs_->addTab(results_list_, QStringLiteral("fits"));
    warnings_list_ = new QTreeWidget(nullptr);
    warnings_list_->setColumnCount(4);
    warnings_list_->setHeaderLabels(
        {QStringLiteral("file"), QStringLiteral("arrangement"), QStringLiteral("warning"), QStringLiteral("detail")});
    warnings_list_->setRootIsDecorated(false);
    warnings_list_->setUniformRowHeights(true);
    warnings_list_->header()->setStretchLastSection(true);
    warnings_list_->setToolTip(QStringLiteral("Click a warning to select its arrangement in the results."));
    results_tabs_->addTab(warnings_list_, QStringLiteral("warnings"));
    // Both a click and an activation (Enter or a double click) select the warning's arrangement.
    connect(warnings_list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { show_warning_arrangement(item); });
    connect(warnings_list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { show_warning_arrangement(item); });

    for (FramedListbox* list : {input_list_, arrangement_list_, model_list_}) {
        // Any change of selection in one of the three lists redraws the viewer from that list.
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { visualize(list); });
    }
    connect(results_list_, &ResultsTree::line_selected, this, [this](int line) { show_result_line(line); });
    // A click on a model also shows its facts, on top of the redraw that the selection change
    // triggers.
    connect(model_list_, &QListWidget::itemClicked, this, [this] { model_facts(); });

    // Widget relations.
    connect(connectivity_, &RadioArray::selected, this, [this](const QString& value) { toggle_entries(value.toStdString()); });
    connect(targets_->box("create_molecules"), &QCheckBox::clicked, this, [this] { toggle_entries("create_molecules"); });
    for (auto [entries, key] : {std::pair{atom_entries_, "dummy_coordinates"}, std::pair{axis_entry_, "raw_custom_axis"}}) {
        // The key is copied into a std::string so the lambda holds its own text rather than the
        // loop's pointer.
        connect(entries->field(key), &QLineEdit::textChanged, this, [this, key = std::string(key)] { toggle_entries(key); });
    }

    QGridLayout* inner = grid_of(criteria);
    // Row 2 of the criteria grid keeps at least 120 pixels and takes the extra height.
    inner->setRowMinimumHeight(2, 120);
    inner->setRowStretch(2, 1);
    for (int column : {0, 1, 2}) inner->setColumnStretch(column, 1);
    QGridLayout* grid = grid_of(this);
    for (int row : {0, 1, 2, 3}) grid->setRowStretch(row, 1);
    for (int column : {0, 1, 2}) grid->setColumnStretch(column, 1);
    // Column 3 stretches twice as much as each of columns 0 to 2.
    grid->setColumnStretch(3, 2);
    // The results get the room: about half of the right side and of the width.
    left_split_->setStretchFactor(0, 3);
    left_split_->setStretchFactor(1, 2);
    right_split_->setStretchFactor(0, 1);
    right_split_->setStretchFactor(1, 1);
    body_split_->setStretchFactor(0, 1);
    body_split_->setStretchFactor(1, 1);
}

void MainWindow::build_bottom_rows() {
    bottom_frames_ = std::make_unique<FrameArray>(this, MAIN_FRAMESTUFF_UNLABELLED(), 0, 0);
    bottom_frames_->display();
    bottom_buttons_ = new ButtonArray(&context_, bottom_frames_->frame(0),
                                      {{"load_input_files", "Load input files", [this] { get_input_files(); }},
                                       {"settings", "Settings", [this] { configure(); }},
                                       {"preview", "Preview", [this] { initiate_run(false); }},
                                       {"run", "Run", [this] { initiate_run(true); }},
                                       {"generate_output", "Generate output files", [this] { get_output(); }},
                                       {"shape_map", "Shape map", [this] { open_shape_map(); }}},
                                      {.padx = 4, .pady = 0, .inner_padx = 0, .inner_pady = 10});

    // The comment line, with the progress of a run and its Cancel button at its right end.
    QWidget* row = bottom_frames_->frame(1);
    // The comment line was created with the window as its parent, before this row existed; it is
    // moved into frame 1 here.
    comment_line_->setParent(row);
    comment_line_->setMinimumHeight(lines_high(comment_line_, 3));
    place_in_grid(row, comment_line_, {0, 0, 1, 1, "nsew", Spacing(6, 4), Spacing(2)});
    progress_bar_ = new QProgressBar(row);
    progress_bar_->setMinimumWidth(characters_wide(progress_bar_, 36));
    progress_bar_->setTextVisible(true);
    place_in_grid(row, progress_bar_, {0, 1, 1, 1, "ew", Spacing(4), Spacing(4)});
    cancel_button_ = new BetterButton(row, QStringLiteral("Cancel"), [this] { cancel_run(); }, {8, 2, 4},
                                      {0, 2, 1, 1, "ew", Spacing(4), Spacing(4)});
    // Hidden until a run starts. The timer below polls the progress every 50 ms, 20 times a
    // second.
    progress_bar_->hide();
    cancel_button_->hide();
    progress_timer_ = new QTimer(this);
    progress_timer_->setInterval(50);
    connect(progress_timer_, &QTimer::timeout, this, [this] { update_progress(); });
}

void MainWindow::set_window_geometry() {
    // At least 1140 x 740, wider when the lists ask for it, but never beyond the screen (the
    // window frame needs a little room too), at (100, 40) where that leaves it on the screen.
    QRect area(0, 0, 1366, 768);
    // Without a primary screen, a 1366 x 768 area is assumed.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    const QSize wanted = sizeHint().expandedTo(QSize(1140, 740));
    const int width = std::min(wanted.width(), area.width() - 16);
    // The height ignores the size hint: it is 740, or less on a short screen. On a 1280 x 720 area
    // with wanted width 1140, this gives 1140 x 672 at x offset 100 (the limit is 124) and y
    // offset 0 (the limit is 0).
    const int height = std::min(740, area.height() - 48);
    resize(width, height);
    move(area.left() + std::clamp(100, 0, std::max(0, area.width() - width - 16)),
         area.top() + std::clamp(40, 0, std::max(0, area.height() - height - 48)));
    // Half of the right side's height for the results;
    // the splitters keep each side at least at its smallest usable size.
    // Three fifths of the width for the criteria and lists, two for the viewer and results.
    const int left = width * 3 / 5;
    body_split_->setSizes({left, width - left});
    right_split_->setSizes({height / 2, height / 2});
    left_split_->setSizes({height * 3 / 5, height * 2 / 5});
}

// --- Widget relations -------------------------------------------------------------------------

bool MainWindow::relation_key_is_set(const std::string& key) const {
    // The three special keys are read from their widgets. Any other key counts as set only while
    // it is the chosen connectivity option.
    if (key == "dummy_coordinates") return !atom_entries_->field(key)->text().isEmpty();
    if (key == "raw_custom_axis") return !axis_entry_->field(key)->text().isEmpty();
    if (key == "create_molecules") return targets_->box(key)->isChecked();
    return connectivity_->variable() == key;
}

void MainWindow::set_relation_widget_enabled(const std::string& key, bool enabled) {
    // The containers are tried in this order, and the first one holding the key is changed. A key
    // that none of them holds changes nothing.
    if (EntryField* field = filters_->field(key)) {
        field->set_active(enabled);
    } else if (QCheckBox* box = targets_->box(key)) {
        box->setEnabled(enabled);
    } else if (QCheckBox* dummy = dummies_->box(key)) {
        dummy->setEnabled(enabled);
    } else if (QCheckBox* axis = axis_optimisation_->box(key)) {
        axis->setEnabled(enabled);
    } else if (QRadioButton* option = connectivity_->box(key)) {
        option->setEnabled(enabled);
    }
}

void MainWindow::toggle_entries(const std::string& key) {
    const auto& relations = DICT_WIDGET_RELATIONS();
    const auto find = [&](const std::string& name) {
        return std::find_if(relations.begin(), relations.end(), [&](const WidgetRelation& r) { return r.key == name; });
    };
    const auto relation = find(key);
    // Keys without an entry in DICT_WIDGET_RELATIONS change nothing.
    if (relation == relations.end()) return;
    const bool is_set = relation_key_is_set(key);
    for (const std::string& widget : relation->incompatible) {
        bool blocked = false;
        if (const auto own = find(widget); own != relations.end()) {
            // A widget is kept off while any other key listed as incompatible with it, and having
            // a relation of its own, is set. So if key A is cleared but key B still blocks widget
            // W, W stays disabled.
            for (const std::string& other : own->incompatible) {
                if (find(other) != relations.end() && relation_key_is_set(other)) blocked = true;
            }
        }
        set_relation_widget_enabled(widget, !is_set && !blocked);
    }
    // Dependent widgets follow the key directly: they are enabled only while it is set.
    for (const std::string& widget : relation->dependent) set_relation_widget_enabled(widget, is_set);
}

void MainWindow::set_initial_enabling() {
    // Each relation source is applied once to match the loaded settings. create_molecules is
    // applied only when it is on and the connectivity is neither 'gap' nor 'fixed_number'.
    toggle_entries("dummy_coordinates");
    toggle_entries("raw_custom_axis");
    const std::string& connectivity = dict_input.connectivity;
    toggle_entries(connectivity);
    if (connectivity != "gap" && connectivity != "fixed_number" && dict_input.create_molecules) {
        toggle_entries("create_molecules");
    }
}

// --- Drag and drop, closing --------------------------------------------------------------------

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Drops are refused during a run and for data without URLs.
    if (!is_running() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    // Only local files are kept. A drop with none, or one that arrives during a run, is ignored
    // and left unaccepted.
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    if (paths.isEmpty() || is_running()) return;
    event->acceptProposedAction();
    load_input_files(paths);
}

// The configuration is written in closeEvent, so closing is all that is needed here.
void MainWindow::write_config_files_and_close() { close(); }

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Esc stops a run (the Run menu's Cancel holds the key while one goes on).
    if (event->key() == Qt::Key_Escape && is_running()) {
        cancel_run();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // is_closing_ makes later close events skip the shutdown work and only accept.
    if (!is_closing_) {
        is_closing_ = true;
        if (worker_ != nullptr) {
            // The worker is stopped and waited for before any settings are written, so no run
            // changes them while they are saved.
            worker_->cancel();
            worker_->wait();
        }
        // Each window leaves the registry as it closes.
        const auto windows = dict_toplevel_windows;
        for (const auto& [name, window] : windows) {
            if (window) window->close();
        }
        save_window_state();
        const auto messages = write_config_files(QString::fromStdString(config_folder_), dict_config_files,
                                                 {dict_input, catalogue, dict_graph_instructions});
        QStringList problems;
        for (const std::string& message : messages) {
            std::cerr << message << '\n';
            problems << QString::fromStdString(message);
        }
        // Said plainly: a box of its own, which keeps the program until it is read.
        if (!problems.isEmpty()) {
            // Not modal: the box is shown and deletes itself when it is closed, and the problems
            // are also kept in close_problems_.
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Morphalyst"),
                                        problems.join('\n') + QStringLiteral("\n\nThe settings of this session are lost."),
                                        QMessageBox::Ok);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->show();
            close_problems_ = problems;
        }
    }
    // Accepted in every case, so the window closes even when the configuration could not be
    // written.
    event->accept();
}

}  // namespace morphalyst::gui
