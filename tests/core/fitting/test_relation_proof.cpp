/*
 * Tests the table of relations between library models and the tools that prove it. A relation ties
 * a child model to a parent with the same vertex count, fewer variables and an earlier place among
 * models of that count, through maps that list belts of parent vertex indices. check_relation
 * returns a delta that must stay within RELATION_DELTA_MAX for a map to count as proved.
 * fill_maps_automatically searches for maps, expand_maps_by_ambiguity multiplies them by rotation,
 * and select_precursor_version picks a chiral hand. Precursors are built once per base name and
 * cached for the whole run.
 */
#include "core/fitting/relation_proof.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>

#include "library/relation_children.hpp"
#include "library/model_tables.hpp"

using namespace morphalyst;

namespace {

// The listed relation children, in the order the table has to follow.
const std::vector<std::string>& CHILDREN = LIST_RELATION_CHILDREN();

std::string strip_suffix(const std::string& name) {
    // Only these two hand suffixes are stripped, and any other name comes back unchanged:
    // "snub_cube[archimedean][laevo]" gives "snub_cube[archimedean]".
    for (const std::string suffix : {"[dextro]", "[laevo]"}) {
        if (name.ends_with(suffix)) return name.substr(0, name.size() - suffix.size());
    }
    return name;
}

const ModelPrecursor& precursor(const std::string& name) {
    // Static cache keyed by base name, so both hands of a chiral model share one precursor built
    // once. Entries are never erased, so the returned references stay valid for the rest of the
    // run.
    static std::map<std::string, std::unique_ptr<ModelPrecursor>> cache;
    const std::string base = strip_suffix(name);
    auto found = cache.find(base);
    if (found == cache.end()) {
        found = cache.emplace(base, std::make_unique<ModelPrecursor>(get_model_record(builtin_model_tables(), base))).first;
    }
    // For a base name this returns the cached precursor itself; for a suffixed name it returns
    // that hand (see ChiralVersionsByName).
    return select_precursor_version(*found->second, name);
}

// Index of the model within the names that share its vertex count. at() throws for a name missing
// from the info table, and a name missing from the list gives the list's size.
int index_position(const std::string& name) {
    const InfoRecord& info = DICT_MODEL_BITS_N_BOBS().at(name);
    const auto& names = DICT_MODEL_NAMES_BY_CN().at(info.n_vertices);
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
}

}  // namespace

// Every child of the table is a listed child, in the listed order; a listed child is missing
// only while its model (or every parent the search could prove) is missing from the library.
TEST(RelationTable, ChildrenInTableOrder) {
    // listed only moves forward: each table child is searched for from the previous match onward,
    // so a child that comes earlier in the list than its predecessor is not found.
    auto listed = CHILDREN.begin();
    int n_children = 0;
    for (const auto& [child, parents] : DICT_MODEL_RELATIONS()) {
        listed = std::find(listed, CHILDREN.end(), child);
        ASSERT_NE(listed, CHILDREN.end()) << child << " is not listed, or out of order";
        ++n_children;
    }
    for (const std::string& child : CHILDREN) {
        // Listed children without a row are only reported, not failed.
        if (!DICT_MODEL_RELATIONS().contains(child)) std::cout << "no relation row yet: " << child << "\n";
    }
    // Stored as a property of the test result, so the count shows in the test report.
    RecordProperty("children", n_children);
}

