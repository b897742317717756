// The custom model editor's rules without the window: the checks of a new belt, of a bundle
// entry and of a model before it joins the library, each with the message the user sees.

#include <gtest/gtest.h>

#include "core/models/custom_model_rules.hpp"
#include "gui/windows/custom_model_window_tables.hpp"
#include "library/model_tables.hpp"

using namespace morphalyst;
using namespace morphalyst::gui;

namespace {

// The basic belt fields with their first texts, some replaced.
std::vector<FieldText> belt_fields(const std::vector<std::pair<std::string, std::string>>& typed) {
    // Keeps the row order of the belt table. Each field starts from its row's initial_text and
    // takes a typed value when the keys match; for a key typed twice, the last value wins.
    std::vector<FieldText> fields;
    for (const EntryRow& row : CUSTOM_MODEL_ENTRYSTUFF_BELT()) {
        std::string text = row.initial_text;
        for (const auto& [key, value] : typed) {
            if (key == row.key) text = value;
        }
        fields.push_back({row.key, row.label, text});
    }
    return fields;
}

// Expected messages, compared whole against the returned text, so any change of wording has to be
// made here as well.
const std::string FREQUENCY_MESSAGE =
    "Your entry for ~phi_frq would lead to a skewed or otherwise imbalanced belt! Morphalyst is not equipped to handle "
    "those properly. Values for ~phi_frq must be a product of one or more prime factors of the number of vertices in "
    "this belt (n_vertices)!";
const std::string SINGLE_VERTEX_MESSAGE =
    "Belts with a single vertex (n_vertices = 1) cannot have a nonzero width or any w-type parameters! Those would "
    "introduce a lateral imbalance, which Morphalyst is not equipped to handle propperly.";
const std::string NO_SCALING_WARNING =
    "Added belt contains no basic scaling parameters ('sc', 'h', 'w')! This is probably not what you intended.";

// Builds a record where only the name is set, with an empty InfoRecord, the given belt lines, and
// no bundles unless some are passed.
ModelRecord model(const std::string& name, const std::vector<std::string>& belts, const BundleState& bundles = {}) {
    GeneralFields fields;
    fields.name = name;
    return read_full(fields, InfoRecord{}, belts, bundles);
}

// Checks against the builtin model tables with an empty third argument. Returns "" when the model
// passes, otherwise the message of the first failed check.
std::string check(const ModelRecord& record) { return check_custom_model(record, builtin_model_tables(), {}); }

}  // namespace

TEST(CustomModelRules, NewBeltChecksInOrder) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> typed;
        std::vector<std::pair<std::string, std::string>> advanced;
        std::string error;
        std::string warning;
    };
    // The order of the cases shows which check wins. A missing or zero n fails first. A single
    // vertex needs w_init 0.0, and a phi parameter is refused as well. An empty phi_init is
    // accepted. With no sc, h or w the belt gets a warning, not an error. For n = 4, whose only
    // prime factor is 2, ~phi_frq 2 and 0 pass while 3 and 1 fail.
    const std::vector<Case> cases{
        {{}, {}, "Please enter a positive integer for 'n_vertices'!", ""},
        {{{"n", "0"}, {"sc", "sc1"}}, {}, "Please enter a positive integer for 'n_vertices'!", ""},
        {{{"n", "1"}, {"h", "h1"}}, {}, SINGLE_VERTEX_MESSAGE, ""},
        {{{"n", "1"}, {"w_init", "0.0"}, {"h", "h1"}, {"phi", "phi1"}}, {}, SINGLE_VERTEX_MESSAGE, ""},
        {{{"n", "1"}, {"w_init", "0.0"}, {"h", "h1"}}, {}, "", ""},
        {{{"n", "4"}, {"sc", "sc1"}, {"phi_init", "half"}}, {}, "Entry for phi_init must either be a valid number or 'staggered'!", ""},
        {{{"n", "4"}, {"sc", "sc1"}, {"phi_init", "staggered"}}, {}, "", ""},
        {{{"n", "4"}, {"sc", "sc1"}, {"phi_init", "pi/4"}}, {}, "", ""},
        {{{"n", "4"}, {"sc", "sc1"}, {"phi_init", ""}}, {}, "", ""},
        {{{"n", "4"}}, {}, "", NO_SCALING_WARNING},
        {{{"n", "4"}, {"sc", "sc1"}}, {{"~phi", "phi2"}, {"~phi_frq", "3"}}, FREQUENCY_MESSAGE, ""},
        {{{"n", "4"}, {"sc", "sc1"}}, {{"~phi", "phi2"}, {"~phi_frq", "1"}}, FREQUENCY_MESSAGE, ""},
        {{{"n", "4"}, {"sc", "sc1"}}, {{"~phi", "phi2"}, {"~phi_frq", "0"}}, "", ""},
        {{{"n", "4"}, {"sc", "sc1"}}, {{"~phi", "phi2"}, {"~phi_frq", "2"}}, "", ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const NewBelt belt = read_new_belt(belt_fields(cases[i].typed), cases[i].advanced);
        // The case index in the failure message identifies which row of the table failed.
        EXPECT_EQ(belt.error, cases[i].error) << "case " << i;
        EXPECT_EQ(belt.warning, cases[i].warning) << "case " << i;
    }
    // A belt line is read back into the same belt.
    const NewBelt belt = read_new_belt(belt_fields({{"n", "4"}, {"sc", "sc1"}, {"phi_init", "staggered"}}),
                                       {{"~h", "h2"}, {"~h_frq", "2"}});
    ASSERT_EQ(belt.error, "");
    // belt_line writes every field in a fixed order, including the defaults h_init = 1.0 and
    // w_init = 1.0. read_belt turns that line back into an equal belt.
    EXPECT_EQ(belt_line(belt.belt), "n = 4, sc = sc1, h_init = 1.0, w_init = 1.0, phi_init = staggered, ~h = h2, ~h_frq = 2");
    EXPECT_EQ(read_belt(belt_line(belt.belt)), belt.belt);
}

