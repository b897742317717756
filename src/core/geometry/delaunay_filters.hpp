#pragma once
// Certified double-precision filters in front of the decimal fallbacks of the Delaunay
// predicates. Each one evaluates the predicate's exact polynomial in doubles with a
// rigorous bound on its error (forward error analysis in the style of Shewchuk's
// adaptive predicates), adds a bound on the rounding of the 28-digit decimal evaluation,
// and returns the decision only when both bounds leave it beyond doubt. The decimal path
// then could not have decided otherwise; near the tie it still runs.

#include <array>
#include <optional>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// The decimal face-plane test: with n = (c2 - c0) x (c1 - c0) in decimals, turned to agree
// with `face_normal` (the double normal), is x.n > c0.n? Nothing when uncertain.
std::optional<bool> filter_beyond_face(const Vec3& face_normal, const Vec3& c0, const Vec3& c1, const Vec3& c2,
                                       const Vec3& x);

// True when x lies, beyond any rounding, more than `margin` (Å) on the inner side of that
// plane (the side away from `face_normal`).
bool is_certainly_inside_face(const Vec3& face_normal, const Vec3& c0, const Vec3& c1, const Vec3& c2, const Vec3& x,
                              double margin);

// The decimal circumsphere test of x against the tetrahedron p: with c the decimal
// circumcentre (formula based at p[0]), is |x - c|² - |p[0] - c|² >= tolerance? Nothing
// when uncertain, including when the decimal circumcentre might not exist.
std::optional<bool> filter_sphere_test(const std::array<Vec3, 4>& p, const Vec3& x, double tolerance);

}  // namespace morphalyst