TEST(RelationTable, HandWrittenRowsVerbatim) {
    const ModelRelations& table = DICT_MODEL_RELATIONS();
    // Each map puts one of the four triangles through vertex 0 (turning round 1, 2, 3, 4) into the
    // first belt and the three remaining vertices into the second. The same four maps serve two
    // rows below.
    const std::vector<RelationMap> octahedron_on_antiprism = {
        {{0, 1, 2}, {4, 5, 3}}, {{0, 2, 3}, {1, 5, 4}}, {{0, 3, 4}, {2, 5, 1}}, {{0, 4, 1}, {3, 5, 2}}};
    const std::vector<RelationMap> two_triangles = {{{0, 1, 2}, {3, 4, 5}}};
    const std::vector<std::pair<std::string, ParentRelations>> rows = {
        {"isosceles_triangle[mm2]", {{"triangle[regular]", {{{0}, {1, 2}}, {{1}, {2, 0}}, {{2}, {0, 1}}}}}},
        {"disphenoid[-42m]",
         {{"tetrahedron[platonic]", {{{0, 1}, {3, 2}}, {{0, 2}, {1, 3}}, {{0, 3}, {2, 1}}}},
          {"square[regular]", {{{0, 2}, {1, 3}}, {{0, 2}, {3, 1}}}}}},
        {"tetragonal_pyramid[4mm]",
         {{"tetragonal_pyramid[johnson]", {{{0}, {1, 2, 3, 4}}}},
          {"tetragonal_pyramid[equidistant]", {{{0}, {1, 2, 3, 4}}}}}},
        {"berry_pseudorotation[dynamic]", {}},
        {"trigonal_antiprism[-3m]",
         {{"octahedron[platonic]", octahedron_on_antiprism}, {"hexagon[regular]", {{{0, 2, 4}, {1, 3, 5}}}}}},
        {"bailar_twist[dynamic]",
         {{"octahedron[platonic]", octahedron_on_antiprism}, {"trigonal_prism[uniform]", two_triangles}}},
        {"twisted_trigonal_prism[32]",
         {{"trigonal_antiprism[-3m]", two_triangles},
          {"trigonal_prism[-6m2]", two_triangles},
          {"bailar_twist[dynamic]", two_triangles}}},
        {"tetragonal_bipyramid[4/mmm]",
         {{"octahedron[platonic]", {{{0}, {1, 2, 3, 4}, {5}}, {{1}, {0, 4, 5, 2}, {3}}, {{2}, {0, 1, 5, 3}, {4}}}}}},
        {"rhombohedron[dynamic]",
         {{"cube[platonic]",
           {{{0}, {1, 2, 3}, {4, 5, 6}, {7}},
            {{1}, {0, 6, 4}, {3, 7, 2}, {5}},
            {{2}, {0, 4, 5}, {1, 7, 3}, {6}},
            {{3}, {0, 5, 6}, {2, 7, 1}, {4}}}}}},
        {"cuboctahedron[4/m]", {{"cuboctahedron[4/mmm]", {{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}}}}}},
        {"twisted_rhombicuboctahedron[432]",
         {{"snub_cube[archimedean][dextro]",
           {{{0, 1, 2, 3}, {5, 7, 9, 11}, {14, 6, 16, 8, 18, 10, 12, 4}, {13, 15, 17, 19}, {21, 22, 23, 20}}}},
          {"snub_cube[archimedean][laevo]",
           {{{0, 1, 2, 3}, {11, 5, 7, 9}, {4, 12, 6, 14, 8, 16, 10, 18}, {19, 13, 15, 17}, {23, 20, 21, 22}}}}}},
    };
    for (const auto& [child, parents] : rows) {
        SCOPED_TRACE(child);
        // Rows for models absent from the library are skipped with a note instead of failing the
        // test.
        if (!DICT_MODEL_BITS_N_BOBS().contains(child)) {
            std::cout << "model not in the library yet: " << child << "\n";
            continue;
        }
        ASSERT_TRUE(table.contains(child));
        const ParentRelations& stored = table.at(child);
        // The twisted rhombicuboctahedron has further parents after the two hands of the snub cube.
        for (const auto& [parent, maps] : parents) {
            ASSERT_TRUE(stored.contains(parent)) << parent;
            // Maps must match exactly as written, including the order of the maps.
            EXPECT_EQ(stored.at(parent), maps) << parent;
        }
        if (child == "twisted_rhombicuboctahedron[432]") {
            // Then the rhombicuboctahedron with two maps and the truncated octahedron with one.
            std::vector<std::pair<std::string, std::size_t>> listed;
            for (const auto& [parent, maps] : stored) listed.emplace_back(parent, maps.size());
            EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::size_t>>{{"snub_cube[archimedean][dextro]", 1},
                                                                               {"snub_cube[archimedean][laevo]", 1},
                                                                               {"rhombicuboctahedron[m-3m]", 2},
                                                                               {"truncated_octahedron[m-3m]", 1}}));
        } else {
            // Apart from the twisted rhombicuboctahedron, a row must have no parents beyond the
            // hand-written ones.
            EXPECT_EQ(stored.size(), parents.size());
        }
    }
}

