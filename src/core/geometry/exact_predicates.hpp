#pragma once
// Exact orientation and circumsphere predicates over a fixed set of double points. Every
// double is an integer times a power of two, so with one common power the points become
// integers and both determinants are evaluated without any rounding (GMP). A certified
// double filter answers first wherever its error bound allows.

#include <array>
#include <vector>

#include <gmpxx.h>

#include "core/base/vector_types.hpp"

namespace morphalyst {

class ExactPointSet {
public:
    // The points must be finite.
    explicit ExactPointSet(const std::vector<Vec3>& points);

    const Vec3& point(int i) const { return points_[static_cast<std::size_t>(i)]; }

    // Sign of the triple product (b - a).((c - a) x (d - a)): +1 for a positively oriented
    // tetrahedron (the corners of the unit tetrahedron in axis order), 0 when flat.
    int orientation(int a, int b, int c, int d) const;
    // For a positively oriented tetrahedron (a, b, c, d): +1 when e lies strictly inside its
    // circumsphere, 0 on it, -1 outside.
    int in_sphere(int a, int b, int c, int d, int e) const;
    // The circumcentre of a non-flat tetrahedron, from exact arithmetic rounded to doubles.
    Vec3 circumcenter(int a, int b, int c, int d) const;

private:
    int exact_orientation(int a, int b, int c, int d) const;
    int exact_in_sphere(int a, int b, int c, int d, int e) const;

    std::vector<Vec3> points_;
    std::vector<std::array<mpz_class, 3>> integers_;  // points_ times 2^-exponent_
    long exponent_ = 0;
};

}  // namespace morphalyst
