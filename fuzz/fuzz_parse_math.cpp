// libFuzzer target for the expression evaluator (optional; CI runs the random-text tests).
// Every input must give a double or one of the three expression failures, and a compiled
// MathExpression must answer exactly as parse_math does. Built and run by fuzz/run_fuzzers.sh.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/models/math_expression.hpp"
#include "core/models/parse_math.hpp"

namespace {

struct Outcome {
    bool is_value = false;
    double value = 0.0;
    std::string message;
};

template <class F>
Outcome outcome_of(F&& evaluate) {
    try {
        return {true, evaluate(), {}};
    } catch (const morphalyst::MathError& e) {
        return {false, 0.0, e.what()};
    }
    // anything else escapes and the fuzzer reports it
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks variable values; the rest is the text.
    if (size == 0) return 0;
    static const double values_table[] = {0.0, -0.0, 0.5, -2.0, 1e-05, 1e+16, INFINITY, NAN};
    const double x = values_table[data[0] & 7], y = values_table[(data[0] >> 3) & 7];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const morphalyst::MathVariables variables = {{"x", x}, {"y", y}};
    const Outcome expected = outcome_of([&] { return morphalyst::parse_math(text, variables); });
    const morphalyst::MathExpression expression(text, {"x", "y"});
    const std::vector<double> values = {x, y};
    const Outcome got = outcome_of([&] { return expression.evaluate(values); });
    const bool same_value = (std::isnan(got.value) && std::isnan(expected.value)) ||
                            std::bit_cast<std::uint64_t>(got.value) == std::bit_cast<std::uint64_t>(expected.value);
    if (got.is_value != expected.is_value || got.message != expected.message || !same_value) std::abort();
    return 0;
}
