#include "core/geometry/exact_predicates.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace morphalyst;

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

}  // namespace

TEST(ExactPredicates, OrientationOfTetrahedra) {
    const ExactPointSet points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3, 0.7, 0}, {1e-300, 1e-300, 1e-300}});
    EXPECT_EQ(points.orientation(0, 1, 2, 3), 1);
    EXPECT_EQ(points.orientation(1, 0, 2, 3), -1);
    EXPECT_EQ(points.orientation(0, 1, 2, 4), 0);  // in the plane z = 0
    // A point a hair above the origin: the determinant is far below any double error bound.
    EXPECT_EQ(points.orientation(0, 1, 2, 5), 1);
    EXPECT_EQ(points.orientation(1, 0, 2, 5), -1);
}

// Corners of a cube lie on one sphere: with the lattice constants of real crystals the
// double evaluation cannot tell, the exact one finds the tie, and a one-ulp step off the
// corner moves the point in or out.
TEST(ExactPredicates, CubeCornersAreCospherical) {
    for (const double a : {0.1, 0.7, 2.71, 3.89, 4.123, 5.6402}) {
        const double below = std::nextafter(a, 0.0);
        const double above = std::nextafter(a, INF);
        const ExactPointSet points(
            {{0, 0, 0}, {a, 0, 0}, {0, a, 0}, {0, 0, a}, {a, a, a}, {a, a, below}, {a, a, above}, {a / 2, a / 2, a / 2}});
        ASSERT_EQ(points.orientation(0, 1, 2, 3), 1) << a;
        EXPECT_EQ(points.in_sphere(0, 1, 2, 3, 4), 0) << a;
        EXPECT_EQ(points.in_sphere(0, 1, 2, 3, 5), 1) << a;
        EXPECT_EQ(points.in_sphere(0, 1, 2, 3, 6), -1) << a;
        EXPECT_EQ(points.in_sphere(0, 1, 2, 3, 7), 1) << a;
        EXPECT_EQ(points.in_sphere(0, 1, 2, 3, 4) + points.in_sphere(0, 1, 2, 3, 5), 1) << a;
    }
    const ExactPointSet far({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}});
    EXPECT_EQ(far.in_sphere(0, 1, 2, 3, 4), -1);
}

// Four points nearly on one circle in nearly one plane: the double formula cancels away,
// the exact centre (checked with rational arithmetic) lies 5 Å above the plane.
TEST(ExactPredicates, CircumcentreOfASliver) {
    const ExactPointSet points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1.0 + 1e-12, 1, 1e-13}});
    const Vec3 centre = points.circumcenter(0, 1, 2, 3);
    EXPECT_NEAR(centre[0], 0.5, 1e-15);
    EXPECT_NEAR(centre[1], 0.5, 1e-15);
    EXPECT_NEAR(centre[2], 5.000444502916756, 1e-14);
    const ExactPointSet flat({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    EXPECT_THROW(flat.circumcenter(0, 1, 2, 3), std::domain_error);
    EXPECT_THROW(ExactPointSet({{0, 0, std::nan("")}}), std::invalid_argument);
}
