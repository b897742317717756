/*
 * Checks binomial_coefficient against exact values: zero outside the triangle (negative n or k, or
 * k above n), and results past 128 bits.
 */
#include "core/structures/binomial_coefficient.hpp"

#include <gtest/gtest.h>

using namespace morphalyst;

TEST(BinomialCoefficient, ExactValuesAndZeroOutsideTheTriangle) {
    struct Case {
        long n, k;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, "1"},   {5, 0, "1"},   {5, 5, "1"},   {5, 2, "10"},  {12, 6, "924"},
        {5, 6, "0"},   {-1, 0, "0"},  {4, -1, "0"},  {-3, -5, "0"},
        {100, 50, "100891344545564193334812497256"},  // beyond 64 bits
        {300, 150, "93759702772827452793193754439064084879232655700081358920472352712975170021839591675861424"},  // beyond 128 bits
    };
    for (const auto& [n, k, expected] : cases) {
        // Expected strings become mpz_class, so even the huge cases compare exactly; the message
        // names the failing n and k.
        EXPECT_EQ(binomial_coefficient(n, k), mpz_class(expected)) << n << " choose " << k;
    }
}
