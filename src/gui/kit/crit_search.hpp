#pragma once
// The criteria editors: a prefix box (logic word, atom name or parameter type), a search box
// and the list of entered lines below them. Each variant checks what is entered (the rules
// are in criteria_lines.hpp), shows the message of a rejected entry in red, and reads its
// lines back as run settings.

#include <QFrame>
#include <string>
#include <vector>

#include "core/base/value.hpp"
#include "core/settings/criteria_lines.hpp"
#include "gui/kit/form_context.hpp"
#include "gui/kit/framed_listbox.hpp"
#include "gui/kit/grid_placement.hpp"
#include "gui/kit/improved_combobox.hpp"

namespace morphalyst::gui {

struct CritSearchOptions {
    std::string hint_stem{};  // hints: stem + "0" prefix box, "1" search box, "2" list
    int list_height = 7;
    Spacing list_pady{5, 1};
    int prefix_width = 6;
    int search_width = 24;
    GridPlacement placement{0, 0, 1, 1, "nsew", Spacing(0), Spacing(0)};
};

class CritSearch : public QFrame {
    Q_OBJECT
public:
    ImprovedCombobox* prefix_box() const { return prefix_box_; }
    ImprovedCombobox* search_box() const { return search_box_; }
    FramedListbox* list() const { return list_; }
    CriteriaLines lines() const { return list_->line_texts(); }

    // Moves a line back into the two boxes for editing: the first selected line of a list
    // of several, else the only line.
    void edit_entry();
    // The settings this editor sets, as a map.
    virtual Value read() const = 0;

protected:
    CritSearch(const FormContext* context, QWidget* container, const std::vector<std::string>& prefix_keywords,
               const std::string& default_prefix, const std::vector<std::string>& search_keywords,
               const CritSearchOptions& options);

    // Runs on combox_select of the prefix box (when `prefix_sends`) and of the search box.
    virtual void receive_combox_entry();
    virtual CriteriaEntry process_entry(const std::string& prefix, const std::string& text) = 0;
    // Applies the edits to the list and shows the messages.
    void apply(const CriteriaEntry& entry);
    const FormContext* context() const { return context_; }

    void connect_boxes(bool prefix_sends);

private:
    const FormContext* context_;
    ImprovedCombobox* prefix_box_;
    ImprovedCombobox* search_box_;
    FramedListbox* list_;
};

class CritSearchModels : public CritSearch {
    Q_OBJECT
public:
    CritSearchModels(const FormContext* context, QWidget* container, const std::vector<std::string>& model_keywords,
                     const CritSearchOptions& options);
    // {model_criteria: {and, or, not}} plus °f_min / °f_max.
    Value read() const override;

protected:
    CriteriaEntry process_entry(const std::string& prefix, const std::string& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class CritSearchAtomRadii : public CritSearch {
    Q_OBJECT
public:
    CritSearchAtomRadii(const FormContext* context, QWidget* container, const CritSearchOptions& options);
    // {dict_atomic_radii: ...}
    Value read() const override;

protected:
    CriteriaEntry process_entry(const std::string& prefix, const std::string& text) override;
};

class CritSearchGraph : public CritSearch {
    Q_OBJECT
public:
    CritSearchGraph(const FormContext* context, QWidget* container, const std::vector<std::string>& graph_keywords,
                    const CritSearchOptions& options);
    // {dict_graph_tracing_keys: {reduce, block, select}}
    Value read() const override;
    // The tracing keywords offered and recognised from now on.
    void set_graph_keywords(const std::vector<std::string>& graph_keywords);

protected:
    CriteriaEntry process_entry(const std::string& prefix, const std::string& text) override;

private:
    std::vector<std::string> graph_keywords_;
};

class CritSearchUncommonParams : public CritSearch {
    Q_OBJECT
public:
    CritSearchUncommonParams(const FormContext* context, QWidget* container, const CritSearchOptions& options);
    // {parameter key: text} of every line.
    Value read() const override;

protected:
    void receive_combox_entry() override;
    CriteriaEntry process_entry(const std::string& prefix, const std::string& text) override;
};

}  // namespace morphalyst::gui