// Invariant 5 and the proof of every map: the child fitted to a general instance of the parent
// arranged by the map comes within delta 0.001.
TEST(RelationTable, EveryRelationHoldsAndEveryMapIsProvedByFitting) {
    int n_pairs = 0;
    int n_maps = 0;
    for (const auto& [child, parents] : DICT_MODEL_RELATIONS()) {
        const InfoRecord& child_info = DICT_MODEL_BITS_N_BOBS().at(child);
        // The child's belt lengths, against which every map of every parent is checked.
        const std::vector<int> lengths = precursor(child).get_belt_lengths();
        for (const auto& [parent, maps] : parents) {
            SCOPED_TRACE(parent + " -> " + child);
            ++n_pairs;
            // Parent names may carry a hand suffix, but the info table is keyed by base name.
            const std::string parent_base = strip_suffix(parent);
            ASSERT_TRUE(DICT_MODEL_BITS_N_BOBS().contains(parent_base));
            const InfoRecord& parent_info = DICT_MODEL_BITS_N_BOBS().at(parent_base);
            // The three invariants of a relation: equal vertex count, strictly fewer variables,
            // and an earlier position within the list for that vertex count.
            EXPECT_EQ(parent_info.n_vertices, child_info.n_vertices);
            EXPECT_LT(parent_info.n_variables, child_info.n_variables);
            EXPECT_LT(index_position(parent_base), index_position(child));
            ASSERT_FALSE(maps.empty());
            // Built once per parent and reused for each of its maps.
            const DummyModel dummy = get_dummy_model(precursor(parent));
            for (const RelationMap& map : maps) {
                ++n_maps;
                // A map must fit the child's belt lengths before its fit is taken as proof.
                EXPECT_TRUE(is_permutation_map(map, lengths));
                EXPECT_LE(check_relation(dummy, precursor(child), map), RELATION_DELTA_MAX);
            }
        }
    }
    // Recorded so the number of proved pairs and maps shows in the test report.
    RecordProperty("pairs", n_pairs);
    RecordProperty("maps", n_maps);
}

TEST(RelationProof, WrongMapsAndImpossibleRelationsFail) {
    const ModelPrecursor& octahedron = precursor("octahedron[platonic]");
    const ModelPrecursor& antiprism = precursor("trigonal_antiprism[-3m]");
    // Opposite vertices of the octahedron in one triangle: no antiprism has that shape.
    EXPECT_GT(check_relation(octahedron, antiprism, {{0, 1, 5}, {2, 3, 4}}), RELATION_DELTA_MAX);
    // The same pair proves with the first map of the hand-written row.
    EXPECT_LE(check_relation(octahedron, antiprism, {{0, 1, 2}, {4, 5, 3}}), RELATION_DELTA_MAX);
    // A map that is not a permutation of the vertices counts as a failed proof.
    EXPECT_FALSE(check_relation(octahedron, antiprism, {{0, 1, 1}, {2, 3, 4}}) <= RELATION_DELTA_MAX);
    // Belts of 4 and 2 instead of the antiprism's 3 and 3.
    EXPECT_FALSE(check_relation(octahedron, antiprism, {{0, 1, 2, 3}, {4, 5}}) <= RELATION_DELTA_MAX);

    // No map turns a uniform trigonal prism into the antiprism, so the search returns nothing; the
    // same holds for the octahedron and the -6m2 prism below.
    EXPECT_TRUE(fill_maps_automatically(precursor("trigonal_prism[uniform]"), antiprism).empty());
    EXPECT_TRUE(fill_maps_automatically(octahedron, precursor("trigonal_prism[-6m2]")).empty());
}

// A map pairs parent and child vertices position by position, as a child fit carried over from
// its parent uses it: the two hands of the snub cube share their belts but not the order within
// them, and each hand proves only with its own map.
TEST(RelationProof, OrderWithinBeltsIsPartOfTheMap) {
    const ModelPrecursor& child = precursor("twisted_rhombicuboctahedron[432]");
    const RelationMap dextro_map = {
        {0, 1, 2, 3}, {5, 7, 9, 11}, {14, 6, 16, 8, 18, 10, 12, 4}, {13, 15, 17, 19}, {21, 22, 23, 20}};
    // Each belt holds the same vertices as in dextro_map; only the order inside the belts differs,
    // for example {5, 7, 9, 11} against {11, 5, 7, 9}.
    const RelationMap laevo_map = {
        {0, 1, 2, 3}, {11, 5, 7, 9}, {4, 12, 6, 14, 8, 16, 10, 18}, {19, 13, 15, 17}, {23, 20, 21, 22}};
    const DummyModel dextro = get_dummy_model(precursor("snub_cube[archimedean][dextro]"));
    const DummyModel laevo = get_dummy_model(precursor("snub_cube[archimedean][laevo]"));
    EXPECT_LE(check_relation(dextro, child, dextro_map), RELATION_DELTA_MAX);
    EXPECT_LE(check_relation(laevo, child, laevo_map), RELATION_DELTA_MAX);
    // Crossing a hand with the other hand's map fails, which shows the order within a belt takes
    // part in the proof.
    EXPECT_GT(check_relation(laevo, child, dextro_map), RELATION_DELTA_MAX);
    EXPECT_GT(check_relation(dextro, child, laevo_map), RELATION_DELTA_MAX);
}

