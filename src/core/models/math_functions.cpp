/*
 * Holds the callable functions and applies one to an argument. A NaN result from a non-NaN
 * argument is retried once with the argument rounded, so rounding noise just outside a domain
 * still yields a value.
 */
#include "core/models/math_functions.hpp"

#include <cmath>
#include <string>

#include "core/models/math_errors.hpp"
#include "core/models/math_numbers.hpp"
#include "core/base/numeric_conventions.hpp"

namespace morphalyst {

const std::array<MathFunction, 8> DICT_OPERATORS = {{
    {"abs", [](double x) { return std::fabs(x); }},
    {"sqrt", [](double x) { return std::sqrt(x); }},
    {"asin", [](double x) { return std::asin(x); }},
    {"acos", [](double x) { return std::acos(x); }},
    {"atan", [](double x) { return std::atan(x); }},
    {"sin", [](double x) { return std::sin(x); }},
    {"cos", [](double x) { return std::cos(x); }},
    {"tan", [](double x) { return std::tan(x); }},
}};

// Exact, case-sensitive comparison: a prefix or a longer name gives nullptr.
const MathFunction* find_math_function(std::string_view name) {
    for (const MathFunction& function : DICT_OPERATORS)
        if (function.name == name) return &function;
    return nullptr;
}

namespace math_internal {

double apply_math_function(const MathFunction& function, double x, std::string_view expression) {
    // A NaN from a non-NaN argument means the argument lies outside the domain
    // (sqrt of a negative, asin beyond ±1, sin of an infinity).
    double y = function.apply(x);
    // A NaN argument passes its NaN straight through; only a NaN made from a number is retried.
    // For acos(1 + 2e-16) the retry computes acos(1) = 0.
    if (!std::isnan(y) || std::isnan(x)) return y;
    y = function.apply(round_to_decimals(x, 8));
    if (!std::isnan(y)) return y;
    throw MathUndefinedValueError(expression, std::string(function.name) + "(" + visible_text(value_text(x)) +
                                                  ") lies outside the function's domain");
}

}  // namespace math_internal
}  // namespace morphalyst
