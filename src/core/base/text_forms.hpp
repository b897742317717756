#pragma once
// The two ways every writer formats numbers and values: a fixed number of decimals
// (rounded_string, rounded_vec_string), and the literal text form, the shortest exact
// writing of a value that reads back as the same value.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/value.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst {

// Stands for an absent number (a radius not given in a file, a parameter a model lacks).
// It is one particular not-a-number bit pattern, so it stays distinct from a NaN that a
// computation produced.
inline constexpr double MISSING_VALUE = std::bit_cast<double>(std::uint64_t{0x7FF8'0000'4D49'5353});
bool is_missing_value(double x);

// x rounded to n decimals (ties to even on the exact binary value), written with exactly n
// digits after the point; a negative value that rounds to zero keeps its "-". The missing
// value gives the empty text, infinities "inf"/"-inf", any other NaN "nan". n must be >= 0.
std::string rounded_string(double x, int n);

// "(x, y, z)" with each component written by rounded_string.
std::string rounded_vec_string(const Vec3& v, int n = 3);

// The shortest decimal text that reads back as x: positional (with a point and at least one
// digit after it) for 1e-4 <= |x| < 1e16, otherwise exponent form such as 1e-05 or 1.5e+20.
std::string double_literal_text(double x);

// A text in quotes with escapes: single quotes unless the text holds a single quote and no
// double quote. Expects UTF-8; a byte that is not part of valid UTF-8 is written as \xNN.
std::string quoted_text(std::string_view text);

// The literal text form of a value; a text standing alone is written without quotes.
std::string literal_text(const Value& value);
// The same, but a text at the top level is quoted as it is inside containers.
std::string quoted_literal_text(const Value& value);

}  // namespace morphalyst
