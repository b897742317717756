// A bundle formula evaluated as text each time against the same formula compiled once.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/models/math_expression.hpp"
#include "core/models/parse_math.hpp"

namespace {

// Two named variables, v1 and aux1, and the constant pi.
constexpr const char* FORMULA = "(4/3) * v1 * aux1 - sqrt(v1^2 + 1) * cos(pi/4 - aux1)";

void BM_ParseMathText(benchmark::State& state) {
    double v1 = 0.4;
    for (auto _ : state) {
        // The text is parsed anew on every call, with the values bound by name.
        benchmark::DoNotOptimize(morphalyst::parse_math(FORMULA, {{"v1", v1}, {"aux1", 2.0}}));
        // The nudge keeps the arguments from being constant across iterations.
        v1 += 1e-9;
    }
}
BENCHMARK(BM_ParseMathText);

void BM_MathExpressionCompiled(benchmark::State& state) {
    // Compiled once, outside the loop; evaluate then takes the values by position, in the order of
    // the names {"v1", "aux1"}.
    const morphalyst::MathExpression formula(FORMULA, {"v1", "aux1"});
    double values[] = {0.4, 2.0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(formula.evaluate(values));
        values[0] += 1e-9;
    }
}
BENCHMARK(BM_MathExpressionCompiled);

}  // namespace
