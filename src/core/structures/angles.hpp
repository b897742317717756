#pragma once
// Angles between vectors, signed angles about an axis, and the solid angle of a triangle.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/structures/vector_ops.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst {

// Angle between a and b in [0, pi]; 0 when either is a zero vector. A cosine pushed past
// +-1 by rounding counts as parallel (0) or antiparallel (pi).
inline double get_angle(const Vec3& a, const Vec3& b) {
    const double length_a = get_length(a);
    const double length_b = get_length(b);
    if (length_a == 0.0 || length_b == 0.0) return 0.0;
    const double cosine = dot(a, b) / (length_a * length_b);
    if (cosine > 1.0) return 0.0;
    if (cosine < -1.0) return std::numbers::pi;
    return std::acos(cosine);
}

namespace detail {
// acos(p / |(p, q)|), safe against underflow of p² + q² and against a ratio rounded past 1.
inline double polar_angle_magnitude(double p, double q) {
    double length = std::sqrt(p * p + q * q);
    if (!(length > 0.0) || std::isinf(length)) length = std::hypot(p, q);
    return std::acos(std::clamp(p / length, -1.0, 1.0));
}
}  // namespace detail

// Signed angle in [0, 2pi) about the unit vector axis, from reference direction b (meant
// to be perpendicular to axis) to a, increasing counter-clockwise seen from the axis tip.
// 0 when a has no component in the plane of b and axis x b.
inline double get_dihedral_angle(const Vec3& a, const Vec3& b, const Vec3& axis) {
    const Vec3 c = cross(axis, b);
    const double p = dot(a, b);
    const double q = dot(a, c);
    if (p == 0.0 && q == 0.0) return 0.0;
    const double angle = detail::polar_angle_magnitude(p, q);
    return q >= 0.0 ? angle : 2.0 * std::numbers::pi - angle;
}

// arccos(x / |v|), reflected to 2pi minus it when v lies to the left of the antenna
// (x*ay - y*ax > 0); with antenna (1, 0) the counter-clockwise polar angle of v.
// A zero vector throws DivisionByZero.
inline double get_dihedral_angle_2d(const Vec2& v, const Vec2& antenna) {
    const double length = std::sqrt(dot_2d(v, v));
    if (length == 0.0) throw DivisionByZero("angle of a zero 2D vector");
    const double angle = std::acos(std::clamp(v[0] / length, -1.0, 1.0));
    return v[0] * antenna[1] - v[1] * antenna[0] <= 0.0 ? angle : 2.0 * std::numbers::pi - angle;
}

// Solid angle in [0, 2pi] of the triangle (p, q, r) seen from the origin, whatever its
// orientation (Van Oosterom and Strackee, 1983).
inline double get_solid_angle(const Vec3& p, const Vec3& q, const Vec3& r) {
    const double numerator = std::fabs(dot(cross(p, q), r));
    const double length_p = get_length(p);
    const double length_q = get_length(q);
    const double length_r = get_length(r);
    const double denominator =
        length_p * length_q * length_r + length_p * dot(q, r) + length_q * dot(p, r) + length_r * dot(p, q);
    if (denominator == 0.0) return std::numbers::pi;
    if (denominator < 0.0) return 2.0 * (std::atan(numerator / denominator) + std::numbers::pi);
    return 2.0 * std::atan(numerator / denominator);
}

}  // namespace morphalyst
