// The graph tracing instruction editor: the checks of a new instruction with their messages,
// and the editor as a user works it, down to selecting with a custom ring in a run.

#include <gtest/gtest.h>

#include "core/tracing/graph_instruction_table.hpp"
#include "gui/windows/config_window.hpp"
#include "core/tracing/tracing_instruction_rules.hpp"
#include "gui/windows/tracing_window.hpp"
#include "editor_helpers.hpp"
#include "main_window_fixture.hpp"

using namespace morphalyst;
using namespace morphalyst::gui;
using namespace morphalyst::gui::testing;

namespace {

// The editor's fields as typed: name, strategy, components, atoms, vertices, shared atoms,
// atom degrees, dendritic IDs.
struct Typed {
    std::string name, strategy, components, atoms = {}, vertices = {}, overlaps = {}, degrees = {}, dendritic = {};
};

// Pairs each typed string with its field key and label, and passes them through
// read_tracing_fields. Text that cannot be parsed, such as "six" for the atom count, comes back as
// an error here, before any rule is checked.
TracingFieldsReading read(const Typed& t) {
    return read_tracing_fields({{"graph_name", "name:", t.name},
                                {"strategy", "strategy:", t.strategy},
                                {"component_clusters", "components:", t.components},
                                {"n_atoms", "number of atoms:", t.atoms},
                                {"n_vertices", "number of vertices:", t.vertices},
                                {"set_overlaps", "number of shared atoms:", t.overlaps},
                                {"dict_atom_degrees", "atom degrees (counted):", t.degrees},
                                {"dict_dendritic_ids", "dendritic atom IDs (counted):", t.dendritic}});
}

// Reading must succeed, so every refusal in the table below comes from check_new_instruction and
// not from parsing. The built-in instructions are passed as the existing set, which is why a new
// name like "bond" counts as already taken.
NewInstruction check(const Typed& t) {
    const TracingFieldsReading fields = read(t);
    EXPECT_EQ(fields.error, "");
    return check_new_instruction(fields.values, builtin_graph_instructions_value());
}

// Reaches the editor the way a user does, through Settings and then the "graph tracing" button. It
// returns null if either window fails to appear, so callers must assert on the result before using
// it.
GraphTracingInstructionWindow* open_editor(MainWindow& main) {
    press(&main, "Settings");
    auto* settings = open_window<ConfigWindow>(main, "config");
    if (settings == nullptr) return nullptr;
    press(settings, "graph tracing");
    return open_window<GraphTracingInstructionWindow>(main, "tracing");
}

// Every field is cleared first, so text left by an earlier entry or by "load" cannot survive in a
// key that the list leaves out. Only the listed keys are then typed.
void type_fields(GraphTracingInstructionWindow* editor, const std::vector<std::pair<const char*, QString>>& typed) {
    for (EntryField* field : editor->fields()->fields()) field->clear();
    for (const auto& [key, text] : typed) type_into(editor->fields()->field(key), text);
}

}  // namespace

