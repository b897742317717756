// The main window's decisions around a run that need no widgets: entries into settings,
// grey levels of the results, result line texts, closing messages.

#include <gtest/gtest.h>

#include "core/settings/settings_keys.hpp"
#include "gui/windows/result_lines.hpp"
#include "gui/windows/run_flow.hpp"
#include "viewer_fixtures.hpp"

using namespace morphalyst;
using namespace morphalyst::gui;

namespace {

// Scans the radius pairs for one element and returns -1.0 when it is absent, which the test uses
// to show that a wildcard key was not stored.
double radius_of(const RunSettings& settings, const std::string& name) {
    for (const auto& [element, radius] : settings.dict_atomic_radii) {
        if (element == name) return radius;
    }
    return -1.0;
}

}  // namespace

TEST(RunFlow, AtomCriteriaFromTypedItems) {
    const CriteriaRecord criteria = atom_criteria_from_items({"!na1", "-O", "*tm"});
    // "!" puts an item in the and list, "-" in the not list, and an item with neither goes to the
    // or list; the name is recased, so "!na1" becomes "Na1" and "*tm" becomes "*TM".
    EXPECT_EQ(criteria.and_list(), std::vector<std::string>{"Na1"});
    EXPECT_EQ(criteria.or_list(), std::vector<std::string>{"*TM"});
    EXPECT_EQ(criteria.not_list(), std::vector<std::string>{"O"});
    // Wildcards keep one "*" in front, whatever was typed; an empty core is every atom.
    const CriteriaRecord more = atom_criteria_from_items({"*gr1", "-*re", "*", "FE*", "!!cl"});
    // "FE*" has its star moved to the front and becomes "*Fe"; "!!cl" lands in the and list as
    // "Cl".
    EXPECT_EQ(more.or_list(), (std::vector<std::string>{"*Gr1", "*", "*Fe"}));
    EXPECT_EQ(more.not_list(), std::vector<std::string>{"*RE"});
    EXPECT_EQ(more.and_list(), std::vector<std::string>{"Cl"});
}

TEST(RunFlow, GatheredEntriesGetDefaultsCapsAndWildcardRadiiLast) {
    struct Case {
        Value entries;
        std::string key;
        Value expected;
        std::map<std::string, std::string> capped;
    };
    // Each case applies its entries to fresh defaults; the returned map names each capped key with
    // the cap as text. A zero or missing d_min takes 0.5, d_min 15 is capped to 0.1, d_max 25 to
    // 20, n_ligands 500 to 180 (180 itself passes unreported), the custom axis defaults to zeros,
    // and criteria items are sorted into and, or and not lists.
    const std::vector<Case> cases{
        {Value::map({{"d_min", 0.0}}), "d_min", 0.5, {}},
        {Value::map({}), "d_min", 0.5, {}},
        {Value::map({{"d_min", 15.0}}), "d_min", 0.1, {{"d_min", "0.1"}}},
        {Value::map({{"d_max", 25.0}}), "d_max", 20.0, {{"d_max", "20.0"}}},
        {Value::map({{"n_ligands", 500}}), "n_ligands", 180, {{"n_ligands", "180"}}},
        {Value::map({{"n_ligands", 180}}), "n_ligands", 180, {}},
        {Value::map({}), "raw_custom_axis", Value::tuple({0.0, 0.0, 0.0}), {}},
        {Value::map({{"central_atom_criteria", Value::tuple({"!na1", "-O", "*tm"})}}), "central_atom_criteria",
         Value::map({{"and", Value::list({"Na1"})}, {"or", Value::list({"*TM"})}, {"not", Value::list({"O"})}}), {}},
        {Value::map({{"model_criteria", Value::map({{"or", Value::list({"\xE2\x88\x9E/mm"})}})}}), "model_criteria",
         Value::map({{"or", Value::list({"{inf}/mm"})}}), {}},
    };
    for (const Case& c : cases) {
        // Every case starts from new defaults, so no earlier case can leak into it.
        RunSettings settings = window_settings_defaults();
        EXPECT_EQ(apply_gathered_entries(c.entries, settings), c.capped) << c.key;
        EXPECT_EQ(get_setting(settings, c.key), c.expected) << c.key;
    }

    RunSettings settings = window_settings_defaults();
    // The wildcard is applied after the plain entries: Na's own 1.2 is overwritten by 1.5, K gains
    // 1.5, Cl keeps 0.9, and the key "*Gr1" itself is not stored.
    apply_gathered_entries(Value::map({{"dict_atomic_radii", Value::map({{"*Gr1", 1.5}, {"Na", 1.2}, {"Cl", 0.9}})}}),
                           settings);
    EXPECT_EQ(radius_of(settings, "Na"), 1.5);
    EXPECT_EQ(radius_of(settings, "K"), 1.5);
    EXPECT_EQ(radius_of(settings, "Cl"), 0.9);
    EXPECT_EQ(radius_of(settings, "*Gr1"), -1.0);
}

