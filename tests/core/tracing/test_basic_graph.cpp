/*
 * Tests BasicGraph tracing of named target clusters in small hand-built molecules and in the C60
 * cage, and the shape measures of Cluster. Builders return an AtomGraph whose atoms already hold
 * their bonds, and count_found traces one target and counts its seed clusters. Instructions come
 * from ZERO_INSTRUCTION_GETTER unless a test edits a GraphInstructionMap and wraps it in its own
 * getter. A map in which an instruction reaches itself through its components throws
 * InvalidGraphInstruction when the graph is built.
 */
#include "core/tracing/basic_graph.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/tracing/graph_tracing_errors.hpp"
#include "tracing_fixtures.hpp"

using namespace morphalyst;
using morphalyst::testing::AtomGraph;
using morphalyst::testing::sorted_names;

namespace {

// Both matrices are identity, so positions are taken as given. Only seed clusters of the target
// itself are counted, not those of its components.
std::size_t count_found(const AtomGraph& graph, const std::string& target,
                        const GraphInstructionGetter& getter = ZERO_INSTRUCTION_GETTER()) {
    const BasicGraph traced(graph.atoms(), target, getter, IDENTITY_MATRIX, IDENTITY_MATRIX);
    return traced.get_seed_clusters(target).size();
}

// Six ring carbons with one hydrogen each: 6 C–C plus 6 C–H bonds, which is the 12 "bond" clusters
// expected below.
AtomGraph benzene() {
    AtomGraph g;
    const auto carbons = g.add_many("C", 6);
    g.bond_ring(carbons);
    for (Atom* c : carbons) g.add_hydrogens(c, 1);
    return g;
}

// Carbon 0 carries two hydrogens, the CH2 group; the other four carry one each.
AtomGraph cyclopentadiene() {
    AtomGraph g;
    const auto carbons = g.add_many("C", 5);
    g.bond_ring(carbons);
    g.add_hydrogens(carbons[0], 2);
    for (std::size_t i = 1; i < 5; ++i) g.add_hydrogens(carbons[i], 1);
    return g;
}

AtomGraph cycloalkane(int n) {
    AtomGraph g;
    const auto carbons = g.add_many("C", n);
    g.bond_ring(carbons);
    for (Atom* c : carbons) g.add_hydrogens(c, 2);
    return g;
}

// The apex N is bonded to all four base carbons. That gives one ring[4] (the base) and four
// ring[3] triangles, each made of the apex and one base edge.
AtomGraph square_pyramid() {
    AtomGraph g;
    Atom* apex = g.add("N");
    const auto base = g.add_many("C", 4);
    g.bond_ring(base);
    for (Atom* b : base) g.bond(apex, b);
    return g;
}

AtomGraph water() {
    AtomGraph g;
    Atom* o = g.add("O");
    g.add_hydrogens(o, 2);
    return g;
}

AtomGraph ethene() {
    AtomGraph g;
    Atom* c1 = g.add("C");
    Atom* c2 = g.add("C");
    g.bond(c1, c2);
    g.add_hydrogens(c1, 2);
    g.add_hydrogens(c2, 2);
    return g;
}

// Fused aromatic skeletons: carbons by ring, the listed bonds, one hydrogen on every carbon
// with two carbon neighbours.
AtomGraph fused(int n_carbons, const std::vector<std::pair<int, int>>& bonds) {
    AtomGraph g;
    const auto carbons = g.add_many("C", n_carbons);
    for (const auto& [a, b] : bonds) g.bond(carbons[static_cast<std::size_t>(a)], carbons[static_cast<std::size_t>(b)]);
    // Only carbons with two carbon neighbours get a hydrogen, so the fusion carbons shared by two
    // rings stay bare.
    for (Atom* c : carbons) {
        if (c->neighbors.size() == 2) g.add_hydrogens(c, 1);
    }
    return g;
}

AtomGraph naphthalene() {
    // 0-5 first ring, 4-5 shared, 6-9 second ring.
    return fused(10, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {4, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 5}});
}

