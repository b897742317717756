#include "core/structures/angles.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "core/structures/rotation.hpp"

using namespace morphalyst;

namespace {
constexpr double PI = std::numbers::pi;

void expect_vec_near(const Vec3& actual, const Vec3& expected, double tolerance = 1e-15) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], tolerance) << "component " << k;
}
}  // namespace

TEST(Angles, AngleBetweenVectorsIncludingRoundingAndZeroCases) {
    struct Case {
        Vec3 a, b;
        double expected;
    };
    // (-1.47, -0.03, -0.3) with itself: the normalised product rounds to 1 + 2^-52.
    const Case cases[] = {
        {X_AXIS, Y_AXIS, PI / 2},
        {{1, 1, 0}, X_AXIS, PI / 4},
        {X_AXIS, {-2, 0, 0}, PI},
        {{-1.47, -0.03, -0.3}, {-1.47, -0.03, -0.3}, 0.0},
        {{0.91, 1.73, -2.44}, {-0.91, -1.73, 2.44}, PI},
        {ZERO_VEC, X_AXIS, 0.0},
        {X_AXIS, ZERO_VEC, 0.0},
    };
    for (const auto& [a, b, expected] : cases) {
        EXPECT_DOUBLE_EQ(get_angle(a, b), expected) << a[0] << " " << a[1] << " " << a[2];
    }
}

TEST(Angles, DihedralAngleRunsCounterClockwiseAboutTheAxis) {
    struct Case {
        Vec3 a;
        double expected;
    };
    const Case cases[] = {
        {X_AXIS, 0.0},
        {{1, 1, 5}, PI / 4},  // the axial component is ignored
        {Y_AXIS, PI / 2},
        {{-1, 0, 0}, PI},
        {{0, -1, 0}, 3 * PI / 2},
        {{1, -1, 0}, 7 * PI / 4},
        {{0, 0, 3}, 0.0},  // along the axis: no angle
        {ZERO_VEC, 0.0},
    };
    for (const auto& [a, expected] : cases) {
        EXPECT_DOUBLE_EQ(get_dihedral_angle(a, X_AXIS, Z_AXIS), expected) << a[0] << " " << a[1] << " " << a[2];
    }
    // Tiny components whose squares underflow still give a finite angle.
    EXPECT_DOUBLE_EQ(get_dihedral_angle({1e-200, 1e-200, 0}, X_AXIS, Z_AXIS), PI / 4);
}

TEST(Angles, DihedralAngle2dIsThePolarAngleForAnXAntenna) {
    struct Case {
        Vec2 v, antenna;
        double expected;
    };
    const Case cases[] = {
        {{1, 0}, {1, 0}, 0.0},         {{0, 2}, {1, 0}, PI / 2},      {{-1, 0}, {1, 0}, PI},
        {{0, -1}, {1, 0}, 3 * PI / 2}, {{1, -1}, {1, 0}, 7 * PI / 4}, {{0, 1}, {-1, 0}, 3 * PI / 2},
    };
    for (const auto& [v, antenna, expected] : cases) {
        EXPECT_DOUBLE_EQ(get_dihedral_angle_2d(v, antenna), expected) << v[0] << " " << v[1];
    }
    EXPECT_THROW(get_dihedral_angle_2d({0.0, 0.0}, {1.0, 0.0}), DivisionByZero);
}

TEST(Angles, SolidAngleOfTriangles) {
    EXPECT_DOUBLE_EQ(get_solid_angle(X_AXIS, Y_AXIS, Z_AXIS), PI / 2);
    EXPECT_DOUBLE_EQ(get_solid_angle(Z_AXIS, Y_AXIS, X_AXIS), PI / 2);  // orientation does not matter
    EXPECT_DOUBLE_EQ(get_solid_angle({2, 0, 0}, {0, 3, 0}, {0, 0, 0.5}), PI / 2);  // nor distance
    // A triangle whose edge passes through the viewpoint covers a half sphere (denominator 0).
    EXPECT_DOUBLE_EQ(get_solid_angle(X_AXIS, Y_AXIS, {-1, 0, 0}), PI);  // zero denominator
    EXPECT_EQ(get_solid_angle(X_AXIS, Y_AXIS, {1, 1, 0}), 0.0);         // flat triangle off the viewpoint
    // A large triangle around the z axis seen from just below it: close to a hemisphere.
    const double s = get_solid_angle({1, 0, 0.01}, {-0.5, 0.8660254037844386, 0.01}, {-0.5, -0.8660254037844386, 0.01});
    EXPECT_GT(s, PI);
    EXPECT_LT(s, 2 * PI);
    // The eight octants tile the sphere.
    double total = 0.0;
    for (double sx : {-1.0, 1.0})
        for (double sy : {-1.0, 1.0})
            for (double sz : {-1.0, 1.0}) total += get_solid_angle({sx, 0, 0}, {0, sy, 0}, {0, 0, sz});
    EXPECT_NEAR(total, 4 * PI, 1e-14);
}

TEST(Rotation, RotationsAreRightHandedAndMatchTheirMatrix) {
    expect_vec_near(rotate(X_AXIS, Z_AXIS, PI / 2), Y_AXIS);
    expect_vec_near(rotate(Y_AXIS, X_AXIS, PI / 2), Z_AXIS);
    expect_vec_near(rotate(Z_AXIS, Y_AXIS, PI / 2), X_AXIS);
    const Vec3 axis = unit({1.0, 1.0, 1.0});
    expect_vec_near(rotate(X_AXIS, axis, 2 * PI / 3), Y_AXIS);  // cyclic permutation of the axes
    const Vec3 v{0.3, -1.2, 2.5};
    for (double angle : {0.0, 0.7, -2.1, PI}) {
        const Vec3 k = unit(CROOKED_VEC);
        expect_vec_near(apply_matrix(v, get_rotation_matrix(k, angle)), rotate(v, k, angle), 1e-14);
        EXPECT_NEAR(get_length(rotate(v, k, angle)), get_length(v), 1e-14);
    }
    expect_vec_near(apply_matrix(X_AXIS, get_rotation_matrix(Z_AXIS, PI / 2)), Y_AXIS);
}
