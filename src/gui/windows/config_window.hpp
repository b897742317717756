#pragma once
// The settings window: output switches, miscellaneous settings, fit metric and point-group
// notation, switching models off and on (by hand or by criteria) with a view of the selected
// model, and the buttons that open the three editors. Nothing reaches the main window
// before "save & close"; closing it otherwise changes nothing.

#include <QPointer>
#include <QPushButton>
#include <memory>
#include <set>

#include "gui/viewer/base_display.hpp"
#include "gui/kit/check_array.hpp"
#include "gui/kit/crit_search.hpp"
#include "gui/kit/entry_array.hpp"
#include "gui/kit/frame_array.hpp"
#include "gui/kit/framed_listbox.hpp"
#include "gui/kit/radio_array.hpp"
#include "gui/windows/secondary_window.hpp"

namespace morphalyst::gui {

class ConfigWindow : public SecondaryWindow {
    Q_OBJECT
public:
    // Registered under "config".
    explicit ConfigWindow(MainWindow& main);
    ~ConfigWindow() override;

    // The models by vertex count under headers "n_vertices = {count}:", disabled ones grey.
    void fill_listbox_model_names();
    // Selects the lines of the models the batch criteria select (a run driver's model filter).
    void select_model_names_systematically();
    // Selected model lines switch between grey (disabled) and black.
    void toggle_selected_model_names();
    // Shows the model of a line that just became selected (or unselected) in the viewer.
    void visualize();
    // Writes the settings and the disabled models into the main window and closes; an invalid
    // entry keeps the window open with its message.
    void save_and_close();

    CheckArray* output_checks() const { return output_checks_; }
    CheckArray* misc_checks() const { return misc_checks_; }
    EntryArray* misc_entries() const { return misc_entries_; }
    RadioArray* fit_metric_radio() const { return fit_metric_; }
    RadioArray* notation_radio() const { return notation_; }
    CritSearchModels* modelcrit() const { return modelcrit_; }
    FramedListbox* model_list() const { return model_list_; }
    QWidget* canvas() const { return canvas_; }
    BaseDisplay* displayed_shape() const { return displayed_shape_.data(); }
    QPushButton* button(const QString& label) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_settings_frames(QWidget* outer);
    void build_model_frames();
    void build_screen_frames(QWidget* outer);

    LayerStates dict_visual_preferences_;
    std::unique_ptr<FrameArray> outer_frames_;
    std::unique_ptr<FrameArray> inner_frames1_;
    std::unique_ptr<FrameArray> inner_frames2_;
    CheckArray* output_checks_ = nullptr;
    CheckArray* misc_checks_ = nullptr;
    EntryArray* misc_entries_ = nullptr;
    RadioArray* fit_metric_ = nullptr;
    RadioArray* notation_ = nullptr;
    CritSearchModels* modelcrit_ = nullptr;
    FramedListbox* model_list_ = nullptr;
    QWidget* canvas_ = nullptr;
    QPointer<BaseDisplay> displayed_shape_;
    std::set<int> remembered_selection_;
    int listener_id_ = -1;
};

}  // namespace morphalyst::gui
