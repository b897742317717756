#pragma once
// The program's one top-level window and the owner of everything the user sets: the run
// settings record, the loaded input files, the working copy of the model library with the
// user's custom models, relations and disabled models, the custom tracing instructions, the
// ignored arrangements and the current run driver. It reads the configuration files when it
// is built and writes them when it closes; Preview and Run go to a worker thread, with a
// progress bar and Cancel in the comment-line row.
//
// Below the menu bar, splitters divide the criteria, the lists, the viewer and the results;
// their sizes, the window's geometry and the last folders are kept in "window_state.ini"
// beside the configuration files. The results are a sortable tree with a warnings tab.

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/models/model_catalogue.hpp"
#include "core/run/main_process.hpp"
#include "core/settings/run_settings.hpp"
#include "gui/viewer/base_display.hpp"
#include "gui/kit/check_array.hpp"
#include "gui/kit/comment_line.hpp"
#include "core/settings/config_files.hpp"
#include "gui/kit/crit_search.hpp"
#include "gui/kit/entry_array.hpp"
#include "gui/kit/form_context.hpp"
#include "gui/kit/framed_listbox.hpp"
#include "gui/kit/radio_array.hpp"
#include "gui/windows/result_lines.hpp"
#include "gui/windows/run_worker.hpp"
#include "gui/windows/warning_rows.hpp"
#include "gui/viewer/visual_preferences.hpp"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace morphalyst::gui {

