#pragma once
// The relations editor ("Manage Model Relations"): custom parent/child relations between
// models, each with a map that lays the parent's vertices onto the child's, typed, "*same"
// or found automatically ("*automatic", on a worker thread with progress and Cancel). Every
// map is proved by fitting before it is listed; both models are shown with numbered vertices.
// The list reaches the main window only by "save & close".

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "gui/viewer/base_display.hpp"
#include "gui/kit/entry_array.hpp"
#include "gui/kit/frame_array.hpp"
#include "gui/kit/framed_listbox.hpp"
#include "gui/windows/secondary_window.hpp"
#include "gui/kit/task_worker.hpp"
#include "library/model_record.hpp"

class QProgressBar;
class QPushButton;
class QTimer;

namespace morphalyst::gui {

class RelationsWindow : public SecondaryWindow {
    Q_OBJECT
public:
    // Registered under "relations".
    explicit RelationsWindow(MainWindow& main);
    ~RelationsWindow() override;

    // Shows the models named in the two name fields (each only when it changed).
    void visualize();
    // Checks the fields and lists the relation they give; "*automatic" starts the search.
    void add_relation();
    // Puts a line into the list, replacing the line being edited; false when it is listed
    // already (with a message when `warn`).
    bool add_to_listbox(const std::string& line, bool warn = true);
    void edit_relation();
    void delete_relations();
    void save_and_close();
    void cancel_search();
    bool is_searching() const { return worker_ != nullptr; }

    EntryArray* fields() const { return fields_; }
    FramedListbox* relation_list() const { return relation_list_; }
    BaseDisplay* parent_display() const { return parent_display_.data(); }
    BaseDisplay* child_display() const { return child_display_.data(); }
    QProgressBar* progress_bar() const { return progress_bar_; }
    QPushButton* cancel_button() const { return cancel_button_; }

signals:
    // An automatic search has ended (found, found nothing, failed or cancelled).
    void search_finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_model(const std::string& shown_name, bool is_parent);
    void start_search(const std::string& parent, const std::string& child);
    void finish_search();
    void set_searching(bool searching);
    std::string field_text(const char* key) const;

    LayerStates dict_visual_preferences_;
    std::unique_ptr<FrameArray> frames_;
    EntryArray* fields_ = nullptr;
    FramedListbox* relation_list_ = nullptr;
    QWidget* parent_canvas_ = nullptr;
    QWidget* child_canvas_ = nullptr;
    QPointer<BaseDisplay> parent_display_;
    QPointer<BaseDisplay> child_display_;
    std::string parent_shown_;
    std::string child_shown_;
    QWidget* buttons_ = nullptr;
    QProgressBar* progress_bar_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    QTimer* progress_timer_ = nullptr;
    TaskWorker* worker_ = nullptr;
    // What the search running now looks for, and what it found (0-based maps).
    std::string search_parent_;
    std::string search_child_;
    std::shared_ptr<std::vector<RelationMap>> search_result_;
};

}  // namespace morphalyst::gui
