/*
 * Checks the vector, matrix, angle, unit-cell, centroid and polygon-area helpers and the
 * application of symmetry matrices, on small inputs whose results are easy to work out by hand. A
 * zero length in a denominator is expected to throw DivisionByZero.
 */
#include "core/structures/vector_ops.hpp"

#include <gtest/gtest.h>

#include <array>
#include <list>
#include <numbers>
#include <vector>

#include "core/structures/symmetry_matrix_ops.hpp"

using namespace morphalyst;

TEST(VectorOps, ComponentsAreasAndPlaneDistances) {
    EXPECT_EQ(remove_vec_component({3.0, 4.0, 5.0}, Z_AXIS), (Vec3{3.0, 4.0, 0.0}));
    // Right triangle with legs 2 and 3: area 2·3/2 = 3.
    EXPECT_DOUBLE_EQ(get_triangle_area({0, 0, 0}, {2, 0, 0}, {0, 3, 0}), 3.0);
    // The plane is spanned by the x axis and (1, 1, 0), so it is z = 0 and the distance is |−3.5|.
    // Parallel spanning vectors, x and (−2, 0, 0), leave no normal and throw.
    EXPECT_DOUBLE_EQ(get_distance_from_plane({1.0, 2.0, -3.5}, X_AXIS, {1.0, 1.0, 0.0}), 3.5);
    EXPECT_THROW(get_distance_from_plane({1.0, 2.0, 3.0}, X_AXIS, {-2.0, 0.0, 0.0}), DivisionByZero);
    EXPECT_DOUBLE_EQ(get_triangle_area_2d({0, 0}, {0, 3}, {2, 0}), 3.0);
    EXPECT_EQ(unit_2d({3.0, -4.0}), (Vec2{0.6, -0.8}));
    EXPECT_THROW(unit_2d({0.0, -0.0}), DivisionByZero);
    EXPECT_DOUBLE_EQ(dot_2d({1.5, 2.0}, {2.0, -1.0}), 1.0);
}

// Right-multiplying by the cyclic permutation b moves a's columns, so row (1, 2, 3) becomes (3, 1,
// 2). Left-multiplying moves a's rows instead.
TEST(VectorOps, MatricesMultiplyRowsByColumns) {
    const Mat3 a{{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}};
    const Mat3 b{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};  // cyclic permutation
    EXPECT_EQ(multiply_matrices(a, b), (Mat3{{{3, 1, 2}, {6, 4, 5}, {10, 7, 8}}}));
    EXPECT_EQ(multiply_matrices(b, a), (Mat3{{{4, 5, 6}, {7, 8, 10}, {1, 2, 3}}}));
    EXPECT_EQ(multiply_matrices(a, IDENTITY_MATRIX), a);
    const Vec3 v{1.0, -1.0, 2.0};
    // apply_matrix(apply_matrix(v, b), a) applies b first, which matches applying the product a·b
    // once.
    EXPECT_EQ(apply_matrix(apply_matrix(v, b), a), apply_matrix(v, multiply_matrices(a, b)));
}

TEST(VectorOps, DegreesAndRadians) {
    EXPECT_DOUBLE_EQ(rad(180.0), std::numbers::pi);
    EXPECT_DOUBLE_EQ(deg(std::numbers::pi / 2), 90.0);
    EXPECT_DOUBLE_EQ(deg(rad(37.5)), 37.5);
}

// The closed interval [0, 1] and the half-open [0, 1) differ only at 1. There is no tolerance:
// −1e−17 is outside both, while −0.0 is inside both.
TEST(VectorOps, UnitCellIntervalsDifferOnlyAtOne) {
    struct Case {
        Vec3 v;
        bool closed, half_open;
    };
    const Case cases[] = {
        {{0.0, 0.5, 0.999}, true, true},   {{1.0, 0.5, 0.5}, true, false}, {{0.5, 0.5, 1.0}, true, false},
        {{-1e-17, 0.5, 0.5}, false, false}, {{0.5, 1.0000001, 0.5}, false, false}, {{-0.0, 0.0, 0.0}, true, true},
    };
    for (const auto& [v, closed, half_open] : cases) {
        EXPECT_EQ(is_in_unit_cell(v), closed) << v[0] << " " << v[1] << " " << v[2];
        EXPECT_EQ(is_strictly_in_unit_cell(v), half_open) << v[0] << " " << v[1] << " " << v[2];
    }
}

// An empty range gives ZERO_VEC rather than dividing by zero. The member-pointer overload averages
// a chosen field of any range, here a std::list.
TEST(VectorOps, CentroidOfAnyRangeAndOfNothing) {
    const std::vector<Vec3> points{{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {2, 4, 8}};
    EXPECT_EQ(get_centroid(points), (Vec3{1.0, 2.0, 2.0}));
    EXPECT_EQ(get_centroid(std::vector<Vec3>{}), ZERO_VEC);
    struct Item {
        Vec3 vec_cart;
        int other;
    };
    const std::list<Item> items{{{1, 1, 1}, 0}, {{3, 5, -1}, 0}};
    EXPECT_EQ(get_centroid(items, &Item::vec_cart), (Vec3{2.0, 3.0, 0.0}));
}

// A square of side 2 has area 4, and a regular hexagon of circumradius 1 has area 3√3/2. Fewer
// than three points give 0.
TEST(VectorOps, SurfaceAreaOfConvexPolygons) {
    const std::array<Vec3, 4> square{{{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}}};
    EXPECT_DOUBLE_EQ(get_surface_area(square), 4.0);
    const std::vector<Vec3> hexagon = [] {
        std::vector<Vec3> v;
        for (int i = 0; i < 6; ++i) v.push_back({std::cos(i * std::numbers::pi / 3), std::sin(i * std::numbers::pi / 3), 0});
        return v;
    }();
    EXPECT_NEAR(get_surface_area(hexagon), 1.5 * std::sqrt(3.0), 1e-14);
    EXPECT_EQ(get_surface_area(std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}}), 0.0);
    EXPECT_EQ(get_surface_area(std::vector<Vec3>{}), 0.0);
}

TEST(SymmetryMatrixOps, ApplyAndTranslateOperators) {
    // -y, x-y, z+1/3 (a threefold screw of a hexagonal cell)
    const SymmetryMatrix screw{{{0, -1, 0, 0}, {1, -1, 0, 0}, {0, 0, 1, 1.0 / 3}}};
    const Vec3 v{0.1, 0.25, 0.5};
    // Each row dotted with (0.1, 0.25, 0.5, 1): row 0 gives −0.25, row 1 gives 0.1 − 0.25 = −0.15,
    // and row 2 gives 0.5 + 1/3.
    const Vec3 image = apply_symmetry_matrix(v, screw);
    EXPECT_DOUBLE_EQ(image[0], -0.25);
    EXPECT_DOUBLE_EQ(image[1], -0.15);
    EXPECT_DOUBLE_EQ(image[2], 0.5 + 1.0 / 3);
    EXPECT_EQ(apply_symmetry_matrix(v, IDENTITY_SYMMETRY_MATRIX), v);
    // The shift is added to the translation column of a copy, so every image moves by (1, 0, −1).
    const SymmetryMatrix moved = translate_symmetry_matrix(screw, {1.0, 0.0, -1.0});
    EXPECT_EQ(apply_symmetry_matrix(v, moved), add_vec(image, {1.0, 0.0, -1.0}));
    EXPECT_EQ(screw[0][3], 0.0);  // the argument is left alone
}
