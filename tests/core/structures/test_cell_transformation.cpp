/*
 * Tests the matrices that convert between fractional and Cartesian coordinates for a cell of three
 * lengths and three angles in radians. Four sample cells check that the columns of the
 * to-Cartesian matrix reproduce the lengths and angles and form an upper-triangular matrix, and
 * that the to-fractional matrix inverts it. Further tests pin the basic cell near the identity,
 * contrast coordinate_transformation with apply_matrix, and list impossible cells that both
 * builders reject.
 */
#include "core/structures/cell_transformation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "core/structures/angles.hpp"
#include "core/structures/vector_ops.hpp"

using namespace morphalyst;

namespace {

constexpr double PI = std::numbers::pi;

// Column k is the Cartesian image of the k-th cell axis, since a unit fractional vector picks out
// that column.
Vec3 column(const Mat3& m, int k) { return {m[0][k], m[1][k], m[2][k]}; }

struct CellCase {
    const char* name;
    CellParameters cell;
};

const CellCase CELLS[] = {
    {"cubic", {4.0, 4.0, 4.0, PI / 2, PI / 2, PI / 2}},
    {"hexagonal", {3.2, 3.2, 5.1, PI / 2, PI / 2, 2 * PI / 3}},
    {"monoclinic", {7.1, 5.3, 9.9, PI / 2, rad(104.5), PI / 2}},
    {"triclinic", {5.0, 6.0, 7.0, rad(80.0), rad(95.0), rad(110.0)}},
};

}  // namespace

TEST(CellTransformation, CartesianAxesHaveTheCellLengthsAndAngles) {
    for (const auto& [name, cell] : CELLS) {
        SCOPED_TRACE(name);
        const Mat3 to_cart = get_transformation_matrix_to_cart(cell);
        const Vec3 a = column(to_cart, 0), b = column(to_cart, 1), c = column(to_cart, 2);
        EXPECT_NEAR(get_length(a), cell[0], 1e-12);
        EXPECT_NEAR(get_length(b), cell[1], 1e-12);
        EXPECT_NEAR(get_length(c), cell[2], 1e-12);
        // Alpha lies between b and c, beta between a and c, and gamma between a and b, matching
        // cell indices 3 to 5.
        EXPECT_NEAR(get_angle(b, c), cell[3], 1e-12);
        EXPECT_NEAR(get_angle(a, c), cell[4], 1e-12);
        EXPECT_NEAR(get_angle(a, b), cell[5], 1e-12);
        // a along +x, b in the xy-plane, c pointing up: upper triangular with positive diagonal.
        EXPECT_EQ(to_cart[1][0], 0.0);
        EXPECT_EQ(to_cart[2][0], 0.0);
        EXPECT_EQ(to_cart[2][1], 0.0);
        EXPECT_GT(to_cart[2][2], 0.0);
    }
}

TEST(CellTransformation, MatricesAreInverseAndRoundTripPositions) {
    for (const auto& [name, cell] : CELLS) {
        SCOPED_TRACE(name);
        const Mat3 to_cart = get_transformation_matrix_to_cart(cell);
        const Mat3 to_fract = get_transformation_matrix_to_fract(cell);
        const Mat3 product = multiply_matrices(to_fract, to_cart);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(product[i][j], IDENTITY_MATRIX[i][j], 1e-14);
        // The negative and non-unit coordinates check the round trip outside the first cell.
        const Vec3 fract{0.25, -1.5, 0.875};
        const Vec3 back = coordinate_transformation(coordinate_transformation(fract, to_cart), to_fract);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], fract[k], 1e-14);
    }
}

TEST(CellTransformation, BasicCellGivesIdentityUpToCosineRounding) {
    const Mat3 to_cart = get_transformation_matrix_to_cart(BASIC_CELL_PARAMETERS);
    const Mat3 to_fract = get_transformation_matrix_to_fract(BASIC_CELL_PARAMETERS);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The tolerance absorbs cosine rounding, so entries expected to be zero may be tiny
            // but nonzero.
            EXPECT_NEAR(to_cart[i][j], IDENTITY_MATRIX[i][j], 1e-15);
            EXPECT_NEAR(to_fract[i][j], IDENTITY_MATRIX[i][j], 1e-15);
        }
    }
}

TEST(CellTransformation, CoordinateTransformationReadsOnlyTheUpperTriangle) {
    const Mat3 t{{{1.0, 2.0, 3.0}, {100.0, 4.0, 5.0}, {100.0, 100.0, 6.0}}};
    // coordinate_transformation gives 1+2+3, 4+5 and 6 and ignores the 100s below the diagonal,
    // while apply_matrix sums whole rows: 100+4+5 = 109 and 100+100+6 = 206.
    EXPECT_EQ(coordinate_transformation({1.0, 1.0, 1.0}, t), (Vec3{6.0, 9.0, 6.0}));
    EXPECT_EQ(apply_matrix({1.0, 1.0, 1.0}, t), (Vec3{6.0, 109.0, 206.0}));
}

TEST(CellTransformation, ImpossibleCellsAreRejectedWithAMessage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // At 30°, 30° and 90° the two smaller angles sum to less than the third. Three 150° angles
    // exceed 360° in total, and three 120° angles reach exactly 360°, a flat corner.
    const CellParameters bad[] = {
        {0.0, 1.0, 1.0, PI / 2, PI / 2, PI / 2},           // zero length
        {1.0, -2.0, 1.0, PI / 2, PI / 2, PI / 2},          // negative length
        {1.0, 1.0, nan, PI / 2, PI / 2, PI / 2},           // unreadable length
        {1.0, 1.0, 1.0, PI / 2, PI / 2, PI},               // flat gamma
        {1.0, 1.0, 1.0, 0.0, PI / 2, PI / 2},              // zero alpha
        {1.0, 1.0, 1.0, rad(30.0), rad(30.0), rad(90.0)},  // angles that cannot meet
        {1.0, 1.0, 1.0, rad(150.0), rad(150.0), rad(150.0)},  // obtuse beyond a flat corner
        {1.0, 1.0, 1.0, rad(120.0), rad(120.0), rad(120.0)},  // flat within rounding
        {1e308, 1.0, 1.0, PI / 2, PI / 2, PI / 2},             // huge
    };
    for (const CellParameters& cell : bad) {
        EXPECT_THROW(get_transformation_matrix_to_cart(cell), InvalidCellParameters);
        EXPECT_THROW(get_transformation_matrix_to_fract(cell), InvalidCellParameters);
    }
    // The message is checked for the 30°/30°/90° cell only, and it gives lengths and angles in
    // degrees.
    try {
        get_transformation_matrix_to_cart(bad[5]);
    } catch (const InvalidCellParameters& error) {
        EXPECT_STREQ(error.what(),
                     "The cell parameters a = 1, b = 1, c = 1, alpha = 30°, beta = 30°, gamma = 90° do not describe a "
                     "unit cell: the three cell angles cannot meet in one corner.");
    }
}
