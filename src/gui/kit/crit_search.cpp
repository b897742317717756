/*
 * Implements the criteria editors. CritSearch builds two ImprovedComboboxes above a FramedListbox,
 * and once a subclass calls connect_boxes, each combox_select runs receive_combox_entry. That
 * handler passes the prefix and the text to the subclass's process_entry, then applies the
 * returned edits and errors to the list. Each subclass supplies its prefix words, its processing
 * function and a read function over the current list lines. The models editor also rewrites the
 * logic word of selected lines from key presses, and the uncommon-parameters editor checks the
 * prefix before processing.
 */
#include "gui/kit/crit_search.hpp"

#include <QKeyEvent>

#include "core/settings/criteria_vocabulary.hpp"
#include "gui/kit/hints.hpp"
#include "gui/kit/kit_style.hpp"

namespace morphalyst::gui {
namespace {

// Copies any iterable table of words into a vector of strings for a combobox.
std::vector<std::string> words_of(auto const& table) { return {table.begin(), table.end()}; }

}  // namespace

CritSearch::CritSearch(const FormContext* context, QWidget* container, const std::vector<std::string>& prefix_keywords,
                       const std::string& default_prefix, const std::vector<std::string>& search_keywords,
                       const CritSearchOptions& options)
    : QFrame(container), context_(context) {
    paint_white(this);
    QGridLayout* grid = grid_of(this);
    prefix_box_ = new ImprovedCombobox(context, prefix_keywords, "prefix", options.prefix_width, this);
    prefix_box_->setText(QString::fromStdString(default_prefix));
    place_in_grid(this, prefix_box_, {0, 0, 1, 1, "ew", Spacing(4, 2), Spacing(4, 2)});
    search_box_ = new ImprovedCombobox(context, search_keywords, "generic", options.search_width, this);
    place_in_grid(this, search_box_, {0, 1, 1, 1, "ew", Spacing(2, 4), Spacing(4, 2)});
    // The list's hint key is stem + "2", and its width is prefix_width + search_width + 4 (6 + 24
    // + 4 = 34 with the defaults); it spans both columns of row 1, which takes all extra height.
    list_ = new FramedListbox(
        context, this,
        {options.hint_stem + "2", "extended", true, options.list_height, options.prefix_width + options.search_width + 4},
        {1, 0, 1, 2, "nsew", Spacing(4), options.list_pady});
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    if (context) {
        give_hint(prefix_box_, context, context->hint(options.hint_stem + "0"));
        give_hint(search_box_, context, context->hint(options.hint_stem + "1"));
    }
    if (container) place_in_grid(container, this, options.placement);
}

void CritSearch::connect_boxes(bool prefix_sends) {
    // The models editor passes false, so choosing a logic word in its prefix box only sets the
    // prefix, and only the search box submits.
    if (prefix_sends) connect(prefix_box_, &ImprovedCombobox::combox_select, this, [this] { receive_combox_entry(); });
    connect(search_box_, &ImprovedCombobox::combox_select, this, [this] { receive_combox_entry(); });
}

void CritSearch::receive_combox_entry() {
    const std::string prefix = prefix_box_->text().toStdString();
    const std::string text = search_box_->text().toStdString();
    // Nothing happens until both boxes hold text; the search box is cleared before processing,
    // while the prefix stays for the next entry.
    if (prefix.empty() || text.empty()) return;
    search_box_->clear();
    apply(process_entry(prefix, text));
}

void CritSearch::apply(const CriteriaEntry& entry) {
    for (const CriteriaEdit& edit : entry.edits) {
        // An edit with an index inside the list replaces that line; an edit without an index, or
        // with one past the end, is appended.
        if (edit.index && static_cast<int>(*edit.index) < list_->count()) {
            list_->replace_line(static_cast<int>(*edit.index), QString::fromStdString(edit.line));
        } else {
            list_->add_line(QString::fromStdString(edit.line));
        }
    }
    // All errors of one entry are joined into a single red message, one per line; the edits are
    // applied even when errors come back.
    if (!entry.errors.empty() && context_) {
        QStringList messages;
        for (const std::string& error : entry.errors) messages.push_back(QString::fromStdString(error));
        context_->show_error(messages.join('\n'));
    }
}

// With a single line, that line is edited whether or not it is selected; with several, nothing
// happens until one is selected, and the first index selected_lines returns is taken.
void CritSearch::edit_entry() {
    int index = 0;
    if (list_->count() == 0) return;
    if (list_->count() > 1) {
        const std::vector<int> selected = list_->selected_lines();
        if (selected.empty()) return;
        index = selected.front();
    }
    // split_criteria_line splits the line into its first word and the rest; the line is then
    // deleted, so it is not kept alongside the version being edited.
    const auto [first, rest] = split_criteria_line(list_->item(index)->text().toStdString());
    prefix_box_->setText(QString::fromStdString(first));
    search_box_->setText(QString::fromStdString(rest));
    prefix_box_->remove_popup();
    search_box_->remove_popup();
    list_->delete_line(index);
}

// The models prefix words are the three logic words plus the °f_min and °f_max keys, with "or" as
// the default prefix.
CritSearchModels::CritSearchModels(const FormContext* context, QWidget* container,
                                   const std::vector<std::string>& model_keywords, const CritSearchOptions& options)
    : CritSearch(context, container, {"and", "or", "not", "\xC2\xB0" "f_min", "\xC2\xB0" "f_max"}, "or", model_keywords,
                 options) {
    connect_boxes(false);
    // The editor filters the list's key presses itself, in eventFilter below.
    list()->installEventFilter(this);
}

CriteriaEntry CritSearchModels::process_entry(const std::string& prefix, const std::string& text) {
    return process_model_criteria_entry(lines(), prefix, text);
}

Value CritSearchModels::read() const { return read_model_criteria(lines()); }

// Typing "!" sets "and", "o" sets "or" and "-" sets "not" on every selected line through
// with_logic, and the key is consumed; every other key or event goes to the base filter.
bool CritSearchModels::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list() && event->type() == QEvent::KeyPress) {
        const QString key = static_cast<QKeyEvent*>(event)->text();
        const char* logic = key == QLatin1String("!") ? "and" : key == QLatin1String("o") ? "or"
                          : key == QLatin1String("-") ? "not" : nullptr;
        if (logic) {
            for (int index : list()->selected_lines()) {
                const std::string line = list()->item(index)->text().toStdString();
                list()->replace_line(index, QString::fromStdString(with_logic(line, logic)));
            }
            return true;
        }
    }
    return CritSearch::eventFilter(watched, event);
}

