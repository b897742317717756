/*
 * Checks the built-in graph tracing instructions and the code that serves them: the ordered table
 * of named records, the rule that expands generic names such as ring[4] into records, the getter
 * that looks names up, the reading of records from settings values, and the synonym and keyword
 * vocabulary. Records are compared either as GraphInstruction structs or through literal_text of
 * graph_instruction_to_value, whose text lists only the keys a record sets, so one string pins
 * every set field. Several tests depend on the instruction map keeping insertion order, read by
 * position through names_of or entries(). The counts of 68 records, 7 hidden ones and 27 synonyms
 * recur across tests and must change together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/base/text_forms.hpp"
#include "core/tracing/generic_graph_instruction.hpp"
#include "core/tracing/graph_instruction_getter.hpp"
#include "core/tracing/graph_instruction_table.hpp"
#include "core/tracing/graph_tracing_vocabulary.hpp"

using namespace morphalyst;

namespace {

// Copies the keys in the map's own iteration order, so the positions checked below test the order
// the table was built in, not a sorted order.
std::vector<std::string> names_of(const GraphInstructionMap& map) {
    std::vector<std::string> names;
    for (const auto& [name, record] : map) names.push_back(name);
    return names;
}

}  // namespace

TEST(GraphInstructionTable, HoldsTheBuiltInTargetsInTableOrder) {
    const auto names = names_of(DICT_GRAPH_TRACING_INSTRUCTIONS());
    // Inserting or removing a built-in record shifts every later index checked here and the
    // keyword positions further down, so those expectations move with it.
    ASSERT_EQ(names.size(), 68u);
    EXPECT_EQ(names[0], "deltahedra");
    EXPECT_EQ(names[3], "bond");
    EXPECT_EQ(names[7], "ethene_unit");
    EXPECT_EQ(names[32], "cyclopent[cd]indene_skeleton");
    EXPECT_EQ(names[56], "sodalite_cage");
    EXPECT_EQ(names[66], "fullerene_components");
    EXPECT_EQ(names[67], "fullerenes");
}

TEST(GraphInstructionTable, RecordsCarryExactlyTheirKeys) {
    const auto& table = DICT_GRAPH_TRACING_INSTRUCTIONS();
    // Designated initializers leave every unnamed field at its default, so equality also proves
    // the record sets nothing beyond n_atoms and strategy.
    EXPECT_EQ(table.at("bond"), (GraphInstruction{.n_atoms = 2, .strategy = "doublet"}));
    EXPECT_EQ(table.at("diamond"),
              (GraphInstruction{.n_atoms = 4, .strategy = "slice", .set_overlaps = {2}, .n_vertices = 4}));
    EXPECT_EQ(table.at("monocapped_trigonal_prism").n_vertices, 3);
    // The text form shows only the keys a record sets, so 'hidden': True appears just for hidden
    // records and absent keys such as n_vertices in the fullerenes text mean they stay at their
    // default.
    EXPECT_EQ(literal_text(graph_instruction_to_value(table.at("component_for_snub_cube"))),
              "{'strategy': 'star', 'component_clusters': ('ring[4]', 'diamond'), 'n_atoms': 12, 'n_vertices': 5, "
              "'set_overlaps': {2}, 'dict_atom_degrees': {3: 4, 4: 4, 5: 4}, "
              "'dict_atom_degrees_doublet': {2: 3, 3: 2, 4: 1}, 'hidden': True}");
    EXPECT_EQ(literal_text(graph_instruction_to_value(table.at("orthobifastigium"))),
              "{'strategy': 'propeller', 'component_clusters': ('ring[4]', 'ring[4]'), 'n_atoms': 8, "
              "'n_vertices': 5, 'set_overlaps': {2}, 'dict_atom_degrees': {3: 4, 4: 4}, "
              "'dict_dendritic_ids': {(4, 3): 4, (3, 3, 1): 4}}");
    EXPECT_EQ(literal_text(graph_instruction_to_value(table.at("fullerenes"))),
              "{'strategy': 'mesh', 'component_clusters': ('fullerene_components', 'fullerene_components'), "
              "'set_overlaps': {8, 9, 10}, 'dict_atom_degrees': {3: 0}}");
    // Hidden records are counted here because they are the ones left out of the keyword list: 68
    // records minus these 7 gives the 61 visible names expected there.
    const auto hidden = std::count_if(table.begin(), table.end(), [](const auto& e) { return e.second.hidden; });
    EXPECT_EQ(hidden, 7);
}

// Every built-in target is traceable: each component it names is a record of the table or a
// generic name, and every strategy is one of the eleven.
TEST(GraphInstructionTable, EveryComponentResolves) {
    // The zero getter serves the built-in table plus the generic rules; a name neither can resolve
    // comes back with an empty strategy, which is what the inner check relies on.
    const auto& getter = ZERO_INSTRUCTION_GETTER();
    for (const auto& [name, record] : DICT_GRAPH_TRACING_INSTRUCTIONS()) {
        // A linear find is used because only membership matters; streaming the name makes a
        // failure report which record carries the bad strategy.
        EXPECT_NE(std::find(SET_ALL_GRAPH_TRACING_STRATEGIES.begin(), SET_ALL_GRAPH_TRACING_STRATEGIES.end(),
                            record.strategy),
                  SET_ALL_GRAPH_TRACING_STRATEGIES.end())
            << name;
        for (const auto& component : record.component_clusters) {
            // A component resolves when its record has a strategy, whether it comes from the table
            // or from a generic rule such as ring[4].
            EXPECT_FALSE(getter.get_target_dict(component).strategy.empty()) << name << " -> " << component;
        }
    }
}

// One expansion case: a generic name and the literal text its record must print as.
struct GenericCase {
    const char* name;
    const char* record;  // literal text; "{}" for the empty record
};

// The cases give worked sizes: star[3] has 4 atoms, pyramid[4] has 5, hourglass[5] has 11,
// prism[4] and antiprism[3] have twice the ring size, and ring[06] reads as 6. Names with the
// wrong number of bracket values, non-integers, negatives, empty or unclosed brackets, unknown
// shapes, 1001 or a value too large for an integer all yield the empty record instead of throwing.
TEST(GenericGraphInstruction, ExpandsByRule) {
    const GenericCase cases[] = {
        {"chain[2]", "{'strategy': 'chain', 'n_atoms': 2, 'n_vertices': 2}"},
        {"ring[3]", "{'strategy': 'complete_graph', 'n_atoms': 3, 'n_vertices': 3}"},
        {"ring[4]", "{'strategy': 'ring', 'n_atoms': 4, 'n_vertices': 4}"},
        {"ring[06]", "{'strategy': 'ring', 'n_atoms': 6, 'n_vertices': 6}"},
        {"star[3]", "{'strategy': 'star', 'n_atoms': 4, 'n_vertices': 4}"},
        {"pyramid[4]", "{'strategy': 'wheel', 'n_atoms': 5, 'n_vertices': 5}"},
        {"hourglass[5]", "{'strategy': 'hourglass', 'n_atoms': 11, 'n_vertices': 11}"},
        {"bipyramid[3]",
         "{'strategy': 'doublet', 'component_clusters': ('pyramid[3]', 'pyramid[3]'), 'n_atoms': 5, "
         "'set_overlaps': {3}, 'dict_atom_degrees': {4: 3, 3: 2}}"},
        {"bipyramid[4]",
         "{'strategy': 'doublet', 'component_clusters': ('pyramid[4]', 'pyramid[4]'), 'n_atoms': 6, "
         "'set_overlaps': {4}, 'dict_atom_degrees': {4: 6}}"},
        {"prism[4]",
         "{'strategy': 'star', 'component_clusters': ('bond', 'ring[4]'), 'n_atoms': 8, 'n_vertices': 3, "
         "'set_overlaps': {1}, 'dict_atom_degrees': {3: 8}}"},
        {"antiprism[3]",
         "{'strategy': 'star', 'component_clusters': ('bond', 'ring[3]'), 'n_atoms': 6, 'n_vertices': 3, "
         "'set_overlaps': {1}, 'dict_atom_degrees': {4: 6}}"},
        {"elongated_bipyramid[4]",
         "{'strategy': 'star', 'component_clusters': ('bond', 'pyramid[4]'), 'n_atoms': 10, 'n_vertices': 3, "
         "'set_overlaps': {1}, 'dict_atom_degrees': {4: 10}}"},
        {"elongated_bipyramid[3]",
         "{'strategy': 'star', 'component_clusters': ('bond', 'pyramid[3]'), 'n_atoms': 8, 'n_vertices': 3, "
         "'set_overlaps': {1}, 'dict_atom_degrees': {4: 6, 3: 2}}"},
        {"gyroelongated_bipyramid[5]",
         "{'strategy': 'star', 'component_clusters': ('bond', 'pyramid[5]'), 'n_atoms': 12, 'n_vertices': 3, "
         "'set_overlaps': {1}, 'dict_atom_degrees': {5: 12}}"},
        {"gyroelongated_bipyramid[4]",
         "{'strategy': 'star', 'component_clusters': ('bond', 'pyramid[4]'), 'n_atoms': 10, 'n_vertices': 3, "
         "'set_overlaps': {1}, 'dict_atom_degrees': {5: 8, 4: 2}}"},
        {"trapezohedron[3]",
         "{'strategy': 'doublet', 'component_clusters': ('funnel[3-4]', 'funnel[3-4]'), 'n_atoms': 8, "
         "'set_overlaps': {6}, 'dict_atom_degrees': {3: 8}}"},
        {"trapezohedron[5]",
         "{'strategy': 'doublet', 'component_clusters': ('funnel[5-4]', 'funnel[5-4]'), 'n_atoms': 12, "
         "'set_overlaps': {10}, 'dict_atom_degrees': {3: 10, 5: 2}}"},
        {"truncated_trapezohedron[5]",
         "{'strategy': 'doublet', 'component_clusters': ('flower[5-5]', 'flower[5-5]'), 'n_atoms': 20, "
         "'set_overlaps': {10}, 'dict_atom_degrees': {3: 20}}"},
        {"supertetrahedron[2]",
         "{'strategy': 'complete_graph', 'component_clusters': ('star[4]', 'star[4]'), 'n_atoms': 14, "
         "'n_vertices': 4, 'set_overlaps': {1}, 'dict_atom_degrees': {1: 4, 2: 6, 3: 0, 4: 4}}"},
        {"supertetrahedron[3]",
         "{'strategy': 'complete_graph', 'component_clusters': ('supertetrahedron[2]', 'supertetrahedron[2]'), "
         "'n_atoms': 30, 'n_vertices': 4, 'set_overlaps': {5}, 'dict_atom_degrees': {1: 4, 2: 12, 3: 4, 4: 10}}"},
        {"supertetrahedron[1]",
         "{'strategy': 'complete_graph', 'component_clusters': ('supertetrahedron[0]', 'supertetrahedron[0]'), "
         "'n_atoms': 5, 'n_vertices': 4, 'set_overlaps': {0}, 'dict_atom_degrees': {1: 4, 3: 0, 4: 1}}"},
        {"funnel[3-4]",
         "{'strategy': 'complete_graph', 'component_clusters': ('ring[4]', 'ring[4]'), 'n_atoms': 7, "
         "'n_vertices': 3, 'set_overlaps': {2}, 'dict_atom_degrees': {2: 3, 3: 4}}"},
        {"funnel[4-4]",
         "{'strategy': 'ring', 'component_clusters': ('ring[4]', 'ring[4]'), 'n_atoms': 9, 'n_vertices': 4, "
         "'set_overlaps': {2}, 'dict_atom_degrees': {2: 4, 3: 4, 4: 1}}"},
        {"flower[4-6]",
         "{'strategy': 'wheel', 'component_clusters': ('ring[4]', 'ring[6]'), 'n_atoms': 16, 'n_vertices': 5, "
         "'set_overlaps': {2}, 'dict_atom_degrees': {2: 8, 3: 8}}"},
        {"pinwheel[3-4]",
         "{'strategy': 'star', 'component_clusters': ('ring[6]', 'ring[4]'), 'n_atoms': 12, 'n_vertices': 4, "
         "'set_overlaps': {2}, 'dict_atom_degrees': {2: 6, 3: 6}}"},
        // Malformed or unknown names find nothing.
        {"funnel[3]", "{}"},
        {"ring[3-4]", "{}"},
        {"ring[x]", "{}"},
        {"ring[2.5]", "{}"},
        {"ring[-3]", "{}"},
        {"ring[]", "{}"},
        {"ring[3", "{}"},
        {"ring", "{}"},
        {"foo[3]", "{}"},
        {"ring[1001]", "{}"},
        {"ring[99999999999999999999]", "{}"},
    };
    // The empty record prints as "{}", so the rejected names are compared the same way as the
    // expanded ones.
    for (const auto& c : cases) {
        EXPECT_EQ(literal_text(graph_instruction_to_value(create_generic_target_dict(c.name))), c.record) << c.name;
    }
}

TEST(GraphInstructionGetter, ReturnsCopiesNamedAsAsked) {
    GraphInstructionMap map = DICT_GRAPH_TRACING_INSTRUCTIONS();
    // ring[6] is not a built-in key, so this appends a 69th entry that shadows the generic rule of
    // that name.
    map.insert_or_assign("ring[6]", GraphInstruction{.n_atoms = 6, .strategy = "chain", .n_vertices = 6});
    const GraphInstructionGetter getter(map);

    // The getter returns a copy with graph_name filled in; the stored record keeps an empty
    // graph_name, and editing the copy leaves the map untouched.
    GraphInstruction ethene = getter.get_target_dict("ethene_unit");
    EXPECT_EQ(ethene.graph_name, "ethene_unit");
    ethene.is_part_of_collection = true;
    EXPECT_TRUE(getter.instructions().at("ethene_unit").graph_name.empty());
    EXPECT_FALSE(getter.instructions().at("ethene_unit").is_part_of_collection);

    // A map entry wins over the generic rule of the same name.
    EXPECT_EQ(getter.get_target_dict("ring[6]").strategy, "chain");
    // ring[5] is not in the map, so the generic rule supplies it and the getter still stamps the
    // requested name on the result.
    EXPECT_EQ(getter.get_target_dict("ring[5]").strategy, "ring");
    EXPECT_EQ(getter.get_target_dict("ring[5]").graph_name, "ring[5]");

    // An unresolvable name yields a default record carrying only its name, and lookups never add
    // entries: the map stays at 69.
    const GraphInstruction unknown = getter.get_target_dict("foo[3]");
    EXPECT_EQ(unknown, GraphInstruction{.graph_name = "foo[3]"});
    EXPECT_EQ(getter.instructions().size(), 69u);
}

TEST(GraphInstructionGetter, ReadsTheSettingsMapValue) {
    // The built-in table in its settings form, one map entry per record.
    Value settings = builtin_graph_instructions_value();
    ASSERT_EQ(settings.size(), 68u);
    const GraphInstructionGetter from_value(settings);
    // Reading the settings value back gives a map equal to the table, keys and order included.
    EXPECT_EQ(from_value.instructions(), DICT_GRAPH_TRACING_INSTRUCTIONS());

    const Value custom = Value::map({{"strategy", "ring"},
                                     {"component_clusters", Value::tuple({"bond", "bond"})},
                                     {"n_atoms", 6},
                                     {"n_vertices", 6}});
    // A new key is appended after the built-ins.
    settings.insert_or_assign("my_ring", custom);
    const GraphInstructionGetter with_custom(settings);
    EXPECT_EQ(with_custom.get_target_dict("my_ring"),
              (GraphInstruction{.n_atoms = 6,
                                .strategy = "ring",
                                .component_clusters = {"bond", "bond"},
                                .n_vertices = 6,
                                .graph_name = "my_ring"}));
    // Converting the parsed record back gives the original Value, so these keys survive the round
    // trip unchanged.
    EXPECT_EQ(graph_instruction_to_value(with_custom.instructions().at("my_ring")), custom);

    // A map holding only custom instructions still serves the built-in ones; a custom record
    // of a built-in name replaces it in place.
    Value only_custom = Value::map({{"my_ring", custom}, {"bond", custom}});
    // Built-ins are laid down first in table order; a custom record under a built-in name replaces
    // it at its slot, so bond stays at index 3, and new names go at the end, giving 68 + 1
    // entries.
    const GraphInstructionGetter merged(only_custom);
    ASSERT_EQ(merged.instructions().size(), 69u);
    EXPECT_EQ(merged.instructions().entries()[3].first, "bond");
    EXPECT_EQ(merged.get_target_dict("bond").strategy, "ring");
    EXPECT_EQ(merged.get_target_dict("ethene_unit").n_atoms, 6);
    EXPECT_EQ(merged.instructions().entries().back().first, "my_ring");
}

TEST(GraphInstructionGetter, RejectsUnreadableRecordsByName) {
    // Each case pairs an unreadable record with the exact ValueError text, which names the record
    // and, where there is one, the offending key: a misspelled key, a string for an integer, a
    // non-integer map value, dendritic ids keyed by a plain integer, and a list in place of a map.
    const struct {
        Value record;
        const char* message;
    } cases[] = {
        {Value::map({{"strategy", "ring"}, {"n_atom", 6}}),
         "The graph tracing instruction 'bad' has the unknown key 'n_atom'."},
        {Value::map({{"n_atoms", "six"}}),
         "The graph tracing instruction 'bad' has an invalid entry for 'n_atoms': expected an integer."},
        {Value::map({{"dict_atom_degrees", Value::map({{2, 1.5}})}}),
         "The graph tracing instruction 'bad' has an invalid entry for 'dict_atom_degrees': expected an integer."},
        {Value::map({{"dict_dendritic_ids", Value::map({{2, 1}})}}),
         "The graph tracing instruction 'bad' has an invalid entry for 'dict_dendritic_ids': expected a map whose "
         "keys are sequences of integers."},
        {Value::list({1}), "The graph tracing instruction 'bad' is not a map of keys to values."},
    };
    for (const auto& c : cases) {
        try {
            (void)graph_instruction_from_value("bad", c.record);
            // Reached only when parsing did not throw, which is itself a failure.
            ADD_FAILURE() << c.message;
        } catch (const ValueError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(GraphTracingVocabulary, SynonymsAreFollowedAtMostTwice) {
    // Names that are not synonyms, such as ring[6], come back unchanged, so callers may resolve
    // any name before looking it up.
    EXPECT_EQ(resolve_graph_tracing_synonym("claw"), "star[3]");
    EXPECT_EQ(resolve_graph_tracing_synonym("dodecahedron"), "truncated_trapezohedron[5]");
    EXPECT_EQ(resolve_graph_tracing_synonym("buckminsterfullerene"), "truncated_icosahedron");
    EXPECT_EQ(resolve_graph_tracing_synonym("ring[6]"), "ring[6]");
    EXPECT_EQ(DICT_GRAPH_TRACING_SYNONYMS().size(), 27u);
    // The autocorrection for wheel carries an integer alongside its replacement strategy name.
    EXPECT_EQ(DICT_GRAPH_TRACING_AUTOCORRECTIONS().at("wheel"), (std::pair<int, std::string>{5, "complete_graph"}));
    EXPECT_EQ(DICT_GENERIC_GRAPH_TRACING_MINIMA().at("pinwheel"), (std::vector<int>{2, 3}));
}

TEST(GraphTracingVocabulary, KeywordsListShapesThenVisibleNamesThenSynonyms) {
    const auto keywords = get_graph_tracing_keywords(DICT_GRAPH_TRACING_INSTRUCTIONS());
    // Sixteen generic shape patterns come first, then the 61 visible table names in table order,
    // then the 27 synonyms.
    ASSERT_EQ(keywords.size(), 16u + 61u + 27u);
    EXPECT_EQ(keywords[0], "chain[?]");
    EXPECT_EQ(keywords[13], "funnel[?-?]");
    EXPECT_EQ(keywords[16], "deltahedra");
    // Index 16 + 60 is the last visible name, fullerenes, which is also the last table record,
    // confirming table order is kept.
    EXPECT_EQ(keywords[16 + 60], "fullerenes");
    EXPECT_EQ(keywords.back(), "buckminsterfullerene");
    // component_for_snub_cube is hidden, so it must not appear among the keywords.
    EXPECT_EQ(std::count(keywords.begin(), keywords.end(), "component_for_snub_cube"), 0);
}
