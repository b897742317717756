/*
 * Tests the ligand checks, overload warnings, cluster reduction and blocking of structure tracing,
 * using a parsed CIF structure and hand-built atom graphs. Each test builds a Structure from a
 * test data file, then replaces its selection keys, blocking keys or symmetry matrices. It passes
 * AtomGraph atoms to the tracing functions and checks the returned atoms, the structure's counters
 * and its warnings. reduce_clusters and prepare_blocking take a CellPlacement from
 * get_translation_tuples_and_cell_shift_vector on the same atoms, so that placement is computed
 * first. reduce_ligand_clusters shares one StructureTracingState across calls, which lets
 * congruent rings around different centres share a substituent name.
 */
#include "core/structures/structure_tracing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "../tracing/tracing_fixtures.hpp"
#include "core/base/warnings.hpp"
#include "core/structures/crystal_placement.hpp"
#include "core/fitting/composition.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/tracing/vertex_graph.hpp"

using namespace morphalyst;
using morphalyst::testing::AtomGraph;

namespace {

// The trailing slash lets relative paths such as "reader/inversion_centre.cif" be appended
// directly.
const std::string DATA = std::string(MORPHALYST_TEST_DATA) + "/";

// The file is read from DATA plus the path, but only the relative path is stored as the filename,
// and that is the filename the warning details quote.
Structure build(const std::string& relative_path) {
    const InputFileParser parser(relative_path, DATA + relative_path);
    return Structure(DICT_INPUT_DEFAULT(), relative_path, parser.symmetry_matrices, parser.cell_parameters,
                     parser.atom_data);
}

// n carbons bonded in a single cycle with no hydrogens, used as the ligand graph for the select
// and block checks.
AtomGraph carbon_ring(int n) {
    AtomGraph g;
    g.bond_ring(g.add_many("C", n));
    return g;
}

}  // namespace

// Blocking keys are tested before selection keys: a matching block refuses even when a select key
// also matches, and a select list where no key of the graph's size matches refuses too.
TEST(StructureTracing, LigandShellsAreBlockedFirstThenSelected) {
    Structure structure = build("reader/inversion_centre.cif");
    const AtomGraph six = carbon_ring(6);
    const struct {
        std::vector<std::string> select, block;
        bool accepted;
    } cases[] = {
        {{}, {}, true},
        {{"ring[6]"}, {}, true},
        {{"ring[5]"}, {}, false},             // no select instruction of this size decides
        {{"ring[6]"}, {"ring[6]"}, false},    // blocking is tested first
        {{"ring[6]"}, {"chain[6]"}, true},    // a blocking target that is not found
        {{"star[5]", "ring[6]"}, {}, true},
        {{}, {"ring[6]"}, false},
    };
    // The same structure is reused, so each case overwrites both key lists before checking; an
    // empty atom list is refused under every combination.
    for (const auto& c : cases) {
        structure.selection_keys = c.select;
        structure.blocking_keys = c.block;
        EXPECT_EQ(check_ligand_graph(structure, six.atoms()), c.accepted)
            << (c.select.empty() ? "" : c.select[0]) << " / " << (c.block.empty() ? "" : c.block[0]);
        EXPECT_FALSE(check_ligand_graph(structure, {}));
    }
    // Accepting or refusing a ligand graph never adds a warning.
    EXPECT_TRUE(structure.warnings.empty());
}

