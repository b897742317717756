#pragma once
// The remaining mechanical operations on vectors, 3x3 matrices and 2D vectors, plus the
// few measures built directly on them (centroid, polygon area). All pure, all on values.

#include <cmath>
#include <cstddef>
#include <functional>
#include <iterator>
#include <numbers>
#include <ranges>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// v - (v.u) u, for a unit vector u: the part of v perpendicular to u.
constexpr Vec3 remove_vec_component(const Vec3& v, const Vec3& u) { return diff(v, scale(u, dot(v, u))); }

inline double get_triangle_area(const Vec3& a, const Vec3& b, const Vec3& c) {
    return 0.5 * get_length(cross(diff(c, a), diff(a, b)));
}

// Distance of p from the plane through the origin spanned by u and w; parallel u and w
// leave no plane and throw DivisionByZero.
inline double get_distance_from_plane(const Vec3& p, const Vec3& u, const Vec3& w) {
    return std::fabs(dot(p, unit(cross(u, w))));
}

constexpr Vec3 apply_matrix(const Vec3& v, const Mat3& m) { return {dot(m[0], v), dot(m[1], v), dot(m[2], v)}; }

constexpr Mat3 multiply_matrices(const Mat3& m1, const Mat3& m2) {
    Mat3 product{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            product[i][j] = m1[i][0] * m2[0][j] + m1[i][1] * m2[1][j] + m1[i][2] * m2[2][j];
        }
    }
    return product;
}

constexpr double rad(double degrees) { return std::numbers::pi * degrees / 180.0; }
constexpr double deg(double radians) { return 180.0 * radians / std::numbers::pi; }

constexpr double dot_2d(const Vec2& u, const Vec2& w) { return u[0] * w[0] + u[1] * w[1]; }

// v / |v|; a zero vector throws DivisionByZero.
inline Vec2 unit_2d(const Vec2& v) {
    const double length = std::sqrt(dot_2d(v, v));
    if (length == 0.0) throw DivisionByZero("unit vector of a zero 2D vector");
    return {v[0] / length, v[1] / length};
}

inline double get_triangle_area_2d(const Vec2& a, const Vec2& b, const Vec2& c) {
    return 0.5 * std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

// Every component in the closed interval [0, 1].
constexpr bool is_in_unit_cell(const Vec3& v) {
    return v[0] >= 0.0 && v[0] <= 1.0 && v[1] >= 0.0 && v[1] <= 1.0 && v[2] >= 0.0 && v[2] <= 1.0;
}

// Every component in the half-open interval [0, 1).
constexpr bool is_strictly_in_unit_cell(const Vec3& v) {
    return v[0] >= 0.0 && v[0] < 1.0 && v[1] >= 0.0 && v[1] < 1.0 && v[2] >= 0.0 && v[2] < 1.0;
}

// Arithmetic mean of a range of vectors (or of the vectors a projection reads from each
// item, e.g. get_centroid(atoms, &Atom::vec_cart)); nothing gives ZERO_VEC.
template <std::ranges::input_range Range, class Projection = std::identity>
Vec3 get_centroid(const Range& items, Projection projection = {}) {
    Vec3 sum = ZERO_VEC;
    std::size_t count = 0;
    for (const auto& item : items) {
        const Vec3& v = std::invoke(projection, item);
        sum[0] += v[0];
        sum[1] += v[1];
        sum[2] += v[2];
        ++count;
    }
    if (count == 0) return ZERO_VEC;
    const double n = static_cast<double>(count);
    return {sum[0] / n, sum[1] / n, sum[2] / n};
}

// Area of a convex polygon from its vertices in order around it: the fan of triangles
// (p0, p(i-1), p(i)). Fewer than three vertices give 0.
template <std::ranges::random_access_range Range>
double get_surface_area(const Range& polygon) {
    const auto first = std::ranges::begin(polygon);
    const auto n = std::ranges::distance(polygon);
    double area = 0.0;
    for (std::ptrdiff_t i = 2; i < n; ++i) area += get_triangle_area(first[0], first[i - 1], first[i]);
    return area;
}

}  // namespace morphalyst
