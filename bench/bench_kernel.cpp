// The geometry kernel's hot operations: they sit in the innermost loops of the neighbour
// search, the Voronoi construction and the fitting.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "core/structures/angles.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/combination_generators.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/structures/principal_directions.hpp"
#include "core/structures/rotation.hpp"
#include "core/structures/symmetry_matrix_ops.hpp"
#include "core/structures/vector_ops.hpp"

using namespace morphalyst;

namespace {

// Deterministic points on a twisted curve; z rises by 0.1 per index, so no two points coincide.
std::vector<Vec3> sample_points(std::size_t n) {
    std::vector<Vec3> points;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        points.push_back({std::sin(1.3 * t) * 2.0, std::cos(0.7 * t) * 1.5, 0.1 * t});
    }
    return points;
}

}  // namespace

static void BM_CrossAndUnit(benchmark::State& state) {
    Vec3 a{0.3, -1.2, 2.5};
    const Vec3 b = CROOKED_VEC;
    for (auto _ : state) {
        // The result feeds the next iteration, so each step depends on the last and cannot be
        // hoisted; the sum never vanishes for a nonzero a, because the cross product is
        // perpendicular to a, and unit keeps the length at 1 across millions of steps.
        a = unit(add_vec(cross(a, b), scale(a, 0.5)));
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_CrossAndUnit);

static void BM_SymmetryImageToCartesian(benchmark::State& state) {
    const SymmetryMatrix s{{{0, -1, 0, 0.5}, {1, -1, 0, 0.25}, {0, 0, 1, 1.0 / 3}}};
    // All three cell angles differ from 90°, so the conversion to Cartesian uses a full triclinic
    // matrix.
    const Mat3 to_cart = get_transformation_matrix_to_cart({5.0, 6.0, 7.0, rad(80.0), rad(95.0), rad(110.0)});
    Vec3 v{0.1, 0.25, 0.5};
    for (auto _ : state) {
        const Vec3 image = modulo_one(apply_symmetry_matrix(v, s));
        benchmark::DoNotOptimize(coordinate_transformation(image, to_cart));
        // The input moves by 1e-9 each iteration, so the result cannot be computed once and
        // reused.
        v[0] += 1e-9;
    }
}
BENCHMARK(BM_SymmetryImageToCartesian);

static void BM_Quantize(benchmark::State& state) {
    Vec3 v{0.123456789012, -4.56789012345, 7.0000000071};
    for (auto _ : state) {
        benchmark::DoNotOptimize(quantize(v));
        // The 1e-11 step is smaller than the first component's printed digits, and it keeps the
        // input from being constant.
        v[0] += 1e-11;
    }
}
BENCHMARK(BM_Quantize);

static void BM_AnglesAndRotation(benchmark::State& state) {
    Vec3 v{0.3, -1.2, 2.5};
    const Vec3 axis = unit(CROOKED_VEC);
    const Vec3 reference = unit(cross(axis, X_AXIS));
    for (auto _ : state) {
        // A rotation keeps the length of v, so repeating it 0.01 rad at a time never lets v grow
        // or shrink, however many iterations run.
        v = rotate(v, axis, 0.01);
        benchmark::DoNotOptimize(get_angle(v, X_AXIS));
        benchmark::DoNotOptimize(get_dihedral_angle(v, reference, axis));
        benchmark::DoNotOptimize(get_solid_angle(v, X_AXIS, Y_AXIS));
    }
}
BENCHMARK(BM_AnglesAndRotation);

static void BM_PrincipalDirections(benchmark::State& state) {
    const auto points = sample_points(static_cast<std::size_t>(state.range(0)));
    // The covariance eigenvectors are timed for 6 and 24 points, the sizes given by Arg.
    for (auto _ : state) benchmark::DoNotOptimize(get_covariance_matrix_eigenvectors(points));
}
BENCHMARK(BM_PrincipalDirections)->Arg(6)->Arg(24);

// 20 choose 6 = 38760 combinations per walk.
static void BM_NChooseK(benchmark::State& state) {
    const auto points = sample_points(20);
    for (auto _ : state) {
        double sum = 0.0;
        // Summing one coordinate of the first chosen point and one of the sixth makes each visited
        // combination observable.
        iterate_n_choose_k(points, 6, [&](const auto& selection) { sum += selection[0][0] + selection[5][1]; });
        benchmark::DoNotOptimize(sum);
    }
    // Each walk visits 20!/(6!·14!) = 38760 six-point subsets, so items per second counts
    // combinations.
    state.SetItemsProcessed(state.iterations() * 38760);
}
BENCHMARK(BM_NChooseK);