TEST(StructureTracing, RefusedTracingBecomesAWarningAndFindsNothing) {
    Structure structure = build("reader/inversion_centre.cif");
    AtomGraph clump;
    std::vector<Atom*> crowd;
    // Thirty-one carbons with every pair bonded form a complete graph of average degree 30, which
    // makes the symmetric tracer refuse the ring[8] search as an overload.
    for (int i = 0; i < 31; ++i) crowd.push_back(clump.add_site("Y" + std::to_string(i), "C", {0.01 * i, 0.0, 0.0}, 1.0));
    for (std::size_t i = 0; i < 31; ++i) {
        for (std::size_t j = i + 1; j < 31; ++j) clump.bond(crowd[i], crowd[j]);
    }
    // Tracing with the structure's symmetry records one graph_overload warning and returns a graph
    // with no seed clusters instead of throwing.
    const auto graph = get_graph(structure, crowd, crowd, "ring[8]", {}, FALSE_TRIPLET);
    EXPECT_TRUE(graph->get_seed_clusters("ring[8]").empty());
    ASSERT_EQ(structure.warnings.size(), 1u);
    EXPECT_EQ(structure.warnings[0].key, WarningKey::graph_overload);
    // The expected detail names the composition C31 and the position 0.15, which is the mean of
    // 0.01·i for i = 0…30.
    EXPECT_EQ(structure.warnings[0].detail,
              graph_tracing_detail("reader/inversion_centre.cif", "C31", {0.15, 0.0, 0.0},
                                   "target cluster: ring[8] | overload occured at component: ring[8] | number of "
                                   "unique vertices: 31 | estimated avg. degree: 30"));
    EXPECT_EQ(structure.warnings[0].detail.substr(0, 14), "    filename: ");
    // Without symmetry there is no overload test: a small target is traced.
    const auto plain = get_graph(structure, crowd, crowd, "bond", {}, FALSE_TRIPLET, false);
    EXPECT_EQ(plain->get_seed_clusters("bond").size(), 465u);
}

namespace {

// Benzene on an inversion centre at the origin (cell edge 10 Å): atoms k and k + 3 are images.
AtomGraph centrosymmetric_benzene() {
    // Fractional coordinates in a 10 Å cell: carbons at 0.14 (1.4 Å) and hydrogens at 0.248 (2.48
    // Å) from the origin. Names repeat with k % 3, so atoms k and k + 3 share the names C1–C3 and
    // H1–H3.
    AtomGraph g;
    std::vector<Atom*> carbons;
    for (int k = 0; k < 6; ++k) {
        const double angle = std::numbers::pi / 3.0 * k;
        carbons.push_back(g.add_site("C" + std::to_string(k % 3 + 1), "C", {0.14 * std::cos(angle), 0.14 * std::sin(angle), 0.0}, 10.0));
    }
    for (int k = 0; k < 6; ++k) {
        const double angle = std::numbers::pi / 3.0 * k;
        Atom* h = g.add_site("H" + std::to_string(k % 3 + 1), "H", {0.248 * std::cos(angle), 0.248 * std::sin(angle), 0.0}, 10.0);
        // Carbons were added first, so atoms()[6] is the hydrogen on carbons[0];
        // BlockedClustersAreRecognisedByTheirAtoms relies on that order.
        g.bond(carbons[static_cast<std::size_t>(k)], h);
    }
    g.bond_ring(carbons);
    return g;
}

// Maps (x, y, z) to (−x, −y, −z) with no translation, taking angle θ to θ + π, so ring atom k goes
// to k + 3.
const SymmetryMatrix INVERSION{{{-1.0, 0.0, 0.0, 0.0}, {0.0, -1.0, 0.0, 0.0}, {0.0, 0.0, -1.0, 0.0}}};

}  // namespace

// Twelve atoms shrink to the six hydrogens plus one substituent. The substituent takes the ring's
// place as the sole neighbour of every hydrogen and has element "Sub" and a NaN radius.
TEST(StructureTracing, ReducesRingsOfAGroupToOneSubstituent) {
    Structure structure = build("reader/inversion_centre.cif");
    structure.symmetry_matrices = {IDENTITY_SYMMETRY_MATRIX, INVERSION};
    const AtomGraph g = centrosymmetric_benzene();
    // The placement comes from the atoms before reduction, which is what reduce_clusters expects.
    const CellPlacement placement = get_translation_tuples_and_cell_shift_vector(g.atoms());
    const ReducedAtoms reduced = reduce_clusters(structure, g.atoms(), morphalyst::testing::first_of_each_name(g.atoms()),
                                                 placement, "ring[6]", FALSE_TRIPLET);
    ASSERT_EQ(reduced.atoms.size(), 7u);
    const Atom* substituent = reduced.atoms.back();
    EXPECT_EQ(substituent->name, "Sub1_C6");
    EXPECT_EQ(substituent->element, "Sub");
    EXPECT_TRUE(std::isnan(substituent->radius));
    EXPECT_EQ(substituent->neighbors.size(), 6u);
    for (const Atom* h : std::vector<Atom*>(reduced.atoms.begin(), reduced.atoms.end() - 1)) {
        EXPECT_EQ(h->element, "H");
        EXPECT_EQ(h->neighbors, std::vector<Atom*>{const_cast<Atom*>(substituent)});
    }
    EXPECT_EQ(reduced.unique_atoms.size(), 4u);  // H1, H2, H3 and the substituent at the origin
    EXPECT_EQ(structure.reduced_cluster_count, 2);
}

