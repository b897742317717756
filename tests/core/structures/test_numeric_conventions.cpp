/*
 * Checks the numeric helpers behind position handling: decimal rounding with ties to even and the
 * sign kept, wrapping onto the unit interval with a non-negative sign bit, and quantized position
 * keys that make near-equal positions, and zeros of either sign, compare and hash equal.
 */
#include "core/base/numeric_conventions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

using namespace morphalyst;

TEST(NumericConventions, RoundToDecimalsMatchesCorrectRoundingTiesToEven) {
    struct Case { double x; int n; double expected; };
    const Case cases[] = {
#include "rounding_cases.inc"
    };
    for (const auto& c : cases) {
        const double got = round_to_decimals(c.x, c.n);
        EXPECT_EQ(got, c.expected) << "round(" << c.x << ", " << c.n << ")";
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign of a zero result needs its own
        // check.
        EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.x << " " << c.n;
    }
}

TEST(NumericConventions, RoundingPassesNonFiniteValuesThrough) {
    EXPECT_TRUE(std::isnan(round_to_decimals(std::nan(""), 3)));
    EXPECT_EQ(round_to_decimals(INFINITY, 3), INFINITY);
    EXPECT_EQ(round_to_decimals(-INFINITY, 0), -INFINITY);
}

TEST(NumericConventions, ModuloOne) {
    struct Case { double x; double expected; };
    // The -1e-17 case gives 1.0, not 0.0: adding one to -1e-17 rounds back to exactly 1.0 in
    // double precision.
    const Case cases[] = {{-0.25, 0.75}, {-0.0, 0.0}, {3.0, 0.0}, {-1e-17, 1.0}, {1.25, 0.25}, {-3.0, 0.0}};
    for (const auto& c : cases) {
        const double got = modulo_one(c.x);
        EXPECT_EQ(got, c.expected) << c.x;
        EXPECT_FALSE(std::signbit(got)) << c.x;
    }
}

TEST(NumericConventions, PositionKeysIdentifyCoincidingPositions) {
    // Keys keep eight decimals, so 2.5e-9 rounds to zero and lands on the same key as 0.0.
    EXPECT_EQ(quantize({2.5e-9, -0.0, 0.5}), quantize({0.0, 0.0, 0.5}));
    // 1/512 = 0.001953125 exactly: the ninth decimal is a tie, kept with the even eighth.
    EXPECT_EQ(quantize({1.0 / 512, 0, 0})[0], 0.00195312);
    std::unordered_set<PositionKey, PositionKeyHash> keys;
    keys.insert(quantize({-0.0, 0.1, -1e-10}));
    // Membership needs equal hashes as well as equality, so -0.0 and -1e-10 must hash like 0.0.
    EXPECT_TRUE(keys.contains(quantize({0.0, 0.1, 0.0})));
    // Cell indices are taken after quantizing. 1 - 1e-9 rounds to 1.0 and floors to 1, and -1e-9
    // rounds to 0 and floors to 0 rather than -1.
    EXPECT_EQ(get_cell_indices({1 - 1e-9, -1e-9, 2.5}), (std::array<int, 3>{1, 0, 2}));
}