AtomGraph anthracene() {
    // Rings (0 1 2 3 4 5), (4 6 7 8 9 5), (7 10 11 12 13 8): linear.
    return fused(14, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {4, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 5},
                      {7, 10}, {10, 11}, {11, 12}, {12, 13}, {13, 8}});
}

AtomGraph phenanthrene() {
    // Rings (0 1 2 3 4 5), (4 6 7 8 9 5), (6 10 11 12 13 7): angular.
    return fused(14, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {4, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 5},
                      {6, 10}, {10, 11}, {11, 12}, {12, 13}, {13, 7}});
}

// Corner i sits at the bits of i. Corners whose indices differ in one bit are bonded, giving 12
// edges of degree 3 and six square faces.
AtomGraph cube() {
    AtomGraph g;
    std::vector<Atom*> corners;
    for (int i = 0; i < 8; ++i) {
        corners.push_back(g.add("Si", {static_cast<double>(i & 1), static_cast<double>((i >> 1) & 1),
                                       static_cast<double>((i >> 2) & 1)}));
    }
    for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            if ((i & bit) == 0) g.bond(corners[static_cast<std::size_t>(i)], corners[static_cast<std::size_t>(i | bit)]);
        }
    }
    return g;
}

// Every corner is bonded to all others except its opposite: 12 edges of degree 4. Each corner is
// the apex of a pyramid[4] over the four-ring of its neighbours, hence six.
AtomGraph octahedron() {
    AtomGraph g;
    const auto corners = g.add_many("B", 6);
    // Corner i is opposite corner i + 3.
    for (std::size_t i = 0; i < 6; ++i) {
        for (std::size_t j = i + 1; j < 6; ++j) {
            if (j != i + 3) g.bond(corners[i], corners[j]);
        }
    }
    return g;
}

}  // namespace

TEST(BasicGraph, FindsBenzeneRingOnce) {
    const AtomGraph g = benzene();
    BasicGraph traced(g.atoms(), "ring[6]", ZERO_INSTRUCTION_GETTER(), IDENTITY_MATRIX, IDENTITY_MATRIX);
    const auto& rings = traced.get_seed_clusters("ring[6]");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(sorted_names(*rings[0]), (std::vector<std::string>{"C1", "C2", "C3", "C4", "C5", "C6"}));
    EXPECT_EQ(rings[0]->n_atoms, 6);
    // The centroid is the mean of the carbons.
    EXPECT_NEAR(rings[0]->vec_cart[0], 0.25, 1e-12);
    // With identity matrices the only equivalent of a cluster is itself.
    EXPECT_EQ(traced.generate_equivalent_clusters(*rings[0]), std::vector<Cluster*>{rings[0]});
}

struct TargetCase {
    const char* molecule;
    // A plain function pointer, which is why the cycloalkane rows use captureless lambdas that
    // convert to it.
    AtomGraph (*build)();
    const char* target;
    std::size_t n_found;
};

