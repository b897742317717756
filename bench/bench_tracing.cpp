// Graph tracing: six-rings in a large polycyclic molecule (no symmetry, every ring kept) and
// sodalite cages in a zeolite framework under its full space-group symmetry. The counters
// report the vertex combinations the searches examined and the candidate clusters numbered.

#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "core/structures/crystal_placement.hpp"
#include "core/tracing/basic_graph.hpp"
#include "core/tracing/symmetric_graph.hpp"
#include "../tests/core/tracing/sodalite_net.hpp"

using namespace morphalyst;

namespace {

// Owns the atoms in a deque, whose emplace_back leaves earlier elements in place, so the raw
// pointers in atoms and the neighbour links between atoms stay valid as more atoms are added.
struct BondedAtoms {
    std::deque<Atom> arena;
    std::vector<Atom*> atoms;

    void add(const std::string& name, const Vec3& vec_fract, double edge) {
        Atom& atom = arena.emplace_back();
        // The index is the atom's position in the arena, counting from 0.
        atom.index = static_cast<int>(arena.size()) - 1;
        atom.name = name;
        atom.element = "C";
        atom.vec_fract = vec_fract;
        // The Cartesian position is the fractional one times the cubic edge, e.g. 0.01 with edge
        // 100 gives 1 Å.
        atom.vec_cart = scale(vec_fract, edge);
        atoms.push_back(&atom);
    }
    // Checks every unordered pair once, so the cost grows with the square of the atom count; a
    // pair strictly closer than distance is linked by calling add_neighbor on the earlier atom
    // with the later one.
    void bond_within(double distance) {
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            for (std::size_t j = i + 1; j < atoms.size(); ++j) {
                if (get_distance(atoms[i]->vec_cart, atoms[j]->vec_cart) < distance) atoms[i]->add_neighbor(*atoms[j]);
            }
        }
    }
};

// Diagonal matrix of a cube with the given edge; cubic(9.0) and cubic(1.0 / 9.0) are each other's
// inverse.
Mat3 cubic(double edge) { return {{{edge, 0.0, 0.0}, {0.0, edge, 0.0}, {0.0, 0.0, edge}}}; }

// A round flake of graphene, 14 Å across: about 230 carbons, 90 six-rings.
void build_graphene_flake(BondedAtoms& flake) {
    // The second basis atom sits a/√3 ≈ 1.42 Å from the first, inside the 1.6 Å bond cutoff, while
    // the next neighbours at 2.46 Å fall outside it.
    const double a = 2.46;
    // Points are divided by this edge to get fractional coordinates and add multiplies them back,
    // so vec_cart ends up equal to p.
    const double edge = 100.0;
    for (int i = -10; i <= 10; ++i) {
        for (int j = -10; j <= 10; ++j) {
            // Lattice point i·(a, 0) + j·(a/2, a√3/2); the range ±10 reaches at least 21 Å from
            // the origin in every direction, so it covers the whole disc kept below.
            const Vec3 cell{a * (i + 0.5 * j), a * std::sqrt(3.0) / 2.0 * j, 0.0};
            for (const Vec3& offset : {ZERO_VEC, Vec3{a / 2.0, a * std::sqrt(3.0) / 6.0, 0.0}}) {
                const Vec3 p = add_vec(cell, offset);
                // Only sites closer than 14 Å to the origin are kept, named C1, C2, … in insertion
                // order.
                if (get_length(p) < 14.0) flake.add("C" + std::to_string(flake.atoms.size() + 1), scale(p, 1.0 / edge), edge);
            }
        }
    }
    flake.bond_within(1.6);
}

// The T-atom net of sodalite over 3 x 3 x 3 cells of 9 Å, home cell first.
void build_sodalite_net(BondedAtoms& net) {
    const std::vector<Vec3> sites = morphalyst::testing::sodalite_t_sites();
    // The offsets run 0, -1, 1 so the unshifted home cell comes first, which makes
    // net.atoms.front() a home-cell site.
    for (const int x : {0, -1, 1}) {
        for (const int y : {0, -1, 1}) {
            for (const int z : {0, -1, 1}) {
                // Each site is shifted by whole cells in fractional coordinates, and every copy is
                // named T1.
                for (const Vec3& s : sites) net.add("T1", add_vec(s, {double(x), double(y), double(z)}), 9.0);
            }
        }
    }
    net.bond_within(3.5);
}

}  // namespace

