/*
 * Tests SymmetricGraph, which on construction searches an atom graph for a named target cluster
 * under a list of symmetry matrices and keeps one seed per symmetry class. Each builder below
 * makes a small AtomGraph in a cubic cell, and trace derives the cell placement and repeated
 * directions from its atoms before constructing the graph, so failures surface as exceptions from
 * the constructor. Results are read back through get_seed_clusters, generate_equivalent_clusters,
 * get_cluster_copies and get_cluster_by_centroid_fract. Unique atoms are the first atom of each
 * name, so builders add each site's representative first.
 */
#include "core/tracing/symmetric_graph.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/structures/crystal_placement.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/tracing/graph_tracing_errors.hpp"
#include "core/tracing/vertex_graph.hpp"
#include "sodalite_net.hpp"
#include "tracing_fixtures.hpp"

using namespace morphalyst;
using morphalyst::testing::AtomGraph;
using morphalyst::testing::cubic_matrix;
using morphalyst::testing::first_of_each_name;
using morphalyst::testing::sorted_names;

namespace {

// Cubic cell edge shared by trace and the builders, so a fractional coordinate of 0.75 corresponds
// to a Cartesian 7.5.
constexpr double EDGE = 10.0;
// Inversion through the origin; the fourth column is the translation, zero here.
constexpr SymmetryMatrix INVERSION{{{-1.0, 0.0, 0.0, 0.0}, {0.0, -1.0, 0.0, 0.0}, {0.0, 0.0, -1.0, 0.0}}};
// x, y, z -> z, x, y
constexpr SymmetryMatrix THREEFOLD{{{0.0, 0.0, 1.0, 0.0}, {1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}}};
// THREEFOLD applied twice: (x, y, z) goes to (z, x, y) and then to (y, z, x), which these rows
// give directly.
constexpr SymmetryMatrix THREEFOLD_SQUARED{{{0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {1.0, 0.0, 0.0, 0.0}}};

// The placement and repeated directions are computed from the atoms here, so every cell copy must
// be in the graph before the call; the search runs inside the constructor, so an UnwieldyCluster
// or GraphOverload propagates to the caller.
std::unique_ptr<SymmetricGraph> trace(const AtomGraph& g, const std::string& target,
                                      const std::vector<SymmetryMatrix>& matrices,
                                      const GraphInstructionGetter& getter = ZERO_INSTRUCTION_GETTER()) {
    const CellPlacement placement = get_translation_tuples_and_cell_shift_vector(g.atoms());
    const BoolTriplet infinite = get_infinite_directions(g.atoms());
    const Mat3 to_fract = cubic_matrix(1.0 / EDGE);
    return std::make_unique<SymmetricGraph>(g.atoms(), first_of_each_name(g.atoms()), target, getter, matrices,
                                            placement.translation_tuples, placement.cell_shift_vector,
                                            cubic_matrix(EDGE), to_fract, infinite);
}

// Benzene on an inversion centre at the origin: atoms k and k + 3 of each ring are images.
AtomGraph centrosymmetric_benzene() {
    AtomGraph g;
    std::vector<Atom*> carbons, hydrogens;
    for (int k = 0; k < 6; ++k) {
        const double angle = std::numbers::pi / 3.0 * k;
        const Vec3 direction{std::cos(angle), std::sin(angle), 0.0};
        // k % 3 + 1 gives atoms k and k + 3 the same name, making them images of one unique site
        // under the inversion.
        carbons.push_back(g.add_site("C" + std::to_string(k % 3 + 1), "C", scale(direction, 0.14), EDGE));
    }
    for (int k = 0; k < 6; ++k) {
        const double angle = std::numbers::pi / 3.0 * k;
        const Vec3 direction{std::cos(angle), std::sin(angle), 0.0};
        // Hydrogens sit on the same rays as their carbons, farther out, and each bonds only to the
        // carbon on its ray.
        hydrogens.push_back(g.add_site("H" + std::to_string(k % 3 + 1), "H", scale(direction, 0.248), EDGE));
        g.bond(carbons[static_cast<std::size_t>(k)], hydrogens.back());
    }
    // Closing the carbon ring last gives each carbon two ring neighbours besides its hydrogen.
    g.bond_ring(carbons);
    return g;
}

// A square net of one atom per cell at (0.25, 0.25, 0), over cells -1..1 along a and b, bonded
// to its neighbours along a and b; the bonds of the home atom are listed -a, -b, +a, +b.
AtomGraph square_net(bool leave_out_far_corner = false) {
    AtomGraph g;
    // Indexed [i + 1][j + 1]; a left-out corner stays nullptr, which link checks for.
    Atom* grid[3][3] = {};
    // The home atom first, so that it is the unique atom.
    grid[1][1] = g.add_site("Si1", "Si", {0.25, 0.25, 0.0}, EDGE);
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            // The far corner (1, 1) can be left out to make a ring that cannot be shifted into the
            // home cell.
            if ((i == 0 && j == 0) || (leave_out_far_corner && i == 1 && j == 1)) continue;
            grid[i + 1][j + 1] = g.add_site("Si1", "Si", {0.25 + i, 0.25 + j, 0.0}, EDGE);
        }
    }
    // Targets outside the grid or missing atoms are skipped; since each pair is visited from both
    // ends, the adjacency check keeps it from being bonded twice.
    const auto link = [&](int i1, int j1, int i2, int j2) {
        if (i2 < 0 || i2 > 2 || j2 < 0 || j2 > 2) return;
        if (grid[i1][j1] != nullptr && grid[i2][j2] != nullptr && !are_adjacent(*grid[i1][j1], *grid[i2][j2])) {
            g.bond(grid[i1][j1], grid[i2][j2]);
        }
    };
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Visiting -a, -b, +a, +b for every atom, home atom first, fixes the bond order the
            // header comment describes.
            link(i, j, i - 1, j);
            link(i, j, i, j - 1);
            link(i, j, i + 1, j);
            link(i, j, i, j + 1);
        }
    }
    return g;
}