class ButtonArray;
class FrameArray;
class ResultsTree;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Reads the configuration files of `config_folder` (the working directory by default)
    // before the widgets are built.
    explicit MainWindow(const QString& config_folder = QString());
    ~MainWindow() override;

    // --- State shared with the settings window and the editors -------------------------------
    RunSettings dict_input;
    HintTable dict_comments;
    LayerStates dict_visual_preferences = main_window_visual_preferences();
    // Model tables with the custom models, disabled names, custom relations, keywords, notation.
    ModelCatalogue catalogue;
    Value dict_graph_instructions = Value::map({});  // custom tracing instructions: name -> record
    // Open secondary windows under "config", "custom_model", "tracing", "relations".
    std::map<std::string, QPointer<QWidget>> dict_toplevel_windows;
    bool config_has_changed = false;
    std::set<ArrangementKey> set_ignored_arrangements;
    // The configuration files read at start, by stem; they are the ones written at close.
    ConfigLines dict_config_files;

    // --- Actions --------------------------------------------------------------------------
    // The file dialog, then loading what was chosen in place of the loaded files ("Open…").
    void get_input_files();
    // The file dialog, then adding what was chosen to the loaded files ("Add files…").
    void add_input_files();
    // Parses the files and lists them, replacing the loaded ones or, with `append`, after
    // them (a file already listed is not listed twice). Files that cannot be read are named
    // in red and left out, the others load; when none can be read, everything stays as it
    // was. False when nothing was loaded.
    bool load_input_files(const QStringList& paths, bool append = false);
    // Preview (prepare only) or Run, on the worker thread; refused while one is going on.
    void initiate_run(bool is_run);
    void cancel_run();
    bool is_running() const { return worker_ != nullptr; }
    // "Generate output files".
    void get_output();
    // The settings window, and the three editors it opens; each opens only once at a time
    // (registered in dict_toplevel_windows).
    void configure();
    void build_custom_model();
    void manage_symmetry_relations_window();
    void tracing_instruction_window();
    void ignore_input_files();
    void ignore_arrangements();
    void ignore_models();
    // Renames every model into "hm" or "sch" and refreshes what lists model names.
    void translate_point_group_notation(const std::string& notation);
    // Offers the current model names, tags and tracing instructions in the criteria editors;
    // runs by itself when custom models come or go, to be called after the tracing
    // instructions changed.
    void refresh_keywords();
    // The "Shape map" window for the arrangement selected in the results; and the selection of
    // an arrangement's line (its fit of `model` when listed) in the results, shown in the
    // viewer; false when the run no longer has the arrangement.
    void open_shape_map();
    bool select_result(const ArrangementKey& key, const std::string& model);
    // Writes the configuration files and closes the window (Ctrl+Q and the close button).
    void write_config_files_and_close();

    // "Export table…": the results as CSV; "Export picture…": the viewer as PNG or SVG (by the
    // file's ending). Without a path the save dialog asks. False (with the reason shown in
    // red) when nothing was written.
    bool export_table(const QString& path = QString());
    bool export_picture(const QString& path = QString());
    // Edit → Copy: the focused field's selection, else the selected result rows as
    // tab-separated lines.
    void copy_selection();
    // The viewer back to its first rotation, shift and zoom.
    void reset_view();
    // Selects the best fit of the current arrangement (or of the first with a fit) in the
    // results and shows it; false when no arrangement has a fit.
    bool show_best_fit();

    // --- The results, for other windows ----------------------------------------------------
    // The arrangement of the current results row (an arrangement or one of its fits), or nullptr.
    const AtomArrangement* selected_arrangement() const;
    // Makes the arrangement's row current in the results (showing it); false when the
    // results hold no such arrangement. By key, or by file and identifier.
    bool select_arrangement(const ArrangementKey& key);
    bool select_arrangement(const std::string& filename, const std::string& identifier);

    // The driver of the last Preview or Run (a driver of the defaults before the first).
    const MainProcess& process() const { return process_ ? *process_ : ZERO_PROCESS(); }
    // The display on the canvas, if any.
    BaseDisplay* displayed_shape() const { return displayed_shape_.data(); }

    // --- Widgets (for the settings window, the editors and tests) ---------------------------
    CommentLine* comment_line() const { return comment_line_; }
    const FormContext* form() const { return &context_; }
    EntryArray* atom_entries() const { return atom_entries_; }
    EntryArray* arrangement_filters() const { return filters_; }
    EntryArray* axis_entry() const { return axis_entry_; }
    RadioArray* connectivity_radio() const { return connectivity_; }
    CheckArray* fit_targets() const { return targets_; }
    CheckArray* dummies_check() const { return dummies_; }
    CheckArray* axis_check() const { return axis_optimisation_; }
    CritSearchAtomRadii* radiicrit() const { return radiicrit_; }
    CritSearchGraph* graphcrit() const { return graphcrit_; }
    CritSearchModels* modelcrit() const { return modelcrit_; }
    FramedListbox* input_list() const { return input_list_; }
    FramedListbox* arrangement_list() const { return arrangement_list_; }
    FramedListbox* model_list() const { return model_list_; }
    ResultsTree* results_list() const { return results_list_; }
    QTreeWidget* warnings_list() const { return warnings_list_; }
    QTabWidget* results_tabs() const { return results_tabs_; }
    QLabel* viewer_legend() const { return legend_; }
    QMenuBar* menu_bar() const { return menu_bar_; }
    // The menu actions by name: "open", "open_recent", "add", "export_table",
    // "export_picture", "quit", "copy", "settings", "preview", "run", "cancel",
    // "generate_output", "reset_view", "best_fit", "show_results", "show_warnings", "about";
    // nullptr for others.
    QAction* action(const std::string& name) const;
    // The splitters: the whole body (left | right), the left (criteria / lists) and the right
    // (viewer / results).
    QSplitter* body_splitter() const { return body_split_; }
    QSplitter* left_splitter() const { return left_split_; }
    QSplitter* right_splitter() const { return right_split_; }
    QWidget* canvas() const { return canvas_; }
    ButtonArray* bottom_buttons() const { return bottom_buttons_; }
    QProgressBar* progress_bar() const { return progress_bar_; }
    QPushButton* cancel_button() const { return cancel_button_; }
    // The objects behind the lines of the preview and results lists.
    const std::vector<ListLine>& arrangement_lines() const { return arrangement_lines_; }
    const std::vector<ListLine>& model_lines() const { return model_lines_; }
    const std::vector<ListLine>& result_lines() const { return result_lines_; }

    // What could not be written at close (also shown in a message box).
    const QStringList& close_problems() const { return close_problems_; }

    // Chooses input files; the file dialog unless replaced (tests do).
    std::function<QStringList()> choose_input_files;
    // Chooses where to save (title, filter, suggested path); the save dialog unless replaced.
    std::function<QString(const QString&, const QString&, const QString&)> choose_save_file;