// Each case is valid except in one respect, so exactly one rule fires and the exact message is
// compared.
TEST(TracingInstructionRules, RefusalsInOrder) {
    const std::string superfluous =
        "You gave information on the number of shared atoms, atom degrees, or dendritic atom IDs, which are meaningless "
        "or at least superfluous without any components! Please recconsider.";
    const std::vector<std::pair<Typed, std::string>> cases{
        {{"", "ring", "bond", "6", "6"}, "Please enter a name for this graph tracing instruction!"},
        {{"$>", "ring", "bond", "6", "6"}, "Please enter a name for this graph tracing instruction!"},
        {{"bond", "ring", "bond", "6", "6"}, "This name is already taken!"},
        {{"my_ring", "circle", "bond", "6", "6"},
         "The strategy you entered is invalid! Valid strategies include 'doublet', 'chain', 'ring', 'star', "
         "'complete_graph', 'slice', 'propeller', 'wheel', 'hourglass', 'mesh', 'collection'."},
        {{"my_ring", "ring", "", "6", "6", "2"}, superfluous},
        {{"my_ring", "ring", "", "6", "6", "", "2: 6"}, superfluous},
        {{"my_set", "collection", "bond"}, "A collection must consist of two or more (pseudo-)components!"},
        {{"my_ring", "ring", "bond, bond, ring[6]", "6", "6"},
         "There can be no more than two components per set of instructions! However, multiple instruction sets can be "
         "hierarchically combined to achieve the intended goal. For example, to construct a chain of three different "
         "components, create a doublet of component 1 and 2, then combines that one with component 3."},
        {{"my_ring", "ring", "bond", "", "6"}, "You must make an entry for the number of atoms in the target graph!"},
        {{"my_ring", "ring", "bond", "6", "1"}, "The number of vertices must be greater than 1!"},
        {{"my_chain", "chain", "bond", "4", "3"},
         "The number of components must be at least 4 for the 'chain' strategy! You might want to use the 'star' "
         "strategy instead."},
        {{"my_glass", "hourglass", "bond", "7", "6"},
         "The number of components must be at least 7 for the 'hourglass' strategy! You might want to use the "
         "'propeller' strategy instead."},
        {{"my_ring", "ring", "ring[6], bond", "12", "5"},
         "A ring of two different components must have an even number of members (component clusters)!"},
        {{"my_propeller", "propeller", "bond", "7", "6"},
         "A propeller graph must have an odd number of component clusters (at least 5)!"},
        {{"loop", "ring", "loop", "6", "6"}, "The graph tracing instruction 'loop' is built from itself through its components."},
    };
    // The messages repeat across cases, so on failure the case is identified by its name and
    // strategy.
    for (const auto& [typed, message] : cases) EXPECT_EQ(check(typed).error, message) << typed.name << " " << typed.strategy;
    // A non-numeric count fails during reading. It cannot go through check(), which expects an
    // empty read error.
    EXPECT_EQ(read({"x", "ring", "bond", "six"}).error, "Entry for number of atoms is invalid!");
}

TEST(TracingInstructionRules, AcceptedInstructionsAreCompletedAsStored) {
    // A single component "bond" is completed to the pair (bond, bond), and the counts are stored
    // as integers.
    NewInstruction ring = check({"my_ring", "ring", "bond", "6", "6"});
    EXPECT_EQ(ring.error, "");
    EXPECT_EQ(ring.record, Value::map({{"strategy", "ring"},
                                       {"component_clusters", Value::tuple({"bond", "bond"})},
                                       {"n_atoms", 6},
                                       {"n_vertices", 6}}));
    // A "ring" of only two vertices is stored under the "doublet" strategy.
    EXPECT_EQ(check({"pair", "ring", "bond", "4", "2"}).record.at("strategy"), Value("doublet"));
    // A collection keeps its three components as typed, and its typed atom and vertex counts are
    // left out of the record.
    const NewInstruction set = check({"my_set", "collection", "bond, ring[6], star[3]", "9", "3"});
    EXPECT_EQ(set.error, "");
    EXPECT_EQ(set.record, Value::map({{"strategy", "collection"},
                                      {"component_clusters", Value::tuple({"bond", "ring[6]", "star[3]"})}}));
    // For a mesh, n_atoms is omitted even though 10 was typed. The degree entries "3: 2, 2: 4"
    // keep their keys 3 and 2, but each count is stored as 0.
    const NewInstruction mesh = check({"my_mesh", "mesh", "ring[6]", "10", "2", "2", "3: 2, 2: 4"});
    EXPECT_EQ(mesh.error, "");
    EXPECT_FALSE(mesh.record.contains("n_atoms"));
    EXPECT_EQ(mesh.record.at("dict_atom_degrees"), Value::map({{3, 0}, {2, 0}}));
    // The leading "$" is removed from the stored name.
    EXPECT_EQ(check({"$ring6", "ring", "bond", "6", "6", "2, 2"}).name, "ring6");
    // The typed overlaps "2, 2" are stored as a set, so the duplicate collapses into {2}.
    EXPECT_EQ(check({"ring6", "ring", "bond", "6", "6", "2, 2"}).record.at("set_overlaps"), Value::set({2}));
    // Dendritic IDs may separate their numbers by commas, as "load" shows them.
    const NewInstruction ethene = check({"my_ethene", "doublet", "star[3]", "6", "2", "", "", "(3, 2): 2, (1, 2, 2): 4"});
    EXPECT_EQ(ethene.error, "");
    // Each parenthesised key becomes a tuple: "(3, 2): 2" is stored as tuple(3, 2) mapped to 2.
    EXPECT_EQ(ethene.record.at("dict_dendritic_ids"),
              Value::map({{Value::tuple({3, 2}), 2}, {Value::tuple({1, 2, 2}), 4}}));
}

