/*
 * Checks that cross follows the right-hand rule (x × y = z, y × x = −z) and that unit scales (3,
 * 4, 12), of length 13, to length 1 but throws DivisionByZero on the zero vector.
 */
#include "core/base/vector_types.hpp"

#include <gtest/gtest.h>

using namespace morphalyst;

TEST(VectorTypes, CrossIsRightHandedAndUnitRejectsZero) {
    EXPECT_EQ(cross(X_AXIS, Y_AXIS), Z_AXIS);
    EXPECT_EQ(cross(Y_AXIS, X_AXIS), invert(Z_AXIS));
    EXPECT_DOUBLE_EQ(get_length(unit(Vec3{3.0, 4.0, 12.0})), 1.0);
    EXPECT_THROW(unit(ZERO_VEC), DivisionByZero);
}
