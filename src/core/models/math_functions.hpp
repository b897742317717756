#pragma once
// The functions an expression may call, and how a call treats an argument a hair outside
// the function's domain (a cosine of 1 + 1e-16 from rounding noise).

#include <array>
#include <string_view>

namespace morphalyst {

struct MathFunction {
    std::string_view name;
    double (*apply)(double);
};

// Angles in radians.
extern const std::array<MathFunction, 8> DICT_OPERATORS;

// The function of that exact name, or nullptr.
const MathFunction* find_math_function(std::string_view name);

namespace math_internal {

// function(x). An argument outside the domain is retried rounded to 8 decimals; if that
// fails too, MathUndefinedValueError for the expression.
double apply_math_function(const MathFunction& function, double x, std::string_view expression);

}  // namespace math_internal
}  // namespace morphalyst