CritSearchAtomRadii::CritSearchAtomRadii(const FormContext* context, QWidget* container,
                                         const CritSearchOptions& options)
    : CritSearch(context, container, words_of(ATOM_KEYWORDS), "", {}, options) {
    connect_boxes(true);
}

CriteriaEntry CritSearchAtomRadii::process_entry(const std::string& prefix, const std::string& text) {
    return process_atom_radius_entry(lines(), prefix, text);
}

Value CritSearchAtomRadii::read() const { return read_atomic_radii(lines()); }

CritSearchGraph::CritSearchGraph(const FormContext* context, QWidget* container,
                                 const std::vector<std::string>& graph_keywords, const CritSearchOptions& options)
    : CritSearch(context, container, {"reduce", "block", "select"}, "select", graph_keywords, options),
      graph_keywords_(graph_keywords) {
    connect_boxes(true);
}

// Passes the current keyword list, so entries are checked against whatever set_graph_keywords last
// set.
CriteriaEntry CritSearchGraph::process_entry(const std::string& prefix, const std::string& text) {
    return process_graph_criteria_entry(lines(), prefix, text, graph_keywords_);
}

Value CritSearchGraph::read() const { return read_graph_criteria(lines()); }

// Updates both the list that process_entry checks against and the words the search box offers.
void CritSearchGraph::set_graph_keywords(const std::vector<std::string>& graph_keywords) {
    graph_keywords_ = graph_keywords;
    search_box()->set_keywords(graph_keywords);
}

CritSearchUncommonParams::CritSearchUncommonParams(const FormContext* context, QWidget* container,
                                                   const CritSearchOptions& options)
    : CritSearch(context, container, words_of(UNCOMMON_PARAMETERS), "", {}, options) {
    connect_boxes(true);
}

// The prefix is first reduced by reduced_parameter_type and must name an uncommon parameter;
// otherwise the prefix box is cleared and an error is shown, while the search text stays. Unlike
// the base handler, an empty search text is still processed.
void CritSearchUncommonParams::receive_combox_entry() {
    const std::string type = reduced_parameter_type(prefix_box()->text().toStdString());
    if (!is_uncommon_parameter(type)) {
        if (context()) {
            context()->show_error(QStringLiteral(
                "Please select a valid parameter type from the dropdown menu ('~h', '~h_init', '~h_frq', etc.). Hint: "
                "Additional leading tildes ('~') are inserted automatically to distinguish between multiple modulating "
                "parameters of the same type in the same belt. They do not change the function of the parameter."));
        }
        prefix_box()->clear();
        return;
    }
    const std::string text = search_box()->text().toStdString();
    search_box()->clear();
    // process_entry receives the reduced type, not the prefix as typed.
    apply(process_entry(type, text));
}

CriteriaEntry CritSearchUncommonParams::process_entry(const std::string& prefix, const std::string& text) {
    return process_uncommon_parameter_entry(lines(), prefix, text);
}

Value CritSearchUncommonParams::read() const { return read_uncommon_parameters(lines()); }

}  // namespace morphalyst::gui
