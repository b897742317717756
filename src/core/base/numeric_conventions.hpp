#pragma once
// The numeric conventions every part of Morphalyst shares: reduction modulo 1,
// rounding to n decimals (correct rounding of the exact binary value, ties to even),
// and the position keys by which coinciding positions are recognised.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// Remainder with the sign of the divisor: the result lies in [0, 1]; an exact integer
// (also -0.0) gives +0.0, a tiny negative value gives exactly 1.0.
double modulo_one(double x);
Vec3 modulo_one(const Vec3& v);

// x rounded to n decimal places: the double nearest to the correctly rounded decimal
// (ties to even on the exact value of x). Infinities and NaN pass through unchanged.
double round_to_decimals(double x, int n);

// A position key: each component rounded to 8 decimals, with -0.0 stored as +0.0 so
// that equal keys also hash equal.
using PositionKey = Vec3;
PositionKey quantize(const Vec3& v);

struct PositionKeyHash {
    std::size_t operator()(const PositionKey& key) const noexcept;
};

// The unit cell containing a fractional position: floor of each component rounded to 8 decimals.
std::array<int, 3> get_cell_indices(const Vec3& v_fract);

}  // namespace morphalyst