// Six atoms at +-x, +-y, +-z around the origin, each bonded to all but its opposite; a threefold
// axis along (1, 1, 1) makes +x, +y, +z one site and -x, -y, -z another.
AtomGraph octahedron_on_threefold_axis() {
    AtomGraph g;
    std::vector<Atom*> corners;
    for (const double sign : {1.0, -1.0}) {
        for (std::size_t axis : {0u, 1u, 2u}) {
            Vec3 v = ZERO_VEC;
            v[axis] = 0.2 * sign;
            // Corners go in the order +x, +y, +z, -x, -y, -z, so corner i and corner i + 3 are
            // opposite.
            corners.push_back(g.add_site(sign > 0 ? "B1" : "B2", "B", v, EDGE));
        }
    }
    for (std::size_t i = 0; i < 6; ++i) {
        for (std::size_t j = i + 1; j < 6; ++j) {
            // Skipping only the opposite corner leaves each corner with four bonds, twelve in all.
            if (j != i + 3) g.bond(corners[i], corners[j]);
        }
    }
    return g;
}

// The four-connected net of sodalite (T atoms only, cell edge 9 A) repeated over cells -1..1
// along every axis (home cell first), bonded at the cage edge of 0.354 a.
AtomGraph sodalite_net() {
    const std::vector<Vec3> sites = morphalyst::testing::sodalite_t_sites();
    AtomGraph g;
    // The home cell comes first so that first_of_each_name picks home-cell atoms as the unique
    // ones.
    const int cells[] = {0, -1, 1};
    for (const int x : cells) {
        for (const int y : cells) {
            for (const int z : cells) {
                for (std::size_t i = 0; i < sites.size(); ++i) {
                    // Every atom is named T1, so the whole framework has a single unique site.
                    g.add_site("T1", "Si", add_vec(sites[i], {double(x), double(y), double(z)}),
                               9.0);
                }
            }
        }
    }
    const auto& atoms = g.atoms();
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        for (std::size_t j = i + 1; j < atoms.size(); ++j) {
            // Bonds come from distance alone, with a 3.5 cutoff on Cartesian positions, checking
            // every pair of the 324 atoms.
            if (get_distance(atoms[i]->vec_cart, atoms[j]->vec_cart) < 3.5) g.bond(atoms[i], atoms[j]);
        }
    }
    return g;
}

}  // namespace

TEST(SymmetricGraph, FindsTheCagesOfASodaliteFramework) {
    const AtomGraph g = sodalite_net();
    // 12 T sites in each of 27 cells.
    ASSERT_EQ(g.atoms().size(), 12u * 27u);
    const CellPlacement placement = get_translation_tuples_and_cell_shift_vector(g.atoms());
    SymmetricGraph graph(g.atoms(), first_of_each_name(g.atoms()), "sodalite_cage", ZERO_INSTRUCTION_GETTER(),
                         morphalyst::testing::im3m_operators(), placement.translation_tuples, placement.cell_shift_vector,
                         cubic_matrix(9.0), cubic_matrix(1.0 / 9.0), get_infinite_directions(g.atoms()));
    const auto& cages = graph.get_seed_clusters("sodalite_cage");
    ASSERT_EQ(cages.size(), 1u);
    // All 24 cage atoms have degree 3 within the cage.
    EXPECT_EQ(cages[0]->n_atoms, 24);
    EXPECT_TRUE(cages[0]->check_atom_degrees(DegreeCounts{{3, 24}}));
    // The ring components are found on the way, one seed each under the cubic operators.
    EXPECT_EQ(graph.get_seed_clusters("ring[4]").size(), 1u);
    EXPECT_EQ(graph.get_seed_clusters("ring[6]").size(), 1u);
    // The cage sits in the home cell; its copies repeat it along the three axes.
    for (const double x : cages[0]->vec_fract) {
        EXPECT_GE(x, -1e-9);
        EXPECT_LT(x, 1.0);
    }
    // Copies beyond the seed exist, as the three repeated axes require.
    EXPECT_GT(graph.generate_equivalent_clusters(*cages[0]).size(), 1u);
}