TEST(BasicGraph, FindsEachTargetInSmallMolecules) {
    const TargetCase cases[] = {
        {"benzene", benzene, "ring[5]", 0},
        {"benzene", benzene, "ring[7]", 0},
        {"benzene", benzene, "bond", 12},
        {"cyclopentadiene", cyclopentadiene, "ring[5]", 1},
        {"cyclopentadiene", cyclopentadiene, "ring[6]", 0},
        {"cycloheptane", [] { return cycloalkane(7); }, "ring[7]", 1},
        {"cycloheptane", [] { return cycloalkane(7); }, "ring[6]", 0},
        {"cycloheptane", [] { return cycloalkane(7); }, "ring[8]", 0},
        {"cyclooctane", [] { return cycloalkane(8); }, "ring[8]", 1},
        {"cyclononane", [] { return cycloalkane(9); }, "ring[9]", 1},
        {"square pyramid", square_pyramid, "pyramid[4]", 1},
        {"square pyramid", square_pyramid, "pyramid[3]", 0},
        {"square pyramid", square_pyramid, "ring[4]", 1},
        {"square pyramid", square_pyramid, "ring[3]", 4},
        {"square pyramid", square_pyramid, "star[4]", 0},
        {"square pyramid", square_pyramid, "small_pyramids", 1},
        {"water", water, "bond", 2},
        {"water", water, "star[2]", 1},
        {"water", water, "ethene_unit", 0},
        {"ethene", ethene, "star[3]", 2},
        {"ethene", ethene, "ethene_unit", 1},
        {"ethene", ethene, "ethane_unit", 0},
        {"naphthalene", naphthalene, "ring[6]", 2},
        {"naphthalene", naphthalene, "naphthalene_skeleton", 1},
        {"naphthalene", naphthalene, "ring[10]", 0},  // the shared bond is a chord
        {"anthracene", anthracene, "ring[6]", 3},
        {"anthracene", anthracene, "naphthalene_skeleton", 2},
        {"anthracene", anthracene, "anthracene_skeleton", 1},
        {"anthracene", anthracene, "phenanthrene_skeleton", 0},
        {"phenanthrene", phenanthrene, "phenanthrene_skeleton", 1},
        {"phenanthrene", phenanthrene, "anthracene_skeleton", 0},
        {"cube", cube, "prism[4]", 1},
        {"cube", cube, "cube", 0},  // synonyms are resolved where names are entered, not here
        {"cube", cube, "ring[4]", 6},
        {"octahedron", octahedron, "antiprism[3]", 1},
        {"octahedron", octahedron, "bipyramid[4]", 1},
        {"octahedron", octahedron, "pyramid[4]", 6},
        {"octahedron", octahedron, "deltahedra", 1},
    };
    // Each case builds a fresh molecule, so no case depends on another.
    for (const auto& c : cases) {
        EXPECT_EQ(count_found(c.build(), c.target), c.n_found) << c.molecule << " / " << c.target;
    }
}

// Each O–H pair is reached from both ends, giving four combinations examined, but only the two
// distinct atom sets become clusters.
TEST(BasicGraph, KeepsOnePairOfAtomsFromBothEnds) {
    const AtomGraph g = water();
    const BasicGraph traced(g.atoms(), "bond", ZERO_INSTRUCTION_GETTER(), IDENTITY_MATRIX, IDENTITY_MATRIX);
    const auto& bonds = traced.get_seed_clusters("bond");
    ASSERT_EQ(bonds.size(), 2u);
    EXPECT_EQ(sorted_names(*bonds[0]), (std::vector<std::string>{"H2", "O1"}));
    EXPECT_EQ(sorted_names(*bonds[1]), (std::vector<std::string>{"H3", "O1"}));
    // Each pair is met from both ends; only distinct atom sets become candidates.
    EXPECT_EQ(traced.get_cluster_count(), 2);
    EXPECT_EQ(traced.get_n_combinations_examined(), 4u);
}

TEST(BasicGraph, EtheneUnitJoinsTwoStarsSharingTheCarbons) {
    const AtomGraph g = ethene();
    const BasicGraph traced(g.atoms(), "ethene_unit", ZERO_INSTRUCTION_GETTER(), IDENTITY_MATRIX, IDENTITY_MATRIX);
    ASSERT_EQ(traced.get_seed_clusters("star[3]").size(), 2u);
    const auto& units = traced.get_seed_clusters("ethene_unit");
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0]->n_atoms, 6);
    // The unit holds four degree-1 hydrogens and two degree-3 carbons. The counts must match
    // exactly: one carbon too few fails.
    EXPECT_TRUE(units[0]->check_atom_degrees(DegreeCounts{{1, 4}, {3, 2}}));
    EXPECT_FALSE(units[0]->check_atom_degrees(DegreeCounts{{1, 4}, {3, 1}}));
    EXPECT_FALSE(units[0]->check_atom_degrees(DegreeCounts{{1, 4}}, false));
    EXPECT_TRUE(units[0]->check_atom_degrees(DegreeCounts{{1, 0}, {3, 0}}, false));
    EXPECT_TRUE(units[0]->check_dendritic_ids(DendriticIdCounts{{{3, 2}, 2}, {{1, 2, 2}, 4}}));
    EXPECT_FALSE(units[0]->check_dendritic_ids(DendriticIdCounts{{{3, 2}, 2}, {{1, 2}, 4}}));
}

