/*
 * Compares get_polar_rotation, which returns the rotation factor of a 3x3 matrix or nothing, with
 * a reference factor built from Eigen's singular value decomposition. Random matrices, more and
 * more squashed along one column, must agree to 1e-11 and give determinant one; a decline is
 * allowed only where the determinant is tiny against the matrix's scale. Reflections, singular,
 * nearly singular, NaN and zero matrices must be declined, and the identity must come back
 * exactly.
 */
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <limits>
#include <random>

#include "core/fitting/polar_rotation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

// The rotation factor by a singular value decomposition: A = U S V^T gives Q = U V^T.
Mat3 polar_by_decomposition(const Mat3& a) {
    Eigen::Matrix3d matrix;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) matrix(i, j) = a[i][j];
    }
    const Eigen::JacobiSVD<Eigen::Matrix3d> svd(matrix, Eigen::ComputeFullU | Eigen::ComputeFullV);
    // U V^T has the sign of det A as its determinant, so it is a rotation here only because the
    // caller passes matrices with non-negative determinant.
    const Eigen::Matrix3d q = svd.matrixU() * svd.matrixV().transpose();
    Mat3 result{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) result[i][j] = q(i, j);
    }
    return result;
}

double largest_difference(const Mat3& a, const Mat3& b) {
    double largest = 0.0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) largest = std::max(largest, std::abs(a[i][j] - b[i][j]));
    }
    return largest;
}

TEST(PolarRotation, AgreesWithTheDecompositionDownToPoorConditioning) {
    std::mt19937 random(11);
    // mt19937 yields 0 to 2^32 - 1, so dividing by 2^32 gives [0, 1), and the map gives [-1, 1).
    const auto uniform = [&] { return random() / 4294967296.0 * 2.0 - 1.0; };
    int n_checked = 0;
    for (int trial = 0; trial < 300; ++trial) {
        Mat3 a{};
        for (Vec3& row : a) row = {uniform(), uniform(), uniform()};
        // Squash one direction more and more: condition numbers up to about 1e4.
        const double squash = std::pow(10.0, -(trial % 5));
        // trial % 5 cycles the factor through 1, 0.1, 0.01, 0.001 and 1e-4, scaling the third
        // column of the matrix.
        for (Vec3& row : a) row[2] *= squash;
        // The triple product of the rows is the determinant; swapping two rows flips its sign, so
        // every matrix tested has a polar factor that is a rotation, not a reflection.
        if (dot(a[0], cross(a[1], a[2])) < 0.0) std::swap(a[0], a[1]);
        const std::optional<Mat3> q = get_polar_rotation(a);
        if (!q) {
            // Declined only where the iteration would lose digits.
            double norm_squared = 0.0;
            for (const Vec3& row : a) norm_squared += dot(row, row);
            // The determinant is compared with 1e-6 times the cube of the Frobenius norm, so the
            // bound does not change when the whole matrix is scaled.
            EXPECT_LT(dot(a[0], cross(a[1], a[2])), 1e-6 * norm_squared * std::sqrt(norm_squared)) << trial;
            continue;
        }
        EXPECT_LT(largest_difference(*q, polar_by_decomposition(a)), 1e-11) << trial;
        // A determinant of 1 shows a proper rotation was returned.
        EXPECT_NEAR(dot((*q)[0], cross((*q)[1], (*q)[2])), 1.0, 1e-14) << trial;
        ++n_checked;
    }
    // At most 50 of the 300 trials may be declined.
    EXPECT_GT(n_checked, 250);
}

TEST(PolarRotation, LeavesReflectionsSingularAndNonFiniteMatricesToTheDecomposition) {
    const Mat3 reflection{{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, -1.0}}};
    const Mat3 flat{{{1.0, 0.2, 0.0}, {0.3, 1.0, 0.0}, {0.0, 0.0, 0.0}}};
    const Mat3 nearly_flat{{{1.0, 0.2, 0.0}, {0.3, 1.0, 0.0}, {0.0, 0.0, 1e-9}}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Mat3 not_finite{{{nan, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};
    // Mat3{} is the zero matrix.
    for (const Mat3& a : {reflection, flat, nearly_flat, not_finite, Mat3{}}) EXPECT_FALSE(get_polar_rotation(a));
    const std::optional<Mat3> identity = get_polar_rotation(IDENTITY_MATRIX);
    ASSERT_TRUE(identity);
    // The identity must come back with no rounding at all.
    EXPECT_EQ(largest_difference(*identity, IDENTITY_MATRIX), 0.0);
}

}  // namespace
}  // namespace morphalyst
