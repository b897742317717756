#pragma once
// Fixed-size value types shared by every numeric part of Morphalyst.
// Cartesian (vec_cart, Å) and fractional (vec_fract, cell units) vectors share one type;
// names carry the frame, and only the cell transformation turns one into the other.

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace morphalyst {

using Vec3 = std::array<double, 3>;
using Vec2 = std::array<double, 2>;
using Mat3 = std::array<Vec3, 3>;                       // rows
using SymmetryMatrix = std::array<std::array<double, 4>, 3>;  // rows: x, y, z coefficients, translation
using CellParameters = std::array<double, 6>;           // a, b, c (Å), alpha, beta, gamma (radians)
using BoolTriplet = std::array<bool, 3>;

// An exact division by zero where no fallback exists; callers that can meet one catch it.
class DivisionByZero : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

inline constexpr Vec3 ZERO_VEC{0.0, 0.0, 0.0};
inline constexpr Vec3 X_AXIS{1.0, 0.0, 0.0};
inline constexpr Vec3 Y_AXIS{0.0, 1.0, 0.0};
inline constexpr Vec3 Z_AXIS{0.0, 0.0, 1.0};
inline constexpr Mat3 BASIC_AXES{X_AXIS, Y_AXIS, Z_AXIS};
inline constexpr Mat3 IDENTITY_MATRIX = BASIC_AXES;
inline constexpr SymmetryMatrix IDENTITY_SYMMETRY_MATRIX{{{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}}};
// Parallel to no cell or model axis: crossed with an axis it gives a perpendicular reference.
inline constexpr Vec3 CROOKED_VEC{9.0 / 11.0, 2.0 / 11.0, 6.0 / 11.0};
inline constexpr BoolTriplet FALSE_TRIPLET{false, false, false};
inline constexpr CellParameters BASIC_CELL_PARAMETERS{1.0, 1.0, 1.0, std::numbers::pi / 2, std::numbers::pi / 2,
                                                      std::numbers::pi / 2};

// The mechanical operations; everything here is pure and allocation-free.
constexpr Vec3 add_vec(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
constexpr Vec3 diff(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
constexpr double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
constexpr Vec3 scale(const Vec3& v, double f) { return {f * v[0], f * v[1], f * v[2]}; }
constexpr Vec3 invert(const Vec3& v) { return {-v[0], -v[1], -v[2]}; }
constexpr Vec3 midpoint(const Vec3& a, const Vec3& b) {
    return {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
}
constexpr double get_squared_length(const Vec3& v) { return dot(v, v); }
inline double get_length(const Vec3& v) { return std::sqrt(dot(v, v)); }
constexpr double get_squared_distance(const Vec3& a, const Vec3& b) { return get_squared_length(diff(a, b)); }
inline double get_distance(const Vec3& a, const Vec3& b) { return std::sqrt(get_squared_distance(a, b)); }

// v / |v|; a vector of length exactly zero throws DivisionByZero.
inline Vec3 unit(const Vec3& v) {
    const double length = get_length(v);
    if (length == 0.0) throw DivisionByZero("unit vector of a zero vector");
    return {v[0] / length, v[1] / length, v[2] / length};
}

}  // namespace morphalyst
