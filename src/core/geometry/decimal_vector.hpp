#pragma once
// Three-component vectors in 28-digit decimal arithmetic, for the fallbacks of the
// Voronoi predicates. Operations are evaluated left to right with every step rounded,
// so the same formula always yields the same digits.

#include <array>

#include "core/geometry/decimal.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst {

using DecimalVec3 = std::array<Decimal, 3>;

// The exact decimal values of the three doubles.
inline DecimalVec3 to_decimal(const Vec3& v) { return {Decimal(v[0]), Decimal(v[1]), Decimal(v[2])}; }

inline Vec3 to_double(const DecimalVec3& v) { return {v[0].to_double(), v[1].to_double(), v[2].to_double()}; }

inline Vec3 to_approximate_double(const DecimalVec3& v) {
    return {v[0].to_approximate_double(), v[1].to_approximate_double(), v[2].to_approximate_double()};
}

inline DecimalVec3 add_vec(const DecimalVec3& a, const DecimalVec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

inline DecimalVec3 diff(const DecimalVec3& a, const DecimalVec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

inline DecimalVec3 scale(const DecimalVec3& v, const Decimal& f) { return {f * v[0], f * v[1], f * v[2]}; }

inline Decimal dot(const DecimalVec3& a, const DecimalVec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline DecimalVec3 cross(const DecimalVec3& a, const DecimalVec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace morphalyst