TEST(CustomModelRules, BundleEntriesAreCheckedBeforeTheyChangeAnything) {
    BundleState state;
    // An entry without a variable name returns no error and adds nothing.
    EXPECT_EQ(add_bundle_entry(state, {"", "", "", "", "w1", "0.5"}), "");
    EXPECT_TRUE(state.parameter_bundles.empty());
    EXPECT_EQ(add_bundle_entry(state, {"v-1", "", "", "", "", ""}),
              "The variable name must not contain any of the following characters: '.,+-*/^()' ('-' encountered)!");
    EXPECT_EQ(add_bundle_entry(state, {"v1", "zero", "", "", "", ""}), "Variable range min must be a valid number!");
    EXPECT_EQ(add_bundle_entry(state, {"v1", "0.0", "0.5", "2.0", "w1", "sqrt(1 - v1"}),
              "Bad syntax in function! Most likely invalid parentheses.");
    EXPECT_EQ(add_bundle_entry(state, {"v1", "0.0", "0.5", "2.0", "w1", "root(1 - v1)"}),
              "Bad syntax in function! A valid function may contain numbers, as well as the following symbols: '+', "
              "'-', '*', '/', '^', '(', ')', 'pi', 'sin', 'cos', 'tan', 'asin', 'acos', 'atan', 'abs'.");
    // The range max 2.0 makes sqrt(1 - 2.0) undefined, so the domain check fails there, with the
    // function shown without spaces.
    EXPECT_EQ(add_bundle_entry(state, {"v1", "0.0", "0.5", "2.0", "w1", "sqrt(1 - v1)"}),
              "Error encountered when trying to let v1 = 2.0 for the function w1 = sqrt(1-v1)! It seems to be "
              "undefined for that value.");
    EXPECT_TRUE(state.parameter_bundles.empty());
    EXPECT_TRUE(state.bundle_domains.empty());

    // With the max at 1.0 the same function is accepted.
    EXPECT_EQ(add_bundle_entry(state, {"v1", "0.0", "0.5", "1.0", "w1", "sqrt(1 - v1)"}), "");
    // Leaving the range fields empty attaches h1 to the existing v1.
    EXPECT_EQ(add_bundle_entry(state, {"v1", "", "", "", "h1", "v1 ^ 2"}), "");
    EXPECT_EQ(bundle_lines(state),
              (std::vector<std::string>{"v1 (0.0 <= 0.5 <= 1.0):", "    w1 = sqrt(1-v1)", "    h1 = v1^2"}));
    // A second variable is checked against every combination of both domains.
    EXPECT_EQ(add_bundle_entry(state, {"v2", "-1.0", "0.0", "1.0", "phi1", "asin(v1 + v2)"}),
              "Error encountered when trying to let v1 = 1.0, v2 = 1.0 for the function phi1 = asin(v1+v2)! It seems to "
              "be undefined for that value.");
    EXPECT_EQ(bundle_entry_of_line(state, 2).function, "v1^2");
    // Removing a function line drops only that function.
    remove_bundle_line(state, 1);
    EXPECT_EQ(bundle_lines(state), (std::vector<std::string>{"v1 (0.0 <= 0.5 <= 1.0):", "    h1 = v1^2"}));
    // Removing the header line removes the variable together with its remaining functions.
    remove_bundle_line(state, 0);
    EXPECT_TRUE(bundle_lines(state).empty());
}