TEST(GraphTracingInstructionWindow, CustomRingIsAddedSavedAndSelectsInARun) {
    MainWindowFixture f;
    GraphTracingInstructionWindow* editor = open_editor(*f.window);
    ASSERT_NE(editor, nullptr);
    const int builtin = editor->instruction_list()->count();
    EXPECT_EQ(builtin, static_cast<int>(DICT_GRAPH_TRACING_INSTRUCTIONS().size()));
    // Six bonds sharing one atom each: a six-membered ring.
    type_fields(editor, {{"graph_name", "my_ring"}, {"strategy", "ring"}, {"component_clusters", "bond"},
                         {"n_atoms", "6"}, {"n_vertices", "6"}, {"set_overlaps", "1"}});
    // An accepted instruction is appended to the list. It stays only in the editor until "save &
    // close".
    press(editor, "add");
    EXPECT_EQ(comment_of(editor),
              "Instruction accepted. It will be permanently integrated upon exiting this window via save & close.");
    EXPECT_EQ(editor->instruction_list()->line_texts().back(), "my_ring");
    // A second add with the same name is refused and adds no line, so the count stays at builtin +
    // 1.
    press(editor, "add");
    EXPECT_EQ(comment_of(editor), "This name is already taken!");
    EXPECT_EQ(editor->instruction_list()->count(), builtin + 1);

    // Built-in instructions can be loaded but not deleted.
    f.select(editor->instruction_list(), 0);
    // Row 0 is built-in, so deletion is refused and the comment is shown in error style.
    press(editor, "delete");
    EXPECT_EQ(comment_of(editor), "Only custom instructions can be deleted!");
    EXPECT_TRUE(editor->comment_line()->is_error());
    // Loading fills the fields from the stored record. That is why the components read "bond,
    // bond", the completed pair, rather than the typed "bond".
    f.select(editor->instruction_list(), builtin);
    press(editor, "load");
    EXPECT_EQ(editor->fields()->field("graph_name")->text(), "my_ring");
    EXPECT_EQ(editor->fields()->field("component_clusters")->text(), "bond, bond");
    EXPECT_EQ(editor->fields()->field("n_vertices")->text(), "6");

    // A five-membered ring is added as a second custom instruction, later used to show a ring that
    // matches nothing in benzene.
    type_fields(editor, {{"graph_name", "my_ring5"}, {"strategy", "ring"}, {"component_clusters", "bond"},
                         {"n_atoms", "5"}, {"n_vertices", "5"}, {"set_overlaps", "1"}});
    press(editor, "add");
    EXPECT_FALSE(editor->comment_line()->is_error()) << comment_of(editor);

    // The button's caption contains a line break, and press matches it exactly. processEvents lets
    // the close take effect before the window is looked up again.
    press(editor, "save &\nclose");
    QApplication::processEvents();
    EXPECT_EQ(open_window<GraphTracingInstructionWindow>(*f.window, "tracing"), nullptr);
    // Saving hands the instruction to the main window's table and to the graph criterion's search
    // keywords.
    EXPECT_TRUE(f.window->dict_graph_instructions.contains("my_ring"));
    EXPECT_TRUE(f.window->graphcrit()->search_box()->keywords().contains("my_ring"));

    // Selecting with it in the main window traces benzene's carbon ring (molecules of C).
    enter_criterion(f.window->graphcrit(), "select", "my_ring");
    // Carbon is the central atom, and only molecules are built, so the graph criterion alone
    // decides what is selected.
    type_into(f.window->atom_entries()->field("central_atom_criteria"), "C");
    f.window->fit_targets()->box("create_molecules")->setChecked(true);
    f.window->fit_targets()->box("fit_ligands")->setChecked(false);
    EXPECT_EQ(f.lines(f.window->graphcrit()->list()), std::vector<std::string>{"select my_ring"});
    // Benzene's six-carbon ring matches the six-membered ring, giving one arrangement, Mol_C6.
    ASSERT_TRUE(f.load({"benzene_Pbca.cif"}));
    ASSERT_TRUE(f.preview());
    EXPECT_EQ(f.lines(f.window->arrangement_list()), std::vector<std::string>{"Mol_C6 (benzene_Pbca.cif)"}) << f.message();
    // A five-membered ring selects nothing there.
    f.window->graphcrit()->list()->clear();
    // The criterion list is cleared first, so only the five-membered ring is applied.
    enter_criterion(f.window->graphcrit(), "select", "my_ring5");
    f.preview();
    EXPECT_TRUE(f.lines(f.window->arrangement_list()).empty());

    // Kept over a restart; deleting it in the editor and saving removes it again.
    f.window->close();
    // Closing the main window writes the custom instructions to tracing_instructions.cfg, where
    // each record is followed by ";".
    EXPECT_NE(f.read("tracing_instructions.cfg").find("my_ring;"), std::string::npos);
    // A new main window on the same folder reads the file back, which shows that the instruction
    // survives a restart.
    f.window = std::make_unique<MainWindow>(f.folder.path());
    editor = open_editor(*f.window);
    ASSERT_NE(editor, nullptr);
    // The row is looked up by name, because its index after reloading is not fixed.
    f.select(editor->instruction_list(), f.find_line(editor->instruction_list(), "my_ring"));
    press(editor, "delete");
    EXPECT_EQ(comment_of(editor),
              "The deleted instruction will be permanently removed upon exiting this window via save & close.");
    const auto names = editor->instruction_list()->line_texts();
    EXPECT_EQ(std::count(names.begin(), names.end(), "my_ring"), 0);
    // After the deletion, my_ring5 moves up and becomes the last custom line.
    EXPECT_EQ(names.back(), "my_ring5");
    press(editor, "save &\nclose");
    QApplication::processEvents();
    EXPECT_FALSE(f.window->dict_graph_instructions.contains("my_ring"));
    EXPECT_FALSE(f.window->graphcrit()->search_box()->keywords().contains("my_ring"));
}

TEST(GraphTracingInstructionWindow, ClosingByTheFrameDiscardsWhatWasAdded) {
    MainWindowFixture f;
    GraphTracingInstructionWindow* editor = open_editor(*f.window);
    ASSERT_NE(editor, nullptr);
    // "six" makes the first add fail during reading. The other fields stay as typed, so retyping
    // just the atom count makes the second add succeed.
    type_fields(editor, {{"graph_name", "my_ring"}, {"strategy", "ring"}, {"component_clusters", "bond"},
                         {"n_atoms", "six"}, {"n_vertices", "6"}});
    press(editor, "add");
    EXPECT_EQ(comment_of(editor), "Entry for number of atoms is invalid!");
    type_into(editor->fields()->field("n_atoms"), "6");
    press(editor, "add");
    EXPECT_FALSE(editor->comment_line()->is_error());
    // Closing through the frame, not "save & close", drops the accepted instruction. It is neither
    // in the main window's table nor in the list when the editor is opened again.
    editor->close();
    QApplication::processEvents();
    EXPECT_FALSE(f.window->dict_graph_instructions.contains("my_ring"));
    editor = open_editor(*f.window);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(f.find_line(editor->instruction_list(), "my_ring"), -1);
}