TEST(BasicGraph, PyramidIsTracedFromItsApexOnly) {
    const AtomGraph g = square_pyramid();
    const BasicGraph traced(g.atoms(), "pyramid[4]", ZERO_INSTRUCTION_GETTER(), IDENTITY_MATRIX, IDENTITY_MATRIX);
    const auto& pyramids = traced.get_seed_clusters("pyramid[4]");
    ASSERT_EQ(pyramids.size(), 1u);
    EXPECT_EQ(pyramids[0]->atom_objects.front()->element, "N");
    EXPECT_TRUE(pyramids[0]->check_atom_degrees(DegreeCounts{{3, 4}, {4, 1}}));
}

// Empty or single-atom graphs, unknown shape names and a non-numeric size all give zero clusters
// rather than an error.
TEST(BasicGraph, TracesNothingInFewerThanTwoAtoms) {
    AtomGraph g;
    g.add("C");
    EXPECT_EQ(count_found(g, "bond"), 0u);
    EXPECT_EQ(count_found(AtomGraph{}, "ring[6]"), 0u);
    EXPECT_EQ(count_found(benzene(), "foo[3]"), 0u);
    EXPECT_EQ(count_found(benzene(), "ring[x]"), 0u);
}

TEST(BasicGraph, MeshCollectsWholeCagesOnce) {
    GraphInstructionMap map = DICT_GRAPH_TRACING_INSTRUCTIONS();
    // The mesh joins ring[4] clusters that share two atoms into one cage, requiring every atom to
    // have degree 3. The cube satisfies this, while the degree-4 variant finds nothing.
    map.insert_or_assign("square_cage", GraphInstruction{.strategy = "mesh",
                                                         .component_clusters = {"ring[4]", "ring[4]"},
                                                         .set_overlaps = {2},
                                                         .dict_atom_degrees = DegreeCounts{{3, 0}}});
    map.insert_or_assign("degree_four_cage", GraphInstruction{.strategy = "mesh",
                                                              .component_clusters = {"ring[4]", "ring[4]"},
                                                              .set_overlaps = {2},
                                                              .dict_atom_degrees = DegreeCounts{{4, 0}}});
    const GraphInstructionGetter getter(map);
    const AtomGraph g = cube();
    const BasicGraph traced(g.atoms(), "square_cage", getter, IDENTITY_MATRIX, IDENTITY_MATRIX);
    const auto& cages = traced.get_seed_clusters("square_cage");
    ASSERT_EQ(cages.size(), 1u);
    EXPECT_EQ(cages[0]->n_atoms, 8);
    EXPECT_EQ(count_found(g, "degree_four_cage", getter), 0u);
}

// "loop" needs "other", which needs "loop"; the cycle is detected in the constructor, before any
// tracing.
TEST(BasicGraph, RefusesInstructionsBuiltFromThemselves) {
    GraphInstructionMap map;
    map.insert_or_assign("loop", GraphInstruction{.n_atoms = 4,
                                                  .strategy = "doublet",
                                                  .component_clusters = {"bond", "other"},
                                                  .set_overlaps = {1}});
    map.insert_or_assign("other", GraphInstruction{.strategy = "collection", .component_clusters = {"bond", "loop"}});
    const GraphInstructionGetter getter(map);
    const AtomGraph g = water();
    try {
        const BasicGraph traced(g.atoms(), "loop", getter, IDENTITY_MATRIX, IDENTITY_MATRIX);
        FAIL() << "a cyclic instruction was traced";
    } catch (const InvalidGraphInstruction& error) {
        EXPECT_STREQ(error.what(), "The graph tracing instruction 'loop' is built from itself through its components.");
    }
}

