// Hulls of the small point sets the reports measure: a cospherical regular polyhedron
// (many coplanar and tied decisions) and a random arrangement.

#include <benchmark/benchmark.h>

#include <random>

#include "core/geometry/convex_hull.hpp"

using namespace morphalyst;

namespace {

// The twelve points are the vertices of a cuboctahedron: for each axis that coordinate stays 0 and
// the other two take ±1, so axis 0 gives (0, ±1, ±1), and every point lies at distance √2 from the
// origin.
void BM_ConvexHullCuboctahedron(benchmark::State& state) {
    std::vector<Vec3> points;
    for (int axis = 0; axis < 3; ++axis) {
        for (const double s : {-1.0, 1.0}) {
            for (const double t : {-1.0, 1.0}) {
                Vec3 v{0, 0, 0};
                v[static_cast<std::size_t>((axis + 1) % 3)] = s;
                v[static_cast<std::size_t>((axis + 2) % 3)] = t;
                points.push_back(v);
            }
        }
    }
    for (auto _ : state) {
        const ConvexHull hull(points, true, true);
        // The volume goes to DoNotOptimize so the hull built each iteration cannot be dropped as
        // unused.
        benchmark::DoNotOptimize(hull.volume());
    }
}

void BM_ConvexHullRandom(benchmark::State& state) {
    // Seed 1 gives the same point cloud on every run; state.range(0) sets its size, 12 or 48.
    std::mt19937 generator(1);
    std::normal_distribution<double> coordinate(0.0, 2.0);
    std::vector<Vec3> points;
    for (int i = 0; i < state.range(0); ++i) points.push_back({coordinate(generator), coordinate(generator), coordinate(generator)});
    for (auto _ : state) {
        const ConvexHull hull(points, true, true);
        benchmark::DoNotOptimize(hull.volume());
    }
}

}  // namespace

BENCHMARK(BM_ConvexHullCuboctahedron);
BENCHMARK(BM_ConvexHullRandom)->Arg(12)->Arg(48);