TEST(CustomModelRules, ModelChecksInOrder) {
    const std::string centroid =
        "The model is currently invalid because its centroid lies at (0.00000, 0.00000, 1.00000). The model must be "
        "centered at the origin to ensure valid fitting behavior.";
    const std::string h_balance =
        "The h-type parameters in your model do not combine in a valid way. Belts with h-parameters must either come in "
        "counterbalancing pairs or else there must be multiple h-type parameters, with one of them named 'h*'. "
        "Counterbalance is achieved by prefixing one of the parameter names with a minus sign";
    const std::string phi_balance =
        "The phi-type parameters in your model do not combine in a valid way. Belts with phi-parameters must either "
        "come in counterrotating pairs or else there must be multiple phi-type parameters, with one of them named "
        "'phi*'. Counterrotation is achieved by prefixing one of the parameter names with a minus sign";
    struct Case {
        std::string name;
        std::vector<std::string> belts;
        std::string message;
    };
    // The order shows which check wins. A name is needed and must not belong to a builtin model,
    // with or without a bracket suffix. Pyramid: with the defaults, all five vertices sit at z =
    // 1, so the centroid is (0, 0, 1); lowering the ring to -0.25 gives (1 + 4 × -0.25) / 5 = 0.
    // Square: w_init 0.5 gives an average distance of 0.5 instead of 1. An h or phi pair needs one
    // minus sign. Two identical belts are refused. The n = 3 and n = 6 belts both have a vertex at
    // (1, 0, 0).
    const std::vector<Case> cases{
        {"", {"n = 4, sc = sc1, h_init = 0.0"}, "Please enter a name for this model!"},
        {"octahedron[platonic]", {"n = 4, sc = sc1, h_init = 0.0"},
         "This model name is already taken! Only custom models can be overwritten."},
        {"digonal_pyramid", {"n = 4, sc = sc1, h_init = 0.0"},
         "This model name is already taken! Only custom models can be overwritten."},
        // A square pyramid: valid with the ring lowered, off centre with it at the default height.
        {"pyramid[custom]", {"n = 1, w_init = 0.0, h = h1", "n = 4, h_init = -0.25, w = w1, h = h*"}, ""},
        {"pyramid[custom]", {"n = 1, w_init = 0.0, h = h1", "n = 4, w = w1, h = h*"}, centroid},
        {"square[custom]", {"n = 4, sc = sc1, h_init = 0.0, w_init = 0.5"},
         "The model is invalid because the average distance from the origin to the vertices scaled by the 'sc1' "
         "parameter should be 1.0, but currently amounts to 0.50000."},
        {"prism[custom]", {"n = 3, h_init = 1.0, w = w1, h = h1", "n = 3, h_init = -1.0, w = w1, h = -h1"}, ""},
        {"prism[custom]", {"n = 3, h_init = 1.0, w = w1, h = h1", "n = 3, h_init = -1.0, w = w1, h = h1"}, h_balance},
        {"prism[custom]", {"n = 3, h_init = 1.0, w = w1, h = h*", "n = 3, h_init = -1.0, w = w1"}, h_balance},
        {"twisted[custom]",
         {"n = 3, h_init = 1.0, w = w1, h = h1, phi = phi1", "n = 3, h_init = -1.0, w = w1, h = -h1, phi = phi1"},
         phi_balance},
        {"twisted[custom]",
         {"n = 3, h_init = 1.0, w = w1, h = h1, phi = phi1", "n = 3, h_init = -1.0, w = w1, h = -h1, phi = -phi1"}, ""},
        {"double[custom]", {"n = 3, sc = sc1, h_init = 0.0", "n = 3, sc = sc1, h_init = 0.0"},
         "Found two equivalent belts! You probably forgot a minus somewhere."},
        {"star[custom]", {"n = 3, sc = sc1, h_init = 0.0", "n = 6, sc = sc1, h_init = 0.0"},
         "Vertex 1 of belt 1 and vertex 1 of belt 2 coincide at (1.00000, 0.00000, 0.00000)! Every vertex needs a "
         "place of its own: check the widths and heights of the belts."},
    };
    // The model name labels a failing case.
    for (const Case& c : cases) EXPECT_EQ(check(model(c.name, c.belts)), c.message) << c.name;
}