static void BM_TraceRing6InGrapheneFlake(benchmark::State& state) {
    BondedAtoms flake;
    build_graphene_flake(flake);
    std::size_t examined = 0, found = 0;
    int candidates = 0;
    for (auto _ : state) {
        // The graph is built inside the loop so each iteration times the whole trace; the values
        // from the last iteration feed the counters below.
        const BasicGraph graph(flake.atoms, "ring[6]", ZERO_INSTRUCTION_GETTER(), IDENTITY_MATRIX, IDENTITY_MATRIX);
        examined = graph.get_n_combinations_examined();
        candidates = graph.get_cluster_count();
        found = graph.get_seed_clusters("ring[6]").size();
        benchmark::DoNotOptimize(found);
    }
    // Counters are set once, after timing, from the last iteration's graph.
    state.counters["atoms"] = static_cast<double>(flake.atoms.size());
    state.counters["combinations"] = static_cast<double>(examined);
    state.counters["candidates"] = candidates;
    state.counters["rings"] = static_cast<double>(found);
}
BENCHMARK(BM_TraceRing6InGrapheneFlake)->Unit(benchmark::kMillisecond);

static void BM_TraceSodaliteCageInFramework(benchmark::State& state) {
    BondedAtoms net;
    build_sodalite_net(net);
    const CellPlacement placement = get_translation_tuples_and_cell_shift_vector(net.atoms);
    const BoolTriplet infinite = get_infinite_directions(net.atoms);
    // Only the first atom, from the home cell, is passed as the unique atom.
    const std::vector<Atom*> unique{net.atoms.front()};
    const std::vector<SymmetryMatrix> operators = morphalyst::testing::im3m_operators();
    std::size_t examined = 0, found = 0;
    int candidates = 0;
    for (auto _ : state) {
        // cubic(9.0) and its inverse match the 9 Å edge used when the net was built.
        const SymmetricGraph graph(net.atoms, unique, "sodalite_cage", ZERO_INSTRUCTION_GETTER(), operators,
                                   placement.translation_tuples, placement.cell_shift_vector, cubic(9.0),
                                   cubic(1.0 / 9.0), infinite);
        examined = graph.get_n_combinations_examined();
        candidates = graph.get_cluster_count();
        found = graph.get_seed_clusters("sodalite_cage").size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["atoms"] = static_cast<double>(net.atoms.size());
    state.counters["combinations"] = static_cast<double>(examined);
    state.counters["candidates"] = candidates;
    state.counters["cages"] = static_cast<double>(found);
}
BENCHMARK(BM_TraceSodaliteCageInFramework)->Unit(benchmark::kMillisecond);

// The whole C60 cage as "fullerenes": a mesh of four kinds of component clusters.
static void BM_TraceFullereneCage(benchmark::State& state) {
    BondedAtoms molecule;
    // If the file can't be opened, the read loop ends at once and the molecule stays empty.
    std::ifstream file(std::string(MORPHALYST_TEST_DATA) + "/C60_buckminsterfullerene.xyz");
    std::string line, element;
    // The two XYZ header lines, atom count and comment, are skipped; the count is not checked
    // against the atoms read.
    std::getline(file, line);
    std::getline(file, line);
    // Coordinates are read as Cartesian Å and added with edge 1.0, so the fractional and Cartesian
    // vectors agree; reading stops at end of file or at the first line that fails to parse.
    Vec3 p{};
    while (file >> element >> p[0] >> p[1] >> p[2]) molecule.add("C" + std::to_string(molecule.atoms.size() + 1), p, 1.0);
    molecule.bond_within(1.6);
    std::size_t examined = 0, found = 0;
    int candidates = 0;
    for (auto _ : state) {
        const BasicGraph graph(molecule.atoms, "fullerenes", ZERO_INSTRUCTION_GETTER(), IDENTITY_MATRIX, IDENTITY_MATRIX);
        examined = graph.get_n_combinations_examined();
        candidates = graph.get_cluster_count();
        found = graph.get_seed_clusters("fullerenes").size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["atoms"] = static_cast<double>(molecule.atoms.size());
    state.counters["combinations"] = static_cast<double>(examined);
    state.counters["candidates"] = candidates;
    state.counters["cages"] = static_cast<double>(found);
}
BENCHMARK(BM_TraceFullereneCage)->Unit(benchmark::kMillisecond);