// Each half-sandwich is a metal bonded to all five carbons of a ring, with one hydrogen on each
// carbon. Every atom except the metal goes into set_ligand_names, so those atoms count as ligand
// atoms.
TEST(StructureTracing, ReducesLigandRingsSharingNamesByShape) {
    Structure structure = build("reader/inversion_centre.cif");
    StructureTracingState state;
    const auto half_sandwich = [&](const std::string& metal) {
        auto g = std::make_unique<AtomGraph>();
        Atom* fe = g->add(metal);
        const auto ring = g->add_many("C", 5);
        g->bond_ring(ring);
        for (Atom* c : ring) {
            g->bond(fe, c);
            g->add_hydrogens(c, 1);
        }
        for (const Atom* atom : g->atoms()) {
            if (atom != fe) structure.set_ligand_names.insert(atom->name);
        }
        return g;
    };
    const auto first = half_sandwich("Fe");
    const Atom* fe = first->atoms()[0];
    // The metal is passed as the protected atom, so only the ring is reduced.
    const std::vector<Atom*> reduced = reduce_ligand_clusters(structure, state, first->atoms(), "ring[5]", fe);
    ASSERT_EQ(reduced.size(), 7u);  // Fe, five H, the substituent
    const Atom* substituent = reduced.back();
    EXPECT_EQ(substituent->name, "Sub1_C5");
    EXPECT_TRUE(structure.set_ligand_names.contains("Sub1_C5"));
    // The metal was bonded to all five carbons: it now holds the substituent once per bond.
    EXPECT_EQ(fe->neighbors, std::vector<Atom*>(5, const_cast<Atom*>(substituent)));
    // Ten neighbours: the five hydrogens plus the metal once for each of its five former bonds.
    EXPECT_EQ(substituent->neighbors.size(), 10u);
    // A congruent ring around another centre shares the name.
    const auto second = half_sandwich("Ru");
    // The same state is passed again, so this ring, congruent to the first, gets the same name
    // "Sub1_C5"; the count rises to 2.
    const std::vector<Atom*> again = reduce_ligand_clusters(structure, state, second->atoms(), "ring[5]", second->atoms()[0]);
    EXPECT_EQ(again.back()->name, "Sub1_C5");
    EXPECT_EQ(structure.reduced_cluster_count, 2);
    // A cluster holding the protected atom stays.
    const auto third = half_sandwich("Os");
    // atoms()[1] is the first ring carbon because the metal was added before the ring. Protecting
    // it returns the atoms unchanged and leaves the count at 2.
    const Atom* ring_carbon = third->atoms()[1];
    EXPECT_EQ(reduce_ligand_clusters(structure, state, third->atoms(), "ring[5]", ring_carbon), third->atoms());
    EXPECT_EQ(structure.reduced_cluster_count, 2);
}

