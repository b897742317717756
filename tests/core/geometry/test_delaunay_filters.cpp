/*
 * Checks the floating-point Delaunay filters against decimal evaluations of the same tests on
 * random non-flat tetrahedra drawn from one point set. That set holds lattice points with exact
 * ties, nudged copies of them, and two outer-tetrahedron corners. A filter returns an empty
 * optional when it cannot decide. The decimal reference is consulted only where it answers, and a
 * tally requires that answers still dominate. The last test pins the margin of
 * is_certainly_inside_face and how filter_beyond_face treats a point exactly on the plane.
 */
#include "core/geometry/delaunay_filters.hpp"

#include <gtest/gtest.h>

#include <random>

#include "core/geometry/delaunay_tetrahedralisation.hpp"
#include "core/geometry/delaunay_tetrahedron.hpp"

using namespace morphalyst;

namespace {

// Lattice points (exact ties everywhere) with a few corners of the outer tetrahedron, and
// points pushed off them by amounts from clear to far below double resolution.
std::vector<Vec3> test_points(std::mt19937& generator, double a) {
    // Indices -1 to 2 on each axis give 4 x 4 x 4 = 64 lattice points, all multiples of a.
    std::vector<Vec3> points;
    for (int i = -1; i <= 2; ++i) {
        for (int j = -1; j <= 2; ++j) {
            for (int k = -1; k <= 2; ++k) points.push_back({i * a, j * a, k * a});
        }
    }
    std::uniform_int_distribution<std::size_t> pick(0, points.size() - 1);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const std::size_t n_lattice = points.size();
    // Five shifts of 12 points each add 60 perturbed points; the smallest shifts are below the
    // double spacing near coordinates of size a, so such a point may round back onto its lattice
    // point.
    for (const double shift : {1e-2, 1e-6, 1e-9, 1e-12, 1e-15}) {
        for (int n = 0; n < 12; ++n) {
            const Vec3& base = points[pick(generator) % n_lattice];
            points.push_back({base[0] + shift * unit(generator), base[1] + shift * unit(generator),
                              base[2] + shift * unit(generator)});
        }
    }
    points.push_back(OUTER_TETRAHEDRON_VECS[0]);
    points.push_back(OUTER_TETRAHEDRON_VECS[3]);
    return points;
}

struct Tally {
    int decided = 0;
    int undecided = 0;
};

}  // namespace

// Wherever the filter answers, the decimal evaluation it stands for gives the same answer.
TEST(DelaunayFilters, FaceFilterAgreesWithTheDecimalPlaneTest) {
    std::mt19937 generator(11);
    for (const double a : {2.8201, 0.7, 4.0}) {
        const std::vector<Vec3> points = test_points(generator, a);
        std::uniform_int_distribution<std::size_t> pick(0, points.size() - 1);
        Tally tally;
        for (int trial = 0; trial < 3000; ++trial) {
            const std::array<Vec3, 4> vecs{points[pick(generator)], points[pick(generator)], points[pick(generator)],
                                           points[pick(generator)]};
            // Four random picks may repeat a point or be coplanar; such tetrahedra are flat and
            // skipped on the next line.
            const DelaunayTetrahedron tetrahedron = make_delaunay_tetrahedron(0, {0, 1, 2, 3}, vecs);
            if (tetrahedron.is_flat) continue;
            const std::array<DecimalVec3, 4> decimals{to_decimal(vecs[0]), to_decimal(vecs[1]), to_decimal(vecs[2]),
                                                      to_decimal(vecs[3])};
            const std::array<const DecimalVec3*, 4> corners{&decimals[0], &decimals[1], &decimals[2], &decimals[3]};
            const Vec3& x = points[pick(generator)];
            for (int face = 0; face < 4; ++face) {
                std::array<Vec3, 3> c{};
                // Copies the three corners other than face, in order; for face 1 that is vecs[0],
                // vecs[2], vecs[3].
                for (int k = 0, j = 0; k < 4; ++k) {
                    if (k != face) c[static_cast<std::size_t>(j++)] = vecs[static_cast<std::size_t>(k)];
                }
                const auto filtered = filter_beyond_face(tetrahedron.normals[face], c[0], c[1], c[2], x);
                if (!filtered) {
                    ++tally.undecided;
                    continue;
                }
                ++tally.decided;
                const DecimalPlane plane = get_decimal_face_plane(tetrahedron, face, corners);
                // The decimal reference is strict, so a point exactly on the plane counts as not
                // beyond it.
                ASSERT_EQ(*filtered, dot(to_decimal(x), plane.normal) > plane.offset)
                    << "a=" << a << " trial " << trial << " face " << face;
            }
        }
        // Only exact ties and points within rounding distance of a plane stay undecided.
        EXPECT_GT(tally.decided, 4 * tally.undecided) << a;
        // At least one undecided case shows the tie-laden points really reach the fallback path.
        EXPECT_GT(tally.undecided, 0) << a;
    }
}

