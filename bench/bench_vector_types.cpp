/*
 * Times one feedback step of cross product, scaling, addition and normalisation, each result
 * becoming a for the next iteration.
 */
#include "core/structures/vector_types.hpp"

#include <benchmark/benchmark.h>

using namespace morphalyst;

static void BM_CrossAndUnit(benchmark::State& state) {
    Vec3 a{0.3, -1.2, 2.5};
    Vec3 b = CROOKED_VEC;
    for (auto _ : state) {
        a = unit(add_vec(cross(a, b), scale(a, 0.5)));
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_CrossAndUnit);