// prepare_blocking stores one blocked cluster and sets search_radius_blocks to that cluster's
// radius. Among the probes, only the cluster pairing carbon 0 with its hydrogen, atoms()[6], is
// reported as blocked; the whole ring and its half are not.
TEST(StructureTracing, BlockedClustersAreRecognisedByTheirAtoms) {
    Structure structure = build("reader/inversion_centre.cif");
    structure.symmetry_matrices = {IDENTITY_SYMMETRY_MATRIX, INVERSION};
    StructureTracingState state;
    const AtomGraph g = centrosymmetric_benzene();
    const CellPlacement placement = get_translation_tuples_and_cell_shift_vector(g.atoms());
    const auto unique = morphalyst::testing::first_of_each_name(g.atoms());
    prepare_blocking(structure, state, g.atoms(), unique, placement, "ring[6]", FALSE_TRIPLET);
    ASSERT_EQ(state.blocked_clusters.size(), 1u);
    EXPECT_NEAR(structure.search_radius_blocks, state.blocked_clusters[0].get_radius(), 1e-12);
    const std::vector<Atom*> carbons(g.atoms().begin(), g.atoms().begin() + 6);
    Cluster ring(0, carbons);
    ring.set_centroid(structure.matrix_to_cart);
    EXPECT_FALSE(check_if_blocked(structure, state, ring));
    Cluster part(0, std::vector<Atom*>(carbons.begin(), carbons.begin() + 3));
    part.set_centroid(structure.matrix_to_cart);
    EXPECT_FALSE(check_if_blocked(structure, state, part));
    Cluster with_hydrogen(0, std::vector<Atom*>{carbons[0], g.atoms()[6]});
    with_hydrogen.set_centroid(structure.matrix_to_cart);
    EXPECT_TRUE(check_if_blocked(structure, state, with_hydrogen));
}

namespace {

// The molecule around the first unique atom of an element: atoms joined by distances up to
// 1.6 Å, breadth first, with their bonds.
std::vector<Atom*> grow_molecule(Structure& structure, const std::string& element) {
    // Breadth-first: head walks group while the group grows. A bond is added only if the pair is
    // not already adjacent, because each pair is met once from each end.
    std::vector<Atom*> group;
    for (Atom* atom : structure.unique_atoms) {
        if (atom->element == element) {
            group.push_back(atom);
            break;
        }
    }
    for (std::size_t head = 0; head < group.size(); ++head) {
        for (Atom* other : structure.atoms) {
            // Cartesian distances are taken against structure.atoms, so the molecule grows only
            // through atoms that exist in that list.
            if (other == group[head] || get_distance(other->vec_cart, group[head]->vec_cart) > 1.6) continue;
            if (!are_adjacent(*group[head], *other)) group[head]->add_neighbor(*other);
            if (std::find(group.begin(), group.end(), other) == group.end()) group.push_back(other);
        }
    }
    return group;
}

}  // namespace

// Real benzene (Pbca, molecules on inversion centres): one molecule grown from a unique carbon
// through C-C and C-H bonds below 1.6 Å, traced and reduced under the structure's symmetry.
TEST(StructureTracing, BenzeneCrystalGivesOneRingAndOneSubstituentName) {
    // Pbca places the molecule on an inversion centre, so half of its twelve atoms are symmetry
    // images and six names remain unique.
    Structure structure = build("benzene_Pbca.cif");
    const std::vector<Atom*> group = grow_molecule(structure, "C");
    ASSERT_EQ(group.size(), 12u);
    const auto unique = morphalyst::testing::first_of_each_name(group);
    ASSERT_EQ(unique.size(), 6u);  // three carbons and three hydrogens
    const CellPlacement placement = get_translation_tuples_and_cell_shift_vector(group);
    // A finite molecule has no infinite direction, so FALSE_TRIPLET is expected and passed on to
    // tracing.
    const BoolTriplet infinite = get_infinite_directions(group);
    EXPECT_EQ(infinite, FALSE_TRIPLET);

    const auto graph = get_graph(structure, group, unique, "ring[6]", placement, infinite);
    const auto& rings = graph->get_seed_clusters("ring[6]");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(get_composition_of_atoms(rings[0]->atom_objects), "C6");
    // Under Pbca the single ring has no other symmetry-equivalent cluster.
    EXPECT_EQ(graph->generate_equivalent_clusters(*rings[0]).size(), 1u);

    // As with the synthetic benzene, the six hydrogens plus one substituent with six neighbours
    // remain.
    const ReducedAtoms reduced = reduce_clusters(structure, group, unique, placement, "ring[6]", infinite);
    ASSERT_EQ(reduced.atoms.size(), 7u);
    EXPECT_EQ(reduced.atoms.back()->name, "Sub1_C6");
    EXPECT_EQ(reduced.atoms.back()->neighbors.size(), 6u);
    EXPECT_TRUE(structure.warnings.empty());
}