TEST(RunFlow, GreyLevelsOfTheResults) {
    EXPECT_EQ(grey_colour(0.0), "#000000");
    EXPECT_EQ(grey_colour(3.49), "#000000");
    // The steps fit a level of floor(delta / 3.5) capped at 10: 3.49 gives level 0, 4.2 gives 1,
    // and 34.9 / 3.5 = 9.97 gives 9, while 35 and anything above stop at the lightest level.
    EXPECT_EQ(grey_colour(3.5), "#111111");
    EXPECT_EQ(grey_colour(4.2), "#111111");
    EXPECT_EQ(grey_colour(34.9), "#999999");
    EXPECT_EQ(grey_colour(35.0), "#aaaaaa");
    EXPECT_EQ(grey_colour(1e300), "#aaaaaa");

    // A top-level fit of delta 1.2 taxed to 4.2; a child of delta 2.0 under a parent of 2.01
    // (not 1 % better: as light as 35); a grandchild better by more than 1 %; a repeat; a
    // fit that is not shown, which resets its depth for the next sibling.
    const std::vector<TreeFit> tree{{"parent", 2.01, 2.01, 1, true},  {"child", 2.0, 2.0, 2, true},
                                    {"grandchild", 1.0, 1.0, 3, true}, {"top", 1.2, 4.2, 1, true},
                                    {"child", 2.0, 2.0, 2, true},      {"auxiliary", 0.5, 0.5, 1, false},
                                    {"under_auxiliary", 0.4, 0.4, 2, true}};
    // Traced: "top" is graded by its taxed 4.2, level 1; the child 2.0 under 2.01 is not 1 %
    // better and gets the lightest level; the repeated "child" and the hidden "auxiliary" get
    // empty texts; "under_auxiliary" becomes a top-level fit and is graded by its own 0.4.
    EXPECT_EQ(grey_fits_in_tree_order(tree),
              (std::vector<std::string>{"#000000", "#aaaaaa", "#000000", "#111111", "", "", "#000000"}));
}

TEST(RunFlow, ResultLinesOfTheRockSaltRun) {
    RunSettings settings = gui::testing::settings_for("NaCl_rocksalt.cif", "octahedron");
    // The model criteria are cleared so that the prism and psi-1 fits appear among the lines.
    settings.model_criteria = CriteriaRecord{};
    MainProcess process(settings);
    process.run();
    const std::vector<ListLine> lines = get_result_lines(process);
    ASSERT_GE(lines.size(), 4u);
    // The file line comes first, the arrangement follows at four spaces of indent, and its fits at
    // eight.
    EXPECT_EQ(lines[0].text, "NaCl_rocksalt.cif:");
    EXPECT_EQ(lines[1].text, "    Na1_Cl6Na (V = 29.584 \xC3\x85\xC2\xB3)");
    EXPECT_EQ(lines[2].text, "        octahedron[platonic] (m-3m, 1 \xC2\xB0" "f): \xCE\xB4 = 0.000");
    EXPECT_EQ(lines[2].colour, "#000000");
    // One results line per object of the driver's list, in its order.
    ASSERT_EQ(lines.size(), process.all_objects.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A line carries a fit exactly when the driver's object at the same index is a fit view,
        // and then the same fit by name; file and arrangement lines carry none.
        if (const auto* fit = std::get_if<const FitView*>(&process.all_objects[i])) {
            ASSERT_NE(lines[i].fit, nullptr) << i;
            EXPECT_EQ(lines[i].fit->full_name(), (*fit)->full_name()) << i;
        } else {
            EXPECT_EQ(lines[i].fit, nullptr) << i;
        }
    }
    // A point group already in the name is not repeated.
    const auto prism = std::find_if(lines.begin(), lines.end(),
                                    [](const ListLine& line) { return line.text.find("trigonal_prism[-6m2]") != std::string::npos; });
    ASSERT_NE(prism, lines.end());
    EXPECT_NE(prism->text.find("trigonal_prism[-6m2] (2 \xC2\xB0" "f)"), std::string::npos) << prism->text;

    process.dict_process.fit_metric = "csm";
    const auto psi = std::find_if(lines.begin(), lines.end(), [](const ListLine& line) { return line.text.find("psi-1") != std::string::npos; });
    ASSERT_NE(psi, lines.end());
    // The line is built again by result_line_text with "csm" given explicitly, so the text uses "S
    // =" in place of the default metric's form.
    EXPECT_EQ(result_line_text(*psi->fit, "", "csm"), "psi-1_pentagonal_bipyramid[rigid] (mm2, 1 \xC2\xB0" "f): S = 5.678");
}

