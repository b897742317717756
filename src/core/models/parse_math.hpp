#pragma once
// The arithmetic expressions of bundle formulas, numeric entries and file coordinates:
// numbers, + - * / ^ (also **), brackets, pi, the functions of DICT_OPERATORS and named
// variables. The text is evaluated as text: variables are substituted by name (also
// inside longer words, in the order given), brackets are resolved innermost first and
// replaced by the text of their value, and the flat rest is split at operators.
// Precedence from tightest: brackets and functions, a sign before a number ("-2^2" is 4),
// "^" from the right, "*" and "/" from the left, "+" and "-" from the left.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/models/math_errors.hpp"
#include "core/models/math_functions.hpp"

namespace morphalyst {

// Names and values, substituted in this order.
using MathVariables = std::vector<std::pair<std::string, double>>;

// Throws MathSyntaxError, MathUnknownNameError or MathUndefinedValueError. A result may
// be infinite or NaN (1e308*10, an infinite variable), never a crash.
double parse_math(std::string_view text, const MathVariables& variables = {});

}  // namespace morphalyst