TEST(SymmetricGraph, FindsTheRingOfACentrosymmetricMoleculeOnce) {
    const AtomGraph g = centrosymmetric_benzene();
    const auto graph = trace(g, "ring[6]", {IDENTITY_SYMMETRY_MATRIX, INVERSION});
    const auto& rings = graph->get_seed_clusters("ring[6]");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0]->n_atoms, 6);
    // The inversion maps the ring onto itself: one copy.
    EXPECT_EQ(graph->generate_equivalent_clusters(*rings[0]).size(), 1u);

    // Congruent bonds count once: one C-C and one C-H seed; each C-C bond has its inverse image.
    const auto bonds = trace(g, "bond", {IDENTITY_SYMMETRY_MATRIX, INVERSION});
    const auto& seeds = bonds->get_seed_clusters("bond");
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_EQ(sorted_names(*seeds[0]), (std::vector<std::string>{"C1", "H1"}));
    EXPECT_EQ(sorted_names(*seeds[1]), (std::vector<std::string>{"C1", "C2"}));
    const auto copies = bonds->generate_equivalent_clusters(*seeds[1]);
    ASSERT_EQ(copies.size(), 2u);
    // The inverse image shares no atom with the seed, and inversion negates its fractional
    // centroid.
    EXPECT_EQ(copies[1]->get_overlap(*seeds[1]), 0);
    EXPECT_NEAR(copies[1]->vec_fract[0], -seeds[1]->vec_fract[0], 1e-12);
}

TEST(SymmetricGraph, MovesClustersIntoTheHomeCellAlongRepeatedAxes) {
    const AtomGraph g = square_net();
    // The net is repeated along a and b only; c is not a repeated direction.
    ASSERT_EQ(get_infinite_directions(g.atoms()), (BoolTriplet{true, true, false}));
    const auto graph = trace(g, "ring[4]", {IDENTITY_SYMMETRY_MATRIX});
    const auto& rings = graph->get_seed_clusters("ring[4]");
    ASSERT_EQ(rings.size(), 1u);
    // Found around (-0.25, -0.25), moved by (1, 1).
    EXPECT_NEAR(rings[0]->vec_fract[0], 0.75, 1e-12);
    EXPECT_NEAR(rings[0]->vec_fract[1], 0.75, 1e-12);
    EXPECT_NEAR(rings[0]->vec_cart[0], 7.5, 1e-12);
    // The shift moves the ring's atoms as well as its centroid, so each lands at positive
    // coordinates along a and b.
    for (const Atom* atom : rings[0]->atom_objects) {
        EXPECT_GT(atom->vec_fract[0], 0.0);
        EXPECT_GT(atom->vec_fract[1], 0.0);
    }
}

TEST(SymmetricGraph, ClusterThatCannotBeMovedHomeEndsTheTracing) {
    // With the corner atom at (1.25, 1.25) missing, the ring found around (-0.25, -0.25) cannot be
    // shifted by (1, 1), and tracing aborts; for funnel[4-4] the message names ring[4] as the
    // component that failed.
    const AtomGraph g = square_net(true);
    for (const auto& [target, text] : {std::pair{"ring[4]", "target cluster: ring[4] | unwieldy cluster type: ring[4]"},
                                      std::pair{"funnel[4-4]",
                                                "target cluster: funnel[4-4] | unwieldy cluster type: ring[4]"}}) {
        try {
            (void)trace(g, target, {IDENTITY_SYMMETRY_MATRIX});
            ADD_FAILURE() << target;
        } catch (const UnwieldyCluster& error) {
            EXPECT_STREQ(error.what(), text);
        }
    }
}