TEST(RelationProof, AutomaticSearchFindsEveryInequivalentMap) {
    const std::vector<std::tuple<std::string, std::string, std::size_t>> cases = {
        {"triangle[regular]", "isosceles_triangle[mm2]", 3},
        {"octahedron[platonic]", "trigonal_antiprism[-3m]", 4},
        {"octahedron[platonic]", "tetragonal_bipyramid[4/mmm]", 3},
        {"tetrahedron[platonic]", "disphenoid[-42m]", 3},
        // The hand-written row holds a second map with the same belts in another order; the
        // search tries each set of belts once.
        {"square[regular]", "disphenoid[-42m]", 1},
        {"hexagon[regular]", "trigonal_antiprism[-3m]", 1},
    };
    for (const auto& [parent, child, count] : cases) {
        SCOPED_TRACE(parent + " -> " + child);
        // Every map the search returns must prove again with check_relation.
        const auto maps = fill_maps_automatically(precursor(parent), precursor(child));
        EXPECT_EQ(maps.size(), count);
        const DummyModel dummy = get_dummy_model(precursor(parent));
        for (const RelationMap& map : maps) EXPECT_LE(check_relation(dummy, precursor(child), map), RELATION_DELTA_MAX);
    }
}

// The hook sees every candidate in order, and a hook that throws ends the search there (the
// relations editor's Cancel).
TEST(RelationProof, AutomaticSearchReportsProgressAndStopsWhenTheHookThrows) {
    const ModelPrecursor& parent = precursor("octahedron[platonic]");
    const ModelPrecursor& child = precursor("trigonal_antiprism[-3m]");
    std::vector<std::size_t> done;
    std::size_t total = 0;
    // The hook receives the number of candidates done so far and the total.
    const auto maps = fill_maps_automatically(parent, child, [&](std::size_t d, std::size_t t) {
        done.push_back(d);
        total = t;
    });
    // A hook that only records progress leaves the result unchanged.
    EXPECT_EQ(maps, fill_maps_automatically(parent, child));
    ASSERT_GT(total, 1u);
    ASSERT_EQ(done.size(), total);
    // done runs 0, 1, 2, ... up to total - 1, one call per candidate, in order.
    for (std::size_t i = 0; i < done.size(); ++i) EXPECT_EQ(done[i], i);

    struct Stop {};
    std::size_t calls = 0;
    EXPECT_THROW(fill_maps_automatically(parent, child,
                                         [&](std::size_t d, std::size_t) {
                                             ++calls;
                                             // Throwing at d == 2 stops the search on the third
                                             // call. The exception leaves fill_maps_automatically
                                             // unchanged in type, so EXPECT_THROW sees Stop.
                                             if (d == 2) throw Stop{};
                                         }),
                 Stop);
    EXPECT_EQ(calls, 3u);
}

TEST(RelationProof, AmbiguousChildrenListEachMapOncePerRotation) {
    // With ambiguity 3 the belt {1, 2, 3} is turned by one place twice, giving {2, 3, 1} and {3,
    // 1, 2}; the single-vertex belt {0} is unchanged.
    const std::vector<RelationMap> expanded = expand_maps_by_ambiguity({{{0}, {1, 2, 3}}}, 3);
    EXPECT_EQ(expanded, (std::vector<RelationMap>{{{0}, {1, 2, 3}}, {{0}, {2, 3, 1}}, {{0}, {3, 1, 2}}}));
    // An ambiguity of 1 leaves the map as it is.
    EXPECT_EQ(expand_maps_by_ambiguity({{{0, 1}}}, 1), (std::vector<RelationMap>{{{0, 1}}}));
    EXPECT_EQ(precursor("18-crown-6_skeleton[-3m]").ambiguity, 6);
}

TEST(RelationProof, ChiralVersionsByName) {
    const ModelPrecursor& snub = precursor("snub_cube[archimedean]");
    EXPECT_EQ(select_precursor_version(snub, "snub_cube[archimedean][laevo]").full_name,
              "snub_cube[archimedean][laevo]");
    // The addresses are compared: a base name returns the precursor passed in, not another object.
    EXPECT_EQ(&select_precursor_version(snub, "snub_cube[archimedean]"), &snub);
    // An achiral model has no [dextro] version, so asking for one throws invalid_argument.
    EXPECT_THROW(select_precursor_version(precursor("octahedron[platonic]"), "octahedron[platonic][dextro]"),
                 std::invalid_argument);
}