TEST(CustomModelRules, BalanceTestPairsCounteractingParameters) {
    const auto belts = [](const std::vector<std::string>& lines) {
        BeltRecords records;
        for (const std::string& line : lines) records.push_back(read_belt(line));
        return records;
    };
    EXPECT_TRUE(check_balance(belts({"n = 3, h = h1", "n = 3, h = -h1"}), {}, "h"));
    // A second h-type parameter named h* balances h1 even though the belts differ in size.
    EXPECT_TRUE(check_balance(belts({"n = 1, h = h1", "n = 4, h = h*"}), {}, "h"));
    EXPECT_FALSE(check_balance(belts({"n = 3, h = h1"}), {}, "h"));
    // h* alone is not enough; it needs another h-type parameter beside it.
    EXPECT_FALSE(check_balance(belts({"n = 3, h = h*"}), {}, "h"));
    // A pair must be of belts of the same size.
    EXPECT_FALSE(check_balance(belts({"n = 3, h = h1", "n = 4, h = -h1"}), {}, "h"));
    // Constrained parameters are balanced by their formulas.
    EXPECT_TRUE(check_balance(belts({"n = 3, h = h1"}), {{"v1", {{"h1", "v1"}}}}, "h"));
    EXPECT_TRUE(check_balance(belts({"n = 3, phi = phi1", "n = 3, phi = -phi1"}), {}, "phi"));
}

TEST(CustomModelRules, ReadModelTagsFlagsAndDegreesOfFreedom) {
    GeneralFields fields;
    fields.name = "wedge[custom]";
    // Tags are normalised in the record: "wedge" becomes "#wedge", "##rigid#" becomes "#rigid",
    // and "#custom" is added.
    fields.tags = {"wedge", "##rigid#"};
    fields.prolate = true;
    fields.oblate = true;
    fields.chiral = true;
    BundleState bundles;
    ASSERT_EQ(add_bundle_entry(bundles, {"v1", "0.0", "0.5", "1.0", "h1", "v1"}), "");
    ASSERT_EQ(add_bundle_entry(bundles, {"v2", "0.0", "0.5", "1.0", "", ""}), "");
    const ModelRecord record = read_full(fields, InfoRecord{}, {"n = 3, h_init = 0.5, w = w1, h = h1", "n = 3, h_init = -0.5, w = w1, h = -h1"},
                                         bundles);
    EXPECT_EQ(record.info.tags, (std::set<std::string>{"#custom", "#rigid", "#wedge"}));
    // The point group and axis are left as "?" by read_full.
    EXPECT_EQ(record.info.point_group, "?");
    EXPECT_EQ(record.info.axis, "?");
    // With both prolate and oblate set, the shape type comes out as "oblate".
    EXPECT_EQ(record.info.shape_type, "oblate");
    EXPECT_TRUE(record.info.chiral);
    // The two belts of 3 vertices each give 6 vertices.
    EXPECT_EQ(record.info.n_vertices, 6);
    // w1 and v1 (h1 follows v1); v2 holds no parameter and is dropped.
    EXPECT_EQ(record.info.n_variables, 2);
    EXPECT_FALSE(record.info.parameter_bundles.contains("v2"));
    // One flat belt with one degree of freedom is a regular polygon.
    EXPECT_EQ(model("hexagon[custom]", {"n = 6, sc = sc1, h_init = 0.0"}).info.shape_type, "regular");
}