TEST(SymmetricGraph, CoincidingCentroidsAreToldApartBySignature) {
    GraphInstructionMap map = DICT_GRAPH_TRACING_INSTRUCTIONS();
    // A custom target of two ring[4] components sharing two atoms each, used to pick out the three
    // equators of the octahedron.
    map.insert_or_assign("equator_cage", GraphInstruction{.strategy = "mesh",
                                                          .component_clusters = {"ring[4]", "ring[4]"},
                                                          .set_overlaps = {2},
                                                          .dict_atom_degrees = DegreeCounts{{4, 0}}});
    const GraphInstructionGetter getter(map);
    const AtomGraph g = octahedron_on_threefold_axis();
    // The threefold axis makes the three equators copies of one seed.
    const auto graph = trace(g, "equator_cage", {IDENTITY_SYMMETRY_MATRIX, THREEFOLD, THREEFOLD_SQUARED}, getter);
    // One equator is a seed; its two images share its centroid.
    const auto& copies = graph->get_cluster_copies("ring[4]");
    ASSERT_EQ(copies.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const SymmetryMatrix matrices[] = {IDENTITY_SYMMETRY_MATRIX, THREEFOLD, THREEFOLD_SQUARED};
        // All three equators have their centroid at the origin, so the matrix applied to copies[0]
        // is what selects the copy; a point holding no centroid returns nullptr.
        EXPECT_EQ(graph->get_cluster_by_centroid_fract(ZERO_VEC, *copies[0], matrices[i], ZERO_VEC), copies[i]) << i;
    }
    EXPECT_EQ(graph->get_cluster_by_centroid_fract({0.5, 0.0, 0.0}, *copies[0], IDENTITY_SYMMETRY_MATRIX, ZERO_VEC),
              nullptr);
    // Every equator meets the other two: the cage holds all six atoms.
    for (const Cluster* copy : copies) EXPECT_EQ(copy->neighbors.size(), 2u);
    const auto& cages = graph->get_seed_clusters("equator_cage");
    ASSERT_EQ(cages.size(), 1u);
    EXPECT_EQ(cages[0]->n_atoms, 6);
}

TEST(SymmetricGraph, RefusesSearchesThatWouldExplode) {
    // 100 unique atoms of degree 4 (each bonded to the next two and previous two).
    AtomGraph ring_lattice;
    std::vector<Atom*> atoms;
    for (int i = 0; i < 100; ++i) {
        atoms.push_back(ring_lattice.add_site("X" + std::to_string(i), "C", {0.001 * i, 0.0, 0.0}, EDGE));
    }
    for (std::size_t i = 0; i < 100; ++i) {
        ring_lattice.bond(atoms[i], atoms[(i + 1) % 100]);
        ring_lattice.bond(atoms[i], atoms[(i + 2) % 100]);
    }
    // 31 mutually bonded atoms, 10 of them unique: absurd bond radii.
    AtomGraph clump;
    std::vector<Atom*> crowd;
    for (int i = 0; i < 31; ++i) {
        // The first ten atoms get distinct names and the other 21 reuse Y9, giving 10 unique
        // atoms, each bonded to the other 30.
        crowd.push_back(clump.add_site(i < 10 ? "Y" + std::to_string(i) : "Y9", "C", {0.001 * i, 0.0, 0.0}, EDGE));
    }
    for (std::size_t i = 0; i < 31; ++i) {
        for (std::size_t j = i + 1; j < 31; ++j) clump.bond(crowd[i], crowd[j]);
    }
    // Each case gives the exact GraphOverload text, naming the component where the estimate
    // overflowed: for prism[6] it is the ring[6] component, not the prism itself.
    const struct {
        const AtomGraph* graph;
        const char* target;
        const char* text;
    } cases[] = {
        {&ring_lattice, "ring[12]",
         "target cluster: ring[12] | overload occured at component: ring[12] | number of unique vertices: 100 | "
         "estimated avg. degree: 4"},
        {&clump, "star[6]",
         "target cluster: star[6] | overload occured at component: star[6] | number of unique central vertices: 10 | "
         "estimated avg. degree of central vertices: 30"},
        {&clump, "prism[6]",
         "target cluster: prism[6] | overload occured at component: ring[6] | number of unique vertices: 10 | "
         "estimated avg. degree: 30"},
    };
    for (const auto& c : cases) {
        try {
            (void)trace(*c.graph, c.target, {IDENTITY_SYMMETRY_MATRIX});
            ADD_FAILURE() << c.target;
        } catch (const GraphOverload& error) {
            EXPECT_STREQ(error.what(), c.text);
        }
    }
    // Small targets in the same graphs are traced.
    EXPECT_FALSE(trace(ring_lattice, "ring[3]", {IDENTITY_SYMMETRY_MATRIX})->get_seed_clusters("ring[3]").empty());
}

TEST(SymmetricGraph, ZeroGraphFindsNothing) {
    // The zero graph holds no seeds under any name.
    EXPECT_TRUE(ZERO_GRAPH().get_seed_clusters("ring[6]").empty());
    EXPECT_TRUE(ZERO_GRAPH().get_dict_seed_clusters_by_name().empty());
}