TEST(RunFlow, ClosingMessages) {
    RunSettings settings = gui::testing::settings_for("NaCl_rocksalt.cif", "octahedron");
    settings.model_criteria = CriteriaRecord{};
    // A high delta_max lets more than one fit be discarded, and the message must quote that count.
    settings.delta_max = 40.0;
    MainProcess process(settings);
    process.run();
    process.compile_warnings();
    ASSERT_GT(process.n_discarded_fits, 1);
    // The elapsed 0.0123 s is printed with three decimals, as 0.012 s.
    EXPECT_EQ(run_success_message(process, 0.0123),
              "Run successful. Fitted 4 models (2 unique) to 2 atom arrangements found in 1 input file. " +
                  std::to_string(process.n_discarded_fits) +
                  " additional fits were carried out, but discarded because they exceeded \xCE\xB4_max.\n0 warnings | "
                  "Elapsed time: 0.012 s");
    EXPECT_EQ(preview_success_message(process, 1.0),
              "Preview successful. Found 2 atom arrangements in 1 input file.\n0 warnings | Elapsed time: 1.000 s");
    // The two flags choose the message: (true, false) gives none, (true, true) the criteria
    // message, and (false, true) one that starts "There are currently no models"; a process
    // without arrangements gets the arrangement message instead.
    EXPECT_EQ(nothing_to_fit_message(process, true, false), "");
    EXPECT_EQ(nothing_to_fit_message(process, true, true),
              "No models appropriate for the atom arrangements to be evaluated fit the criteria you entered!");
    EXPECT_EQ(nothing_to_fit_message(process, false, true).rfind("There are currently no models", 0), 0u);
    const MainProcess& empty = ZERO_PROCESS();
    EXPECT_EQ(nothing_to_fit_message(empty, false, true),
              "No atom arrangements to be evaluated! Check atom, connectivity and graph tracing criteria.");
}

TEST(RunFlow, NamesForARunLeaveDisabledModelsOut) {
    NamesByCount names;
    names.insert_or_assign(4, std::vector<std::string>{"square[regular]", "tetrahedron[platonic]"});
    names.insert_or_assign(5, std::vector<std::string>{"pentagon[regular]"});
    // Disabled names are dropped, and a count left with no names is removed: 5 disappears and 4
    // keeps only the tetrahedron.
    const NamesByCount run = names_by_count_for_run(names, {"pentagon[regular]", "square[regular]"});
    EXPECT_EQ(run.size(), 1u);
    EXPECT_EQ(*run.find_value(4), std::vector<std::string>{"tetrahedron[platonic]"});

    RunSettings a = window_settings_defaults();
    RunSettings b = a;
    EXPECT_FALSE(settings_differ(a, b));
    // A new entry in the ignored arrangements alone is enough for the settings to count as
    // changed.
    b.set_ignored_arrangements.insert({"a.cif", "Na1", 1.0});
    EXPECT_TRUE(settings_differ(a, b));
}
