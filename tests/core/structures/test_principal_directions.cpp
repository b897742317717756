/*
 * Checks get_covariance_matrix_eigenvectors, which returns three unit directions ordered from
 * least to most spread of a point set. The inputs are a tilted flat rectangle, a line, empty and
 * single-point sets, and items read through a member pointer. Solver signs are arbitrary, so
 * expect_parallel accepts a direction or its negative.
 */
#include "core/structures/principal_directions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/structures/rotation.hpp"

using namespace morphalyst;

namespace {
// Directions carry the solver's sign, so compare up to sign.
void expect_parallel(const Vec3& actual, const Vec3& expected) {
    // |dot| equals 1 only for parallel or antiparallel vectors when both have unit length. The
    // expected axes stay unit vectors under rotation.
    EXPECT_NEAR(std::fabs(dot(actual, expected)), 1.0, 1e-12)
        << actual[0] << " " << actual[1] << " " << actual[2];
}
}  // namespace

TEST(PrincipalDirections, LeastSpreadFirstForAFlatElongatedSet) {
    // A 4 x 2 rectangle of points in a tilted plane, offset from the origin.
    const Mat3 tilt = get_rotation_matrix(unit(CROOKED_VEC), 0.7);
    // The offset shows that the mean is removed before the scatter is formed.
    const Vec3 offset{3.0, -2.0, 5.0};
    std::vector<Vec3> points;
    // The spreads per axis are x: (4+1+0+1+4)/5 = 2, y: 1 and z: 0, so the tilted z, y and x axes
    // come out as least, middle and most.
    for (double x : {-2.0, -1.0, 0.0, 1.0, 2.0})
        for (double y : {-1.0, 1.0}) points.push_back(add_vec(apply_matrix({x, y, 0.0}, tilt), offset));
    const auto [least, middle, most] = get_covariance_matrix_eigenvectors(points);
    expect_parallel(least, apply_matrix(Z_AXIS, tilt));
    expect_parallel(middle, apply_matrix(Y_AXIS, tilt));
    expect_parallel(most, apply_matrix(X_AXIS, tilt));
    for (const Vec3& v : {least, middle, most}) EXPECT_NEAR(get_length(v), 1.0, 1e-15);
    EXPECT_NEAR(dot(least, most), 0.0, 1e-12);
}

TEST(PrincipalDirections, LineAndDegenerateInputs) {
    const std::vector<Vec3> line{{1, 1, 1}, {2, 2, 2}, {4, 4, 4}};
    // For collinear points, the direction of most spread, at index 2, is the line itself.
    expect_parallel(get_covariance_matrix_eigenvectors(line)[2], unit({1, 1, 1}));

    // A zero scatter matrix still yields three orthonormal directions.
    for (const std::vector<Vec3>& points : {std::vector<Vec3>{}, std::vector<Vec3>{{1.0, 2.0, 3.0}}}) {
        const auto directions = get_covariance_matrix_eigenvectors(points);
        for (const Vec3& v : directions) EXPECT_NEAR(get_length(v), 1.0, 1e-15);
        // A triple product of magnitude 1 shows that the three unit directions are mutually
        // orthogonal, even when the scatter is zero for no points or one point.
        EXPECT_NEAR(std::fabs(dot(cross(directions[0], directions[1]), directions[2])), 1.0, 1e-15);
    }
}

TEST(PrincipalDirections, ProjectionReadsVectorsFromItems) {
    struct Item {
        Vec3 vec_cart;
    };
    const std::vector<Item> items{{{0, 0, 0}}, {{0, 5, 0}}, {{0, 0, 1}}, {{0, 5, 1}}};
    // The member-pointer overload reads vec_cart from each item. x never varies, so it comes
    // first, and y spreads over 5 against z's 1, so it comes last.
    const auto directions = get_covariance_matrix_eigenvectors(items, &Item::vec_cart);
    expect_parallel(directions[0], X_AXIS);
    expect_parallel(directions[2], Y_AXIS);
}
