/*
 * Checks the graph helpers on small bond graphs built with AtomGraph: dendritic ids counted shell
 * by shell, ring detection, sizes of the disconnected pieces of an atom set, and degree tables. It
 * also checks the tuple generators, which pass each tuple they emit to a callback and add to an
 * `examined` counter passed by reference. Every helper sees only the atoms in the span it gets;
 * bonds to atoms outside it do not count.
 */
#include "core/tracing/vertex_graph.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "core/tracing/tuple_generators.hpp"
#include "tracing_fixtures.hpp"

using namespace morphalyst;
using morphalyst::testing::AtomGraph;

namespace {

// Views the vector's storage without copying, so the vector must outlive the span.
std::span<Atom* const> span_of(const std::vector<Atom*>& atoms) { return {atoms.data(), atoms.size()}; }

}  // namespace

TEST(VertexGraph, DendriticIdsCountNeighbourShells) {
    AtomGraph g;
    Atom* c1 = g.add("C");
    Atom* c2 = g.add("C");
    g.bond(c1, c2);
    g.add_hydrogens(c1, 2);
    g.add_hydrogens(c2, 2);
    const auto all = span_of(g.atoms());
    // Atoms are indexed c1=0, c2=1, c1's hydrogens 2 and 3, c2's hydrogens 4 and 5. From c1 the
    // first shell is c2 and two hydrogens (3), and the next is c2's two hydrogens (2).
    EXPECT_EQ(get_dendritic_id(*c1, all), (DendriticId{3, 2}));
    // From hydrogen 2: c1 (1), then c2 and hydrogen 3 (2), then hydrogens 4 and 5 (2).
    EXPECT_EQ(get_dendritic_id(*g.atoms()[2], all), (DendriticId{1, 2, 2}));
    // A set that is not connected ends with an empty shell.
    const std::vector<Atom*> split{g.atoms()[2], g.atoms()[4], c1};
    // Hydrogen 4 hangs on c2, which is not in the set, so from c1 only hydrogen 2 is reached (1),
    // and nothing lies beyond it (0).
    EXPECT_EQ(get_dendritic_id(*c1, span_of(split)), (DendriticId{1, 0}));
}

TEST(VertexGraph, RingsPiecesAndDegrees) {
    AtomGraph g;
    const auto ring = g.add_many("C", 6);
    g.bond_ring(ring);
    EXPECT_TRUE(check_if_vertices_form_ring(span_of(ring)));
    const std::vector<Atom*> open(ring.begin(), ring.begin() + 5);
    EXPECT_FALSE(check_if_vertices_form_ring(span_of(open)));
    const std::vector<Atom*> apart{ring[0], ring[1], ring[3], ring[4], ring[2] /* joins both */};
    // The first four atoms form two bonded pairs, 0–1 and 3–4; adding ring[2] bonds to both pairs
    // and merges them into one piece of five.
    EXPECT_EQ(get_sizes_of_disjoint_subgraphs(std::span<Atom* const>(apart.data(), 4)), (std::vector<std::size_t>{2, 2}));
    EXPECT_EQ(get_sizes_of_disjoint_subgraphs(span_of(apart)), (std::vector<std::size_t>{5}));
    const std::vector<Atom*> lone{ring[0], ring[3], ring[4]};
    // ring[0]'s neighbours 1 and 5 are outside the set, so it stands alone; 3–4 is a pair.
    EXPECT_EQ(get_sizes_of_disjoint_subgraphs(span_of(lone)), (std::vector<std::size_t>{1, 2}));
    // In the open chain of five, the two ends have degree 1 and the three inner atoms degree 2.
    EXPECT_TRUE(check_vertex_degrees(span_of(open), DegreeCounts{{1, 2}, {2, 3}}));
    EXPECT_FALSE(check_vertex_degrees(span_of(open), DegreeCounts{{1, 2}, {2, 3}, {3, 1}}));
    // A required count of zero for degree 3 holds because no atom has that degree, while count 1
    // above fails.
    EXPECT_TRUE(check_vertex_degrees(span_of(open), DegreeCounts{{1, 2}, {2, 3}, {3, 0}}));
}

TEST(VertexGraph, CentredDegreesKeepTheLaterCountOfEqualKeys) {
    EXPECT_EQ(get_centered_degrees("star", 1), (DegreeCounts{{1, 1}}));
    // Three arms of degree 1 and a centre of degree 3; for the one-armed star, arm and centre both
    // have degree 1 yet the count is 1, not 2.
    EXPECT_EQ(get_centered_degrees("star", 3), (DegreeCounts{{1, 3}, {3, 1}}));
    EXPECT_EQ(get_centered_degrees("slice", 3), (DegreeCounts{{2, 2}, {3, 2}}));
    EXPECT_EQ(get_centered_degrees("slice", 5), (DegreeCounts{{2, 2}, {3, 3}, {5, 1}}));
    EXPECT_EQ(get_centered_degrees("wheel", 3), (DegreeCounts{{3, 4}}));
    EXPECT_EQ(get_centered_degrees("propeller", 2), (DegreeCounts{{2, 1}}));
}

TEST(TupleGenerators, RingsComeOnceInAFixedDirection) {
    AtomGraph g;
    const auto ring = g.add_many("C", 5);
    g.bond_ring(ring);
    std::vector<std::vector<Atom*>> found;
    std::size_t examined = 0;
    generate_chains_or_rings(
        span_of(ring), "ring", 5,
        [&](std::span<Atom* const> tuple) { found.emplace_back(tuple.begin(), tuple.end()); }, examined);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (std::vector<Atom*>{ring[0], ring[1], ring[2], ring[3], ring[4]}));

    // A seven-ring is spliced from a shortened chain and a full chain meeting at one vertex.
    AtomGraph h;
    const auto seven = h.add_many("C", 7);
    h.bond_ring(seven);
    found.clear();
    generate_chains_or_rings(
        span_of(seven), "ring", 7,
        [&](std::span<Atom* const> tuple) { found.emplace_back(tuple.begin(), tuple.end()); }, examined);
    ASSERT_EQ(found.size(), 1u);
    // The expected tuple is not a walk around the ring: ring[3] is followed by ring[6], and the
    // last three come in reverse order.
    EXPECT_EQ(found[0], (std::vector<Atom*>{seven[0], seven[1], seven[2], seven[3], seven[6], seven[5], seven[4]}));
}

TEST(TupleGenerators, CentredCombinationsComeInColexOrder) {
    AtomGraph g;
    Atom* centre = g.add("C");
    const auto arms = g.add_many("H", 4);
    for (Atom* arm : arms) g.bond(centre, arm);
    std::vector<std::vector<Atom*>> found;
    std::size_t examined = 0;
    const std::vector<Atom*> starts{centre};
    generate_from_universal_vertex(
        span_of(starts), "star", 3,
        [&](std::span<Atom* const> tuple) { found.emplace_back(tuple.begin(), tuple.end()); }, examined);
    // Choosing 2 of the 4 arms beside the fixed centre gives C(4,2)=6 tuples, in colex order
    // {0,1},{0,2},{1,2},{0,3},{1,3},{2,3}; entries 1 and 2 below are the second and third of
    // these.
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(found[1], (std::vector<Atom*>{centre, arms[0], arms[2]}));
    EXPECT_EQ(found[2], (std::vector<Atom*>{centre, arms[1], arms[2]}));
    // Every combination examined was emitted; none was rejected.
    EXPECT_EQ(examined, 6u);
}
