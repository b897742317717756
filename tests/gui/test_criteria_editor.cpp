/*
 * Tests the criteria rules first as plain functions and then through the four editors that use
 * them. Each process_*_entry call checks one typed entry against the current lines and returns a
 * CriteriaEntry holding edits and errors; entered applies those edits to a copy, so each step's
 * result feeds the next call. The read_* functions turn the finished lines into a Value that
 * set_setting can write into RunSettings. The editor tests drive a KitTestWindow by keystroke and
 * check the list lines, the comment line's error text, and that a rejected entry leaves the lines
 * as they were.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "core/models/model_catalogue.hpp"
#include "core/settings/settings_keys.hpp"
#include "core/base/text_forms.hpp"
#include "core/structures/covalent_radii.hpp"
#include "core/tracing/graph_instruction_table.hpp"
#include "core/tracing/graph_tracing_vocabulary.hpp"
#include "gui/kit/crit_search.hpp"
#include "core/settings/criteria_lines.hpp"
#include "kit_test_window.hpp"

namespace morphalyst::gui {
namespace {

// Keys for the two bounds, used both as prefixes and inside expected messages. The literal is
// split so the hex escape does not swallow the 'f' that follows, since 'f' is a hex digit.
const std::string F_MAX = "\xC2\xB0" "f_max";
const std::string F_MIN = "\xC2\xB0" "f_min";

// The graph tracing vocabulary. The graph entry checks and the graph editor both use it to resolve
// synonyms into their canonical instructions.
std::vector<std::string> graph_keywords() { return get_graph_tracing_keywords(DICT_GRAPH_TRACING_INSTRUCTIONS()); }

// Takes lines by value, so the caller's lines change only when it assigns the result.
CriteriaLines entered(CriteriaLines lines, const CriteriaEntry& entry) {
    apply_criteria_edits(lines, entry.edits);
    return lines;
}

// Types into a box and presses Return, as a user does.
void type_and_enter(ImprovedCombobox* box, const QString& text) {
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, text);
    // Closes the suggestion popup, so the Return that follows goes to the box itself rather than
    // choosing a suggestion.
    box->remove_popup();
    QTest::keyClick(box, Qt::Key_Return);
}

TEST(CriteriaLines, ModelCriteriaSortTermsByLogicAndKeepEachTermOnce) {
    // One entry holds three comma-separated terms. "-" turns a term into a "not" line, "!" into an
    // "and" line, and an unmarked term takes the chosen prefix "or".
    CriteriaLines lines = entered({}, process_model_criteria_entry({}, "or", "octahedron, -cube, !#rigid"));
    EXPECT_EQ(lines, (CriteriaLines{"or octahedron", "not cube", "and #rigid"}));
    // Entering octahedron again under "and" rewrites its existing line in place instead of adding
    // a second one.
    lines = entered(lines, process_model_criteria_entry(lines, "and", "octahedron"));
    EXPECT_EQ(lines, (CriteriaLines{"and octahedron", "not cube", "and #rigid"}));
    // The entry "4 x 6" for the upper bound ends up as a single line holding 6.
    lines = entered(lines, process_model_criteria_entry(lines, F_MAX, "4 x 6"));
    EXPECT_EQ(lines, (CriteriaLines{"and octahedron", "not cube", "and #rigid", F_MAX + " 6"}));
    // A rejected entry carries no edits, so applying it would leave the lines as they are.
    const CriteriaEntry bad = process_model_criteria_entry(lines, F_MAX, "x");
    EXPECT_TRUE(bad.edits.empty());
    EXPECT_EQ(bad.errors, (std::vector<std::string>{"'x' is not a valid entry for '" + F_MAX + "'!"}));
    EXPECT_EQ(process_model_criteria_entry(lines, "maybe", "cube").errors,
              (std::vector<std::string>{"Please select a valid keyword from the dropdown menu ('and', 'or', 'not', '" +
                                        F_MIN + "' or '" + F_MAX + "')."}));
    // with_logic swaps the logic word of a term line but leaves a bound line as it is.
    EXPECT_EQ(with_logic("and octahedron", "not"), "not octahedron");
    EXPECT_EQ(with_logic(F_MAX + " 6", "not"), F_MAX + " 6");
    // Terms are grouped under and/or/not, and an empty group still appears. The bound is read as a
    // number, not as text.
    EXPECT_EQ(literal_text(read_model_criteria(lines)),
              "{'model_criteria': {'and': ['octahedron', '#rigid'], 'or': [], 'not': ['cube']}, '" + F_MAX + "': 6}");
}

TEST(CriteriaLines, AtomRadiiAreNamedAsElementsAndRounded) {
    // Names are normalised: element symbols take their usual capitalisation with digits kept, and
    // the "*" group names take fixed forms.
    const std::pair<const char*, const char*> names[] = {
        {"na1", "Na1"}, {"CL", "Cl"}, {"*tm", "*TM"}, {"*re", "*RE"}, {"*gr10", "*Gr10"}, {"*ln", "*Ln"}, {"*", "*"}};
    for (const auto& [typed, shown] : names) EXPECT_EQ(normalise_atom_name(typed), shown) << typed;
    CriteriaLines lines = entered({}, process_atom_radius_entry({}, "na1", "1.2"));
    lines = entered(lines, process_atom_radius_entry(lines, "*tm", "1.5"));
    lines = entered(lines, process_atom_radius_entry(lines, "O", "1/3"));
    // "NA1" normalises to Na1, so it replaces the first line's value rather than adding a line.
    // Earlier, "1/3" was stored rounded to five decimals as 0.33333.
    lines = entered(lines, process_atom_radius_entry(lines, "NA1", "1.25"));
    EXPECT_EQ(lines, (CriteriaLines{"Na1 1.25", "*TM 1.5", "O 0.33333"}));
    EXPECT_EQ(process_atom_radius_entry(lines, "Fe", "big").errors,
              (std::vector<std::string>{"'big' is not a valid radius for Fe!"}));
    // An atom name that contains a space is rejected.
    EXPECT_FALSE(process_atom_radius_entry(lines, "Fe 2", "1").errors.empty());
    const Value radii = read_atomic_radii(lines).at("dict_atomic_radii");
    EXPECT_EQ(radii.at("Na1"), Value(1.25));
    EXPECT_EQ(radii.at("O"), Value(0.33333));
    // The default table first, in its order; names it lacks after it.
    EXPECT_EQ(radii.as_map().entries.front().first, Value(get_covalent_radii_list().front().first));
    RunSettings settings = DICT_INPUT_DEFAULT();
    set_setting(settings, "dict_atomic_radii", radii);
    // *TM is absent from the default table, so set_setting places it last.
    EXPECT_EQ(settings.dict_atomic_radii.back(), (std::pair<std::string, double>{"*TM", 1.5}));
}

TEST(CriteriaLines, GraphInstructionsAreCheckedAndSynonymsFollowed) {
    const auto keywords = graph_keywords();
    // In each case exactly one of line and error is set. The loop below uses that to decide which
    // side to check.
    struct Case {
        const char* prefix;
        const char* text;
        const char* line;   // the line added, or nullptr
        const char* error;  // the message, or nullptr
    };
    // These cases show lowercasing (Flower to flower), synonyms (claw to star[3], dodecahedron to
    // truncated_trapezohedron[5], $fuller to fullerenes), bracket range checks, and that a near
    // miss such as "pinwhee" gets pinwheel's own message.
    const Case cases[] = {
        {"select", "ring[6]", "select ring[6]", nullptr},
        {"block", "Flower[5-6]", "block flower[5-6]", nullptr},
        {"select", "claw", "select star[3]", nullptr},
        {"reduce", "dodecahedron", "reduce truncated_trapezohedron[5]", nullptr},
        {"select", "$fuller", "select fullerenes", nullptr},
        {"select", "ring[2]", nullptr, "Generic tracing instructions of type 'ring' require one integer >= 3 in square brackets."},
        {"select", "flower[5]", nullptr,
         "Generic tracing instructions of type 'flower' require two integers in square brackets separated by '-'. The "
         "first integer >= 3 equals the degree of rotational symmetry of the traced graph, while the second integer >= "
         "4 gives the size of the outer rings."},
        {"select", "foo[3]", nullptr, "Did not recognize tracing instruction 'foo[3]'."},
        {"select", "ring[x]", nullptr, "Did not recognize tracing instruction 'ring[x]'."},
        {"select", "qqqq", nullptr, "Did not recognize tracing instruction 'qqqq'."},
        {"select", ">>", nullptr, "Did not recognize tracing instruction '>>'."},
        {"select", "pinwhee", nullptr,
         "Generic tracing instructions of type 'pinwheel' require two integers in square brackets separated by '-'. "
         "The first integer >= 2 equals the degree of rotational symmetry of the traced graph, while the second "
         "integer >= 3 gives the size of the outer rings."},
        {"keep", "ring[6]", nullptr, "Please select a valid keyword from the dropdown menu ('select', 'reduce' or 'block')."},
    };
    for (const Case& c : cases) {
        const CriteriaEntry entry = process_graph_criteria_entry({}, c.prefix, c.text, keywords);
        if (c.line) {
            ASSERT_EQ(entry.edits.size(), 1u) << c.text;
            EXPECT_EQ(entry.edits[0].line, c.line);
            EXPECT_TRUE(entry.errors.empty()) << c.text;
        } else {
            EXPECT_TRUE(entry.edits.empty()) << c.text;
            EXPECT_EQ(entry.errors, std::vector<std::string>{c.error}) << c.text;
        }
    }
    // An instruction occurs once, whatever its key.
    CriteriaLines lines = entered({}, process_graph_criteria_entry({}, "select", "claw", keywords));
    lines = entered(lines, process_graph_criteria_entry(lines, "block", "star[3]", keywords));
    lines = entered(lines, process_graph_criteria_entry(lines, "reduce", "dodecahedron", keywords));
    lines = entered(lines, process_graph_criteria_entry(lines, "select", "pentagonal_dodecahedron", keywords));
    // Traced: claw adds "select star[3]", and "block star[3]" then replaces that line in place.
    // Both dodecahedron names resolve to truncated_trapezohedron[5], so the later "select" entry
    // replaces the "reduce" line.
    EXPECT_EQ(lines, (CriteriaLines{"block star[3]", "select truncated_trapezohedron[5]"}));
    // The "reduce" key is kept even though its list is empty.
    EXPECT_EQ(literal_text(read_graph_criteria(lines)),
              "{'dict_graph_tracing_keys': {'reduce': [], 'block': ['star[3]'], 'select': ['truncated_trapezohedron[5]']}}");
}

TEST(CriteriaLines, UncommonParametersStackModulationsAndReplaceFactors) {
    // Extra tildes reduce to a single one, while a ">" type is left unchanged.
    EXPECT_EQ(reduced_parameter_type("~~~h"), "~h");
    EXPECT_EQ(reduced_parameter_type(">h"), ">h");
    EXPECT_TRUE(is_uncommon_parameter("~phi_off"));
    EXPECT_FALSE(is_uncommon_parameter("h"));
    CriteriaLines lines;
    // Entering the same "~h" type again adds a tilde to the key each time, giving ~h, ~~h and
    // ~~~h, so modulations stack.
    for (const char* name : {"~h1", "~h2", "~h3"}) lines = entered(lines, process_uncommon_parameter_entry(lines, "~h", name));
    lines = entered(lines, process_uncommon_parameter_entry(lines, ">h", ">h1"));
    lines = entered(lines, process_uncommon_parameter_entry(lines, ">h_factor", "1/3"));
    // A second ">h" entry replaces the first in its original place, ahead of the factor line that
    // was entered after it.
    lines = entered(lines, process_uncommon_parameter_entry(lines, ">h", ">h2"));
    // The initial value is kept as the typed expression text, not evaluated.
    lines = entered(lines, process_uncommon_parameter_entry(lines, "~h_init", "0.1 + 0.1"));
    EXPECT_EQ(lines, (CriteriaLines{"~h ~h1", "~~h ~h2", "~~~h ~h3", ">h >h2", ">h_factor 1/3", "~h_init 0.1 + 0.1"}));
    EXPECT_EQ(process_uncommon_parameter_entry(lines, "~h", "pi").errors,
              (std::vector<std::string>{"Entry invalid for ~h!"}));
    EXPECT_EQ(process_uncommon_parameter_entry(lines, "~h_frq", "").errors,
              (std::vector<std::string>{"Entry invalid for ~h_frq!"}));
    // Values are read back as text under their stacked keys.
    const Value read = read_uncommon_parameters(lines);
    EXPECT_EQ(read.at("~~h"), Value("~h2"));
    EXPECT_EQ(read.at("~h_init"), Value("0.1 + 0.1"));
}

TEST(CriteriaEditor, ModelCriteriaAddRejectSwitchLogicAndDelete) {
    KitTestWindow window;
    const ModelCatalogue catalogue;
    CritSearchModels editor(window.form(), window.body, catalogue.model_keywords,
                            {"main_crit_models", 7, Spacing(5, 1), 7, 27});
    window.show();
    // A fresh models editor starts with the prefix "or".
    EXPECT_EQ(editor.prefix_box()->text(), "or");
    type_and_enter(editor.search_box(), "octahedron, -cube, !#rigid");
    EXPECT_EQ(editor.lines(), (CriteriaLines{"or octahedron", "not cube", "and #rigid"}));
    // An accepted entry clears the search box, ready for the next one.
    EXPECT_EQ(editor.search_box()->text(), "");

    // Choosing a suggestion enters it as well.
    editor.search_box()->setFocus();
    // Typing part of a name opens the suggestion popup. Down followed by Return enters the chosen
    // suggestion at once, without a Return in the box.
    QTest::keyClicks(editor.search_box(), "$trigonal_prism[-6m");
    ASSERT_TRUE(editor.search_box()->popup_visible());
    QTest::keyClick(editor.search_box()->popup(), Qt::Key_Down);
    QTest::keyClick(editor.search_box()->popup(), Qt::Key_Return);
    EXPECT_EQ(editor.lines().back(), "or trigonal_prism[-6m2]");

    editor.prefix_box()->setText(QString::fromStdString(F_MAX));
    type_and_enter(editor.search_box(), "many");
    EXPECT_EQ(window.comment_line->text().toStdString(), "'many' is not a valid entry for '" + F_MAX + "'!");
    EXPECT_TRUE(window.comment_line->is_error());
    // The rejected bound leaves the four existing lines as they were. The "6" that follows is
    // accepted and becomes the fifth line.
    EXPECT_EQ(editor.lines().size(), 4u);
    type_and_enter(editor.search_box(), "6");

    // "!", "o" and "-" in the list switch the logic of the selected lines.
    editor.list()->select_line(1);
    editor.list()->select_line(4);
    editor.list()->setFocus();
    QTest::keyClicks(editor.list(), "!");
    EXPECT_EQ(editor.lines()[1], "and cube");
    EXPECT_EQ(editor.lines()[4], F_MAX + " 6");
    const Value read = editor.read();
    EXPECT_EQ(literal_text(read.at("model_criteria").at("and")), "['cube', '#rigid']");
    EXPECT_EQ(read.at(F_MAX), Value(6));
    RunSettings settings = DICT_INPUT_DEFAULT();
    for (const auto& [key, value] : read.as_map().entries) set_setting(settings, key.as_text(), value);
    // Applying each read key to the defaults sets f_max to 6. The not list is now empty because
    // cube moved to "and".
    EXPECT_EQ(settings.f_max, 6);
    EXPECT_EQ(settings.model_criteria.not_list(), std::vector<std::string>{});

    // Backspace deletes the lines that are still selected, 1 and 4.
    QTest::keyClick(editor.list(), Qt::Key_Backspace);
    EXPECT_EQ(editor.lines(), (CriteriaLines{"or octahedron", "and #rigid", "or trigonal_prism[-6m2]"}));

    editor.prefix_box()->setText("nor");
    type_and_enter(editor.search_box(), "cube");
    EXPECT_TRUE(window.comment_line->text().startsWith("Please select a valid keyword"));
    // The unknown keyword "nor" is rejected, and the three lines stay.
    EXPECT_EQ(editor.lines().size(), 3u);
}

TEST(CriteriaEditor, AtomRadiiAddRejectAndDelete) {
    KitTestWindow window;
    CritSearchAtomRadii editor(window.form(), window.body, {"main_crit_atom_radii", 7, Spacing(5, 1), 7, 18});
    window.show();
    editor.prefix_box()->setText("na1");
    type_and_enter(editor.search_box(), "1.2");
    editor.prefix_box()->setText("*tm");
    // "3/2" is evaluated and stored as 1.5, and "*tm" is normalised to "*TM".
    type_and_enter(editor.search_box(), "3/2");
    EXPECT_EQ(editor.lines(), (CriteriaLines{"Na1 1.2", "*TM 1.5"}));
    editor.prefix_box()->setText("na1");
    // Entering Na1 again replaces its radius in place.
    type_and_enter(editor.search_box(), "1.3");
    EXPECT_EQ(editor.lines(), (CriteriaLines{"Na1 1.3", "*TM 1.5"}));

    editor.prefix_box()->setText("Fe");
    type_and_enter(editor.search_box(), "1.2 nm");
    EXPECT_EQ(window.comment_line->text(), "'1.2 nm' is not a valid radius for Fe!");
    EXPECT_EQ(editor.lines().size(), 2u);
    // Without an atom name nothing happens.
    editor.prefix_box()->clear();
    type_and_enter(editor.search_box(), "1.0");
    EXPECT_EQ(editor.lines().size(), 2u);

    // Here this removes the *TM line, leaving only Na1, whose value reads back as 1.3.
    editor.list()->delete_search_terms();
    EXPECT_EQ(editor.lines(), (CriteriaLines{"Na1 1.3"}));
    EXPECT_EQ(editor.read().at("dict_atomic_radii").at("Na1"), Value(1.3));
}

TEST(CriteriaEditor, GraphCriteriaAddRejectAndEditBack) {
    KitTestWindow window;
    CritSearchGraph editor(window.form(), window.body, graph_keywords(), {"main_crit_graph", 7, Spacing(5, 1), 7, 27});
    window.show();
    // A fresh graph editor starts with the prefix "select".
    EXPECT_EQ(editor.prefix_box()->text(), "select");
    type_and_enter(editor.search_box(), "claw");
    EXPECT_EQ(editor.lines(), (CriteriaLines{"select star[3]"}));
    type_and_enter(editor.search_box(), "ring[2]");
    EXPECT_EQ(window.comment_line->text(),
              "Generic tracing instructions of type 'ring' require one integer >= 3 in square brackets.");
    EXPECT_TRUE(window.comment_line->is_error());
    EXPECT_EQ(editor.lines().size(), 1u);

    // Choosing "ring[?]" waits for the number; typing it and Return enters it.
    editor.search_box()->setFocus();
    // Choosing the placeholder suggestion adds no line. The box waits for the number, and typing
    // it and pressing Return enters "ring[6]".
    editor.search_box()->emit_selection(QString("ring[?]"));
    EXPECT_EQ(editor.lines().size(), 1u);
    QTest::keyClicks(editor.search_box(), "6");
    QTest::keyClick(editor.search_box(), Qt::Key_Return);
    EXPECT_EQ(editor.lines(), (CriteriaLines{"select star[3]", "select ring[6]"}));

    // Edit takes the selected line back into the boxes.
    editor.list()->select_line(0);
    // Moves the selected line's prefix and text back into the boxes and removes the line from the
    // list.
    editor.edit_entry();
    EXPECT_EQ(editor.prefix_box()->text(), "select");
    EXPECT_EQ(editor.search_box()->text(), "star[3]");
    EXPECT_EQ(editor.lines(), (CriteriaLines{"select ring[6]"}));
    editor.edit_entry();  // a single line needs no selection
    EXPECT_EQ(editor.search_box()->text(), "ring[6]");
    EXPECT_TRUE(editor.lines().empty());
    editor.edit_entry();  // nothing left: nothing happens
    EXPECT_EQ(editor.search_box()->text(), "ring[6]");
}

TEST(CriteriaEditor, UncommonParametersAddRejectAndDelete) {
    KitTestWindow window;
    CritSearchUncommonParams editor(window.form(), window.body, {"custom_crit", 7, Spacing(5, 1), 9, 18});
    window.show();
    // The same "~h" type entered three times gives three stacked keys, as in the rule test above.
    editor.prefix_box()->setText("~h");
    for (const char* name : {"~h1", "~h2", "~h3"}) type_and_enter(editor.search_box(), name);
    EXPECT_EQ(editor.lines(), (CriteriaLines{"~h ~h1", "~~h ~h2", "~~~h ~h3"}));

    editor.prefix_box()->setText("~~~w_frq");  // extra tildes are dropped
    type_and_enter(editor.search_box(), "3");
    EXPECT_EQ(editor.lines().back(), "~w_frq 3");
    // A non-number frequency is rejected with a message naming the reduced type.
    type_and_enter(editor.search_box(), "x");
    EXPECT_EQ(window.comment_line->text(), "Entry invalid for ~w_frq!");

    editor.prefix_box()->setText("height");
    type_and_enter(editor.search_box(), "h1");
    EXPECT_TRUE(window.comment_line->text().startsWith("Please select a valid parameter type"));
    // An unknown parameter type is rejected, and the prefix box is cleared. The four lines stay.
    EXPECT_EQ(editor.prefix_box()->text(), "");
    EXPECT_EQ(editor.lines().size(), 4u);

    editor.list()->select_line(0);
    editor.list()->select_line(2);
    editor.list()->setFocus();
    QTest::keyClick(editor.list(), Qt::Key_Backspace);
    EXPECT_EQ(editor.lines(), (CriteriaLines{"~~h ~h2", "~w_frq 3"}));
    // Values are read as text, so the frequency appears as '3' rather than 3.
    EXPECT_EQ(literal_text(editor.read()), "{'~~h': '~h2', '~w_frq': '3'}");
}

}  // namespace
}  // namespace morphalyst::gui
