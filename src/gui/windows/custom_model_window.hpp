#pragma once
// The custom model editor ("Custom Models"): a model built belt by belt, parameters tied
// together in bundles, the model turning in a view while it is edited, checked against the
// rules the fitting relies on and accepted with "add"; custom models marked for removal with
// "delete". Accepted models and removals reach the main window's library only by
// "save & close"; closing otherwise discards them.

#include <QPointer>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "gui/viewer/base_display.hpp"
#include "gui/kit/check_array.hpp"
#include "gui/kit/crit_search.hpp"
#include "core/models/custom_model_rules.hpp"
#include "gui/kit/entry_array.hpp"
#include "gui/kit/frame_array.hpp"
#include "gui/kit/framed_listbox.hpp"
#include "gui/windows/secondary_window.hpp"

namespace morphalyst::gui {

class ButtonEntry;

class CustomModelWindow : public SecondaryWindow {
    Q_OBJECT
public:
    // Registered under "custom_model".
    explicit CustomModelWindow(MainWindow& main);
    ~CustomModelWindow() override;

    // The models by vertex count; red: marked for removal, green: accepted since the window
    // opened, grey: switched off.
    void fill_listbox_model_names();
    void add_belt();
    void edit_belt();
    void remove_belt();
    void add_bundle_entry();
    void edit_bundle_entry();
    void remove_bundle_entry();
    // The model as the fields give it now.
    ModelRecord read_full() const;
    // "add": checks the model and accepts it; false (with the message) when it is refused.
    bool add_custom_model();
    void load_model();
    void mark_custom_models_for_removal();
    // Shows the model being edited in the view.
    void visualize();
    void save_and_close();

    EntryArray* general_entries() const { return general_; }
    CheckArray* general_checks() const { return flags_; }
    EntryArray* belt_entries() const { return belt_fields_; }
    CritSearchUncommonParams* advanced() const { return advanced_; }
    FramedListbox* model_list() const { return model_list_; }
    FramedListbox* belt_list() const { return belt_list_; }
    ButtonEntry* insert_button() const { return insert_button_; }
    EntryArray* bundle_entries() const { return bundle_fields_; }
    FramedListbox* bundle_list() const { return bundle_list_; }
    QWidget* canvas() const { return canvas_; }
    BaseDisplay* displayed_shape() const { return displayed_shape_.data(); }
    const OrderedMap<std::string, ModelRecord>& dict_new_model_data() const { return dict_new_model_data_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_general_frame();
    void build_belt_frames();
    void build_model_list_frame();
    void build_bundle_frame();
    // The general fields; with `report`, nothing (and the kit's message) when one cannot be read.
    std::optional<GeneralFields> read_general_fields(bool report) const;
    void fill_bundle_list();
    int first_selected_or(const FramedListbox* list, int fallback) const;
    QColor normal_colour(const std::string& name) const;

    std::unique_ptr<FrameArray> frames_;
    EntryArray* general_ = nullptr;
    CheckArray* flags_ = nullptr;
    EntryArray* belt_fields_ = nullptr;
    CritSearchUncommonParams* advanced_ = nullptr;
    FramedListbox* model_list_ = nullptr;
    ButtonEntry* insert_button_ = nullptr;
    FramedListbox* belt_list_ = nullptr;
    EntryArray* bundle_fields_ = nullptr;
    FramedListbox* bundle_list_ = nullptr;
    QWidget* canvas_ = nullptr;
    QPointer<BaseDisplay> displayed_shape_;

    InfoRecord dict_info_;  // the loaded model's record; the fields update it when read
    BundleState bundles_;
    OrderedMap<std::string, ModelRecord> dict_new_model_data_;
    std::set<std::string> marked_for_removal_;
    int listener_id_ = -1;
};

}  // namespace morphalyst::gui