TEST(DelaunayFilters, SphereFilterAgreesWithTheDecimalCircumsphereTest) {
    std::mt19937 generator(5);
    // Same threshold as the -1e-08 passed to filter_sphere_test below, so both sides agree on
    // which points pass.
    const Decimal tolerance(-1e-08);
    for (const double a : {2.8201, 0.7, 4.0}) {
        const std::vector<Vec3> points = test_points(generator, a);
        std::uniform_int_distribution<std::size_t> pick(0, points.size() - 1);
        Tally tally;
        int ties_passed = 0;
        for (int trial = 0; trial < 3000; ++trial) {
            const std::array<Vec3, 4> vecs{points[pick(generator)], points[pick(generator)], points[pick(generator)],
                                           points[pick(generator)]};
            const DelaunayTetrahedron tetrahedron = make_delaunay_tetrahedron(0, {0, 1, 2, 3}, vecs);
            if (tetrahedron.is_flat) continue;
            const std::array<DecimalVec3, 4> decimals{to_decimal(vecs[0]), to_decimal(vecs[1]), to_decimal(vecs[2]),
                                                      to_decimal(vecs[3])};
            const auto centre = get_decimal_circumcenter({&decimals[0], &decimals[1], &decimals[2], &decimals[3]});
            for (int n = 0; n < 4; ++n) {
                const Vec3& x = points[pick(generator)];
                const auto filtered = filter_sphere_test(vecs, x, -1e-08);
                if (!filtered) {
                    ++tally.undecided;
                    continue;
                }
                ++tally.decided;
                ASSERT_TRUE(centre) << "the filter answered where the decimal centre does not exist";
                const DecimalVec3 to_first = diff(*centre, decimals[0]);
                const DecimalVec3 to_x = diff(to_decimal(x), *centre);
                // A point passes when its squared distance from the centre is at least the squared
                // radius minus 1e-08; an exact tie gives 0 >= -1e-08, so points on the sphere
                // pass.
                const bool passes = dot(to_x, to_x) - dot(to_first, to_first) >= tolerance;
                ASSERT_EQ(*filtered, passes) << "a=" << a << " trial " << trial;
                // Lattice points on the circumsphere: exact ties the filter settles.
                const double s = get_squared_distance(x, tetrahedron.circumcenter);
                // Counts answered points that lie on the double circumsphere within 1e-9 and pass;
                // the check below needs at least one, so the filter must settle some exact ties
                // itself.
                if (passes && std::fabs(s - tetrahedron.squared_circumradius) < 1e-9) ++ties_passed;
            }
        }
        EXPECT_GT(tally.decided, 10 * tally.undecided) << a;
        EXPECT_GT(ties_passed, 0) << a;
    }
}

TEST(DelaunayFilters, ClearlyInsideNeedsTheMarginBeyondRounding) {
    const Vec3 c0{0, 0, 0};
    const Vec3 c1{2.8201, 0, 0};
    const Vec3 c2{0, 2.8201, 0};
    const Vec3 up{0, 0, 1};  // the face normal points to +z; inside is below the plane
    // With margin 1e-6 a point 1e-3 below the plane clears it, 1e-7 below does not, a point on the
    // plane is not inside even with margin 0, and a point above is outside.
    EXPECT_TRUE(is_certainly_inside_face(up, c0, c1, c2, {0.5, 0.5, -1e-3}, 1e-6));
    EXPECT_FALSE(is_certainly_inside_face(up, c0, c1, c2, {0.5, 0.5, -1e-7}, 1e-6));
    EXPECT_FALSE(is_certainly_inside_face(up, c0, c1, c2, {0.5, 0.5, 0.0}, 0.0));
    EXPECT_FALSE(is_certainly_inside_face(up, c0, c1, c2, {0.5, 0.5, 1e-3}, 1e-6));
    // The filter leaves a point exactly on the plane to the decimal test.
    EXPECT_FALSE(filter_beyond_face(up, c0, c1, c2, {7.3, -2.2, 0.0}).has_value());
    EXPECT_EQ(filter_beyond_face(up, c0, c1, c2, {7.3, -2.2, 1e-9}), std::optional<bool>(true));
}
