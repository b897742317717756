/*
 * Builds the editor as three frames: entry fields for a new instruction, the list of existing
 * instructions with add/load/delete buttons, and the comment line beside a save & close button.
 * Every edit works on working_copy_, which starts as the built-in instructions with the main
 * window's custom ones merged over them. "add" reads and checks the fields before inserting a
 * record, "load" copies a record back into the fields, and "delete" refuses built-in names. Only
 * save_and_close writes back to the main window: it keeps the non-built-in entries and then
 * refreshes the main window's keywords.
 */
#include "gui/windows/tracing_window.hpp"

#include "core/tracing/graph_instruction_table.hpp"
#include "gui/kit/better_button.hpp"
#include "gui/kit/button_array.hpp"
#include "gui/kit/grid_placement.hpp"
#include "gui/kit/kit_style.hpp"
#include "gui/windows/main_window.hpp"
#include "core/tracing/tracing_instruction_rules.hpp"

namespace morphalyst::gui {
namespace {

// Three frames, which the constructor fetches by index: 0 holds the new-instruction fields, 1 the
// existing list with its buttons, and 2 the comment line with save & close.
const std::vector<FrameRow>& GRAPH_TRACING_FRAMESTUFF() {
    static const std::vector<FrameRow> table{{"new graph tracing instructions:", 0, 0, 1, 1, true, {{0, 1}}, {{0, 1}}},
                                             {"existing instructions:", 0, 1, 1, 1, true, {{0, 1}}, {{0, 1}}},
                                             {"comment_buttons", 1, 0, 1, 2, false, {}, {}}};
    return table;
}

// Entry rows in display order. add_custom_instruction walks this table, so the texts reach
// read_tracing_fields in this order, each under its row key. "strategy" carries the choices
// offered by its dropdown.
const std::vector<EntryRow>& GRAPH_TRACING_ENTRYSTUFF() {
    static const std::vector<EntryRow> table{
        {"graph_name", "name:", "", 32},
        {"strategy", "strategy:", "", 32, {}, 1,
         std::vector<std::string>{"doublet", "chain", "ring", "star", "complete_graph", "slice", "propeller", "wheel",
                                  "hourglass", "mesh", "collection"}},
        {"component_clusters", "components:", "", 64, 2},
        {"n_atoms", "number of atoms:", "", 32},
        {"n_vertices", "number of vertices:", "", 32},
        {"set_overlaps", "number of shared atoms:", "", 32},
        {"dict_atom_degrees", "atom degrees (counted):", "", 32},
        {"dict_dendritic_ids", "dendritic atom IDs (counted):", "", 64, 2}};
    return table;
}

// Hint texts handed to SecondaryWindow. "component_clusters" has no entry here.
const HintTable& DICT_COMMENTS_GRAPH_TRACING() {
    static const HintTable table{
        {"graph_name", "Enter a name for the target graph."},
        {"strategy",
         "The strategy determines the general approach to tracing the desired graph. See the dropdown menu for valid "
         "options. See the Morphalyst manual for an explanation of the available strategies."},
        {"n_atoms", "Number of atoms in the target graph."},
        {"n_vertices",
         "Number of component clusters which combine to form the target graph. For example, the carbon skeleton of "
         "anthracene consists of three ring[6] components, so the entry should be '3' in that case."},
        {"set_overlaps",
         "Enter the number of atoms shared between two connected component clusters. When using the 'mesh' strategy, "
         "you may make multiple entries, separated by commas or spaces."},
        {"dict_atom_degrees",
         "Enter all degrees (coordination numbers) that an atom in the target graph may have, each followed by a colon "
         "and the number of atoms with that degree. Separate entries by a comma. For ethane, the entry would be '4: 2, "
         "1: 6', i.e. there are two (carbon) atoms with four neighbors each and six (hydrogen) atoms with only one "
         "neighbor."},
        {"dict_dendritic_ids",
         "You may enter the dendritic IDs of atoms, each followed by a colon and the number of atoms with that ID. The "
         "ID of an atom consists of the numbers of atoms in its 'coordination spheres'. For example, the dendritic ID "
         "of the carbon atoms in ethene is (3, 2), while the hydrogen atoms have ID (1, 2, 2). The entry for ethene "
         "should thus be '(3, 2): 2, (1, 2, 2): 4'. Omit this entry unless it is necessary to define the target "
         "graph."}};
    return table;
}

// Used by delete, which refuses such names, and by save_and_close, which leaves them out. An entry
// whose name matches a built-in is therefore never handed back, even when a custom record replaced
// it in the working copy.
bool is_builtin(const std::string& name) { return DICT_GRAPH_TRACING_INSTRUCTIONS().contains(name); }

// The map without one key (a Value map has no erase).
Value without_key(const Value& map, const std::string& name) {
    // Copies every entry except those with a text key equal to name, keeping their order. Non-text
    // keys are always kept, and an absent name yields an equal copy.
    Map kept;
    for (const auto& entry : map.as_map().entries) {
        if (!(entry.first.is_text() && entry.first.as_text() == name)) kept.entries.push_back(entry);
    }
    return Value(std::move(kept));
}

}  // namespace

GraphTracingInstructionWindow::GraphTracingInstructionWindow(MainWindow& main)
    : SecondaryWindow(main, "tracing", QStringLiteral("Custom Graph Tracing Instructions"), {840, 330}, {400, 40},
                      DICT_COMMENTS_GRAPH_TRACING()),
      working_copy_(builtin_graph_instructions_value()) {
    // Custom instructions follow the built-in ones (and replace one of the same name).
    if (main_.dict_graph_instructions.is_map()) {
        for (const auto& [name, record] : main_.dict_graph_instructions.as_map().entries) {
            working_copy_.insert_or_assign(name, record);
        }
    }
    // Row 0 and both columns stretch, so the two upper frames share extra space evenly as the
    // window grows.
    QGridLayout* grid = grid_of(this);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    frames_ = std::make_unique<FrameArray>(this, GRAPH_TRACING_FRAMESTUFF(), 4, 4);
    frames_->display();

    // The entry rows go into frame 0 in two columns. Each row key is later used to read a field
    // (add) or to fill it (load).
    fields_ = new EntryArray(&context_, frames_->frame(0), "graph_tracing", GRAPH_TRACING_ENTRYSTUFF(),
                             {.columns = 2, .placement = {0, 0, 1, 1, "new", Spacing(0), Spacing(0)}});

    QWidget* existing = frames_->frame(1);
    // Filled in working-copy order, so built-in names come before custom ones. load and delete map
    // a selected line back to its record by the line's text.
    instruction_list_ = new FramedListbox(&context_, existing, {"", "browse", false, 12, 32},
                                          {0, 0, 1, 2, "nsew", Spacing(4), Spacing(5)});
    instruction_list_->setFocusPolicy(Qt::NoFocus);
    for (const auto& entry : working_copy_.as_map().entries) {
        instruction_list_->add_line(QString::fromStdString(entry.first.as_text()));
    }
    // Three buttons in row 1 of frame 1, below the list. Each one calls back into this window.
    auto* buttons = new ButtonArray(&context_, existing,
                                    {{"", "add", [this] { add_custom_instruction(); }, 6},
                                     {"", "load", [this] { load_instruction_from_listbox(); }, 6},
                                     {"", "delete", [this] { delete_custom_instruction(); }, 6}},
                                    {.padx = 4, .pady = 4, .inner_padx = 2, .inner_pady = 4, .row = 1});
    paint_white(buttons);
    place_in_grid(existing, buttons, {1, 0, 1, 2, "nsew", Spacing(0), Spacing(0, 4)});

    QWidget* bottom = frames_->frame(2);
    // comment_line_ comes from SecondaryWindow. It is moved into frame 2 and sized to about four
    // lines by 65 characters, capped at 760 pixels wide.
    comment_line_->setParent(bottom);
    comment_line_->setMinimumHeight(lines_high(comment_line_, 4));
    comment_line_->setMinimumWidth(characters_wide(comment_line_, 65));
    comment_line_->setMaximumWidth(760);
    place_in_grid(bottom, comment_line_, {0, 0, 1, 1, "new", Spacing(2), Spacing(0)});
    grid_of(bottom)->setColumnStretch(0, 1);
    // Sits in column 1 next to the comment line. Column 0 has the stretch, so only the comment
    // line widens.
    new BetterButton(bottom, QStringLiteral("save &\nclose"), [this] { save_and_close(); }, {7, 0, 6},
                     {0, 1, 1, 1, "nsew", Spacing(5), Spacing(2, 6)});
}

// Collects the current text of every entry row in table order, then checks it in two stages:
// read_tracing_fields parses the texts, and check_new_instruction judges the parsed values against
// the working copy. An error from either stage is shown and leaves both the working copy and the
// list unchanged.
void GraphTracingInstructionWindow::add_custom_instruction() {
    std::vector<TracingField> texts;
    for (const EntryRow& row : GRAPH_TRACING_ENTRYSTUFF()) {
        texts.push_back({row.key, row.label, fields_->field(row.key)->text().toStdString()});
    }
    const TracingFieldsReading reading = read_tracing_fields(texts);
    if (!reading.error.empty()) {
        comment_line_->show_error(QString::fromStdString(reading.error));
        return;
    }
    const NewInstruction instruction = check_new_instruction(reading.values, working_copy_);
    if (!instruction.error.empty()) {
        comment_line_->show_error(QString::fromStdString(instruction.error));
        return;
    }
    // The working copy and the list are updated together. The main window sees nothing until save
    // & close.
    working_copy_.insert_or_assign(instruction.name, instruction.record);
    instruction_list_->add_line(QString::fromStdString(instruction.name));
    comment_line_->show_info(QStringLiteral(
        "Instruction accepted. It will be permanently integrated upon exiting this window via save & close."));
}

void GraphTracingInstructionWindow::load_instruction_from_listbox() {
    if (instruction_list_->count() == 0) return;
    const std::vector<int> selected = instruction_list_->selected_lines();
    const int line = selected.empty() ? 0 : selected.back();
    const std::string name = instruction_list_->item(line)->text().toStdString();
    const Value* record = working_copy_.find(name);
    Value values = record != nullptr && record->is_map() ? *record : Value::map({});
    // graph_name is added because the record is stored under its name rather than holding it.
    values.insert_or_assign("graph_name", name);
    fields_->fill(values);
    for (ImprovedCombobox* box : fields_->comboxes()) box->remove_popup();
}

void GraphTracingInstructionWindow::delete_custom_instruction() {
    if (instruction_list_->count() == 0) return;
    const std::vector<int> selected = instruction_list_->selected_lines();
    const int line = selected.empty() ? 0 : selected.front();
    const std::string name = instruction_list_->item(line)->text().toStdString();
    if (is_builtin(name)) {
        comment_line_->show_error(QStringLiteral("Only custom instructions can be deleted!"));
        return;
    }
    // The working copy and the list both drop the entry, so line indices and names stay in step.
    working_copy_ = without_key(working_copy_, name);
    instruction_list_->delete_line(line);
    comment_line_->show_info(QStringLiteral(
        "The deleted instruction will be permanently removed upon exiting this window via save & close."));
}

// The main window's map is replaced wholesale, not merged. refresh_keywords runs only after the
// replacement, so it sees the new set of custom names.
void GraphTracingInstructionWindow::save_and_close() {
    // The main window holds the custom instructions only; the built-in ones are always there.
    Map custom;
    for (const auto& entry : working_copy_.as_map().entries) {
        if (!is_builtin(entry.first.as_text())) custom.entries.push_back(entry);
    }
    main_.dict_graph_instructions = Value(std::move(custom));
    main_.refresh_keywords();
    close();
}

}  // namespace morphalyst::gui