TEST(Cluster, MeasuresShapeAndPlacement) {
    AtomGraph g;
    Atom* a = g.add("C", {0.0, 0.0, 0.0});
    Atom* b = g.add("C", {3.0, 0.0, 0.0});
    Atom* c = g.add("C", {0.0, 4.0, 0.0});
    // The repeated atom a is counted once, so n_atoms is 3 and the centroid is (1, 4/3, 0).
    Cluster triangle(7, std::vector<Atom*>{a, b, c, a});
    EXPECT_EQ(triangle.n_atoms, 3);
    triangle.set_centroid(IDENTITY_MATRIX);
    EXPECT_NEAR(triangle.vec_cart[0], 1.0, 1e-15);
    EXPECT_NEAR(triangle.vec_cart[1], 4.0 / 3.0, 1e-15);
    // The pairwise distances of the 3-4-5 triangle add up to 12.
    EXPECT_DOUBLE_EQ(triangle.get_pds(), 12.0);
    // The radius is the largest centroid distance, reached at c: √(1² + (8/3)²) = √(1 + 64/9).
    EXPECT_NEAR(triangle.get_radius(), std::sqrt(1.0 + 64.0 / 9.0), 1e-12);
    EXPECT_EQ(triangle.get_atom_signature(), (std::vector<double>{0.0, 141.0, 268.0}));
    const Cluster pair(0, std::vector<Atom*>{c, g.add("O")});
    // The single shared atom c gives an overlap of 1 from either side.
    EXPECT_EQ(triangle.get_overlap(pair), 1);
    EXPECT_EQ(pair.get_overlap(triangle), 1);
    EXPECT_TRUE(ZERO_CLUSTER.empty());
}

// The real C60 molecule: carbons bonded below 1.6 Å. Deep instruction trees (pinwheels,
// propellers and the fullerene mesh) find the whole cage once.
TEST(BasicGraph, FindsTheFullereneCage) {
    std::ifstream file(std::string(MORPHALYST_TEST_DATA) + "/C60_buckminsterfullerene.xyz");
    std::string line;
    // The first two lines of an xyz file, the atom count and the comment, are skipped before the
    // element and coordinate rows.
    std::getline(file, line);
    std::getline(file, line);
    AtomGraph g;
    std::string element;
    Vec3 p{};
    while (file >> element >> p[0] >> p[1] >> p[2]) g.add(element, p);
    ASSERT_EQ(g.atoms().size(), 60u);
    // Every pair closer than 1.6 Å is bonded, one check per pair.
    for (std::size_t i = 0; i < 60; ++i) {
        for (std::size_t j = i + 1; j < 60; ++j) {
            if (get_distance(g.atoms()[i]->vec_cart, g.atoms()[j]->vec_cart) < 1.6) g.bond(g.atoms()[i], g.atoms()[j]);
        }
    }
    for (const char* target : {"truncated_icosahedron", "fullerenes"}) {
        const BasicGraph traced(g.atoms(), target, ZERO_INSTRUCTION_GETTER(), IDENTITY_MATRIX, IDENTITY_MATRIX);
        const auto& cages = traced.get_seed_clusters(target);
        ASSERT_EQ(cages.size(), 1u) << target;
        EXPECT_EQ(cages[0]->n_atoms, 60) << target;
    }
    // A truncated icosahedron has 12 pentagons and 20 hexagons.
    EXPECT_EQ(count_found(g, "ring[5]"), 12u);
    EXPECT_EQ(count_found(g, "ring[6]"), 20u);
}