signals:
    // A Preview or Run has ended (successfully, failed or cancelled) and its lists are shown.
    void run_finished();
    // The current results row changed; the arrangement behind it, or nullptr.
    void arrangement_selected(const morphalyst::AtomArrangement* arrangement);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Construction.
    void transfer_config(const QString& folder);
    void build_widgets();
    void build_bottom_rows();
    void build_menus();
    void fill_recent_menu();
    void remember_recent(const QStringList& paths);
    QString window_state_path() const;
    void restore_window_state();
    void save_window_state() const;
    bool load_chosen_files(const QStringList& chosen, bool append);
    void set_initial_enabling();
    std::vector<std::string> compile_graph_keywords() const;
    void set_window_geometry();

    // Widget relations.
    bool relation_key_is_set(const std::string& key) const;
    void set_relation_widget_enabled(const std::string& key, bool enabled);
    void toggle_entries(const std::string& key);

    // Run flow.
    bool gather_inputs();
    bool ensure_input_file_data();
    void create_process_object(bool is_run);
    void finish_run();
    void set_running(bool running);
    void update_progress();
    void display_preview();
    void display_results();
    void display_warnings();
    void show_warning_arrangement(QTreeWidgetItem* item);
    void show_result_line(int line);
    // The message about the output files of the last run, and whether some failed.
    std::pair<QString, bool> output_summary() const;

    // Lists and the viewer.
    void clear_lists();
    void fill_list(FramedListbox* list, const std::vector<ListLine>& lines);
    void visualize(FramedListbox* list);
    void show_display(BaseDisplay* display);
    void show_cell(const std::string& filename);
    void show_arrangement(const AtomArrangement& arrangement);
    void show_model(const ListLine& line);
    void model_facts();

    std::string config_folder_;
    FormContext context_{nullptr, nullptr, nullptr};
    std::unique_ptr<MainProcess> process_;
    bool process_is_reusable_ = false;
    std::optional<RunSettings> dict_input_previous_;
    RunWorker* worker_ = nullptr;
    QTimer* progress_timer_ = nullptr;
    QPointer<BaseDisplay> displayed_shape_;
    std::vector<std::string> start_messages_;
    std::set<std::string> filter_keys_read_;

    std::vector<ListLine> arrangement_lines_;
    std::vector<ListLine> model_lines_;
    std::vector<ListLine> result_lines_;
    std::vector<WarningRow> warning_rows_;

    std::unique_ptr<FrameArray> frames_;
    std::unique_ptr<FrameArray> bottom_frames_;
    CommentLine* comment_line_ = nullptr;
    EntryArray* atom_entries_ = nullptr;
    CheckArray* dummies_ = nullptr;
    RadioArray* connectivity_ = nullptr;
    EntryArray* filters_ = nullptr;
    CheckArray* targets_ = nullptr;
    EntryArray* axis_entry_ = nullptr;
    CheckArray* axis_optimisation_ = nullptr;
    CritSearchAtomRadii* radiicrit_ = nullptr;
    CritSearchGraph* graphcrit_ = nullptr;
    CritSearchModels* modelcrit_ = nullptr;
    FramedListbox* input_list_ = nullptr;
    FramedListbox* arrangement_list_ = nullptr;
    FramedListbox* model_list_ = nullptr;
    ResultsTree* results_list_ = nullptr;
    QTreeWidget* warnings_list_ = nullptr;
    QTabWidget* results_tabs_ = nullptr;
    QSplitter* body_split_ = nullptr;
    QSplitter* left_split_ = nullptr;
    QSplitter* right_split_ = nullptr;
    QMenuBar* menu_bar_ = nullptr;
    QMenu* recent_menu_ = nullptr;
    std::map<std::string, QAction*> actions_;
    QLabel* legend_ = nullptr;
    QString last_folder_;
    QWidget* canvas_ = nullptr;
    ButtonArray* bottom_buttons_ = nullptr;
    QProgressBar* progress_bar_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    bool is_closing_ = false;
    QStringList close_problems_;
};

}  // namespace morphalyst::gui
