// Fits per second of the innermost heavy loop: one prepared fit optimised up to ten cycles.

#include <benchmark/benchmark.h>

#include <random>

#include "core/fitting/model_fit.hpp"
#include "core/models/model_precursor.hpp"
#include "core/structures/principal_directions.hpp"
#include "core/structures/rotation.hpp"
#include "core/structures/vector_ops.hpp"
#include "library/model_tables.hpp"

using namespace morphalyst;

namespace {

// A model's prototype, jiggled, turned, scaled and centred, with its arrangement environment.
struct Workload {
    // The precursor of the named model, built from the built-in tables.
    ModelPrecursor precursor;
    // The environment receives the summed squared distances and two covariance eigenvectors
    // computed below.
    FitEnvironment environment;
    // belts[b] holds the centred vertices of belt b, and map[b] holds their indices into the flat
    // list.
    std::vector<std::vector<Vec3>> belts;
    std::vector<std::vector<int>> map;

    explicit Workload(const std::string& name)
        : precursor(get_model_record(builtin_model_tables(), name)) {
        // Seed 42 with a standard deviation of 0.05 per coordinate gives the same jiggled vertices
        // on every run; each vertex is then turned 0.9 rad about a fixed axis and scaled by 2.1.
        std::mt19937 random(42);
        std::normal_distribution<double> noise(0.0, 0.05);
        const Vec3 axis = unit({0.3, -0.8, 0.5});
        std::vector<Vec3> flat;
        for (const Vec3& v : precursor.get_flat_prototype()) {
            flat.push_back(scale(rotate(add_vec(v, {noise(random), noise(random), noise(random)}), axis, 0.9), 2.1));
        }
        // The vertices are centred on their centroid, and the squared-distance total is summed
        // over these same centred vectors.
        const Vec3 centroid = get_centroid(flat);
        int index = 0;
        // The flat list is split into belts in order, so the belt lengths must add up to the
        // number of prototype vertices; with lengths 1 and 5, belt 0 gets vertex 0 and belt 1 gets
        // vertices 1 to 5.
        for (const int n : precursor.get_belt_lengths()) {
            belts.emplace_back();
            map.emplace_back();
            for (int k = 0; k < n; ++k, ++index) {
                belts.back().push_back(diff(flat[index], centroid));
                map.back().push_back(index);
                environment.total_squared_distances_from_centroid += get_squared_length(belts.back().back());
            }
        }
        // The first two eigenvectors returned become the shortest and middle directions, so this
        // depends on the order of the returned eigenvectors.
        const auto directions = get_covariance_matrix_eigenvectors(flat);
        environment.shortest_eigenvector = directions[0];
        environment.middle_eigenvector = directions[1];
    }
};

void fit_model(benchmark::State& state, const std::string& name) {
    const Workload work(name);
    // Each fit is built fresh, prepared, then optimised; prepare comes before optimize here.
    const auto run_fit = [&] {
        ModelFit fit(work.environment, work.precursor, work.belts, work.map);
        fit.prepare();
        fit.optimize(10, 2);
        return fit;
    };
    for (auto _ : state) {
        const ModelFit fit = run_fit();
        benchmark::DoNotOptimize(fit.model_vertices().data());
    }
    // kIsRate divides the iteration count by the elapsed time, giving fits per second.
    state.counters["fits_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
    // One more fit, run after the loop and untimed, supplies the reported delta and cycle count.
    const ModelFit reported = run_fit();
    state.counters["delta"] = reported.delta();
    state.counters["cycles"] = reported.loop_count();
}

}  // namespace

BENCHMARK_CAPTURE(fit_model, two_parameter_6_vertices, std::string("trigonal_antiprism[-3m]"));
BENCHMARK_CAPTURE(fit_model, modulated_12_vertices, std::string("icosahedron[-3m]"));
BENCHMARK_CAPTURE(fit_model, bundle_bailar_twist, std::string("bailar_twist[dynamic]"));
BENCHMARK_CAPTURE(fit_model, rigid_60_vertices, std::string("truncated_icosahedron[archimedean]"));
