// Construction of the Voronoi diagram over random atoms, over a simple cubic lattice, where
// every cube is an exactly cospherical set, and over fcc blocks of copper, whose coplanar
// groups of four atoms on one circle defeat the flips in the larger blocks (the diagram is
// then built again by exact insertion). Counters: atoms, the shares of geometric decisions
// taken in decimals and by the certified double filter inside the tolerance bands, the
// point locations that needed the walk from the oldest tetrahedron or a search, and
// whether the exact rebuild ran.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "core/geometry/decimal.hpp"
#include "core/geometry/voronoi_diagram.hpp"

using namespace morphalyst;

namespace {

std::vector<VoronoiAtom> random_atoms(int n) {
    std::mt19937 generator(42);
    // About one atom per 15 Å³, as in inorganic crystals.
    const double edge = std::cbrt(15.0 * n);
    std::uniform_real_distribution<double> coordinate(-edge / 2, edge / 2);
    std::vector<VoronoiAtom> atoms;
    for (int i = 0; i < n; ++i) {
        const Vec3 v{coordinate(generator), coordinate(generator), coordinate(generator)};
        atoms.push_back({i, v, v});
    }
    return atoms;
}

std::vector<VoronoiAtom> lattice_atoms(int n) {
    const int m = static_cast<int>(std::lround(std::cbrt(n)));
    const double a = 2.8201;
    std::vector<VoronoiAtom> atoms;
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j) {
            for (int k = 0; k < m; ++k) {
                const Vec3 fract{static_cast<double>(i), static_cast<double>(j), static_cast<double>(k)};
                atoms.push_back({static_cast<int>(atoms.size()), scale(fract, a), fract});
            }
        }
    }
    return atoms;
}

std::vector<VoronoiAtom> fcc_atoms(int n) {
    const int m = static_cast<int>(std::lround(std::cbrt(n / 4.0)));
    const double a = 3.61;
    std::vector<VoronoiAtom> atoms;
    for (const Vec3& basis : {Vec3{0, 0, 0}, Vec3{0.5, 0.5, 0}, Vec3{0.5, 0, 0.5}, Vec3{0, 0.5, 0.5}}) {
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < m; ++j) {
                for (int k = 0; k < m; ++k) {
                    const Vec3 fract{basis[0] + i, basis[1] + j, basis[2] + k};
                    atoms.push_back({static_cast<int>(atoms.size()), scale(fract, a), fract});
                }
            }
        }
    }
    return atoms;
}

void run(benchmark::State& state, const std::vector<VoronoiAtom>& atoms) {
    PredicateStatistics statistics;
    for (auto _ : state) {
        const VoronoiDiagram diagram(atoms);
        statistics = diagram.statistics();
        benchmark::DoNotOptimize(diagram.voronoi_faces().size());
    }
    const auto total = static_cast<double>(statistics.n_double + statistics.n_filtered + statistics.n_decimal);
    state.counters["atoms"] = static_cast<double>(atoms.size());
    state.counters["decimal_share"] = static_cast<double>(statistics.n_decimal) / total;
    state.counters["filtered_share"] = static_cast<double>(statistics.n_filtered) / total;
    state.counters["decimal_decisions"] = static_cast<double>(statistics.n_decimal);
    state.counters["walks_from_oldest"] = static_cast<double>(statistics.n_walks_from_oldest);
    state.counters["searches"] = static_cast<double>(statistics.n_located_by_search);
    state.counters["rebuilt_exactly"] = statistics.rebuilt_exactly ? 1.0 : 0.0;
}

void BM_VoronoiRandom(benchmark::State& state) { run(state, random_atoms(static_cast<int>(state.range(0)))); }
void BM_VoronoiLattice(benchmark::State& state) { run(state, lattice_atoms(static_cast<int>(state.range(0)))); }
void BM_VoronoiFcc(benchmark::State& state) { run(state, fcc_atoms(static_cast<int>(state.range(0)))); }

void BM_DecimalMultiplyAdd(benchmark::State& state) {
    const Decimal a(2.8201);
    const Decimal b(-1.4100500000000001);
    const Decimal c = a - b;
    Decimal sum;
    for (auto _ : state) {
        sum = c * c + sum;
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(BM_VoronoiRandom)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VoronoiLattice)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VoronoiFcc)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecimalMultiplyAdd);
