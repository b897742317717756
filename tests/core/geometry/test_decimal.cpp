/*
 * Tests Decimal, a decimal number built from doubles or from text. It covers doubles converted to
 * their exact decimal expansion and back, arithmetic rounded to 28 significant digits with ties to
 * even, exact comparisons, and rejection of NaN, infinities, division by zero and malformed text.
 * The case tables come from decimal_cases.inc, which is included three times, with a different
 * macro defined to select each table.
 */
#include "core/geometry/decimal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/base/vector_types.hpp"

using namespace morphalyst;

namespace {

// Applies one table operation. Comparisons come back as Decimal 0 or 1, so every table lists its
// results as text.
Decimal apply(const Decimal& a, char op, const Decimal& b) {
    switch (op) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        case '/': return a / b;
        // Unary negation ignores b.
        case 'n': return -a;
        case '<': return Decimal(static_cast<long>(a < b));
        case '=': return Decimal(static_cast<long>(a == b));
    }
    // An operation character that no case handles makes the test fail with an exception.
    throw std::logic_error("unknown operation");
}

}  // namespace

TEST(Decimal, DoublesConvertToTheirExactExpansion) {
    struct Case { double x; const char* expected; };
    const Case cases[] = {
#define DECIMAL_CONVERSION_CASES
#include "decimal_cases.inc"
#undef DECIMAL_CONVERSION_CASES
    };
    for (const auto& c : cases) {
        const Decimal value(c.x);
        EXPECT_EQ(value.to_string(), c.expected) << c.x;
        // The exact expansion converts back to the same double.
        EXPECT_EQ(value.to_double(), c.x) << c.x;
        // The sign of zero survives the round trip, so -0.0 stays negative.
        EXPECT_EQ(std::signbit(value.to_double()), std::signbit(c.x)) << c.x;
        // Only moderate magnitudes are held to the relative bound; at zero, 1e-14 * |x| would
        // demand exact equality.
        if (std::fabs(c.x) > 1e-300 && std::fabs(c.x) < 1e300) {
            EXPECT_NEAR(value.to_approximate_double(), c.x, 1e-14 * std::fabs(c.x)) << c.x;
        }
    }
}

TEST(Decimal, ArithmeticRoundsTo28DigitsHalfToEven) {
    struct Case { const char* a; char op; const char* b; const char* expected; };
    const Case cases[] = {
#define DECIMAL_TEXT_CASES
#include "decimal_cases.inc"
#undef DECIMAL_TEXT_CASES
    };
    for (const auto& c : cases) {
        const Decimal result = apply(Decimal::from_string(c.a), c.op, Decimal::from_string(c.b));
        EXPECT_EQ(result.to_string(), c.expected) << c.a << " " << c.op << " " << c.b;
    }
}

TEST(Decimal, ArithmeticOnExactDoubleValues) {
    struct Case { double a; char op; double b; const char* expected; };
    const Case cases[] = {
#define DECIMAL_DOUBLE_CASES
#include "decimal_cases.inc"
#undef DECIMAL_DOUBLE_CASES
    };
    for (const auto& c : cases) {
        const Decimal result = apply(Decimal(c.a), c.op, Decimal(c.b));
        EXPECT_EQ(result.to_string(), c.expected) << c.a << " " << c.op << " " << c.b;
    }
}

TEST(Decimal, ComparisonsAreExact) {
    // 0.1 as a double lies above the decimal 0.1, 0.3 below 0.3.
    EXPECT_GT(Decimal(0.1), Decimal::from_string("0.1"));
    EXPECT_LT(Decimal(0.3), Decimal::from_string("0.3"));
    // Negative and positive zero compare equal.
    EXPECT_EQ(Decimal(-0.0), Decimal(0.0));
    EXPECT_EQ(Decimal::from_string("1.000"), Decimal(1.0));
    EXPECT_LT(Decimal(-2.0), Decimal(-1.5));
    // -1E+5 is -100000, just below -99999.9999.
    EXPECT_LT(Decimal::from_string("-1E+5"), Decimal::from_string("-99999.9999"));
    // A value far below the smallest double still compares above zero.
    EXPECT_GT(Decimal::from_string("1E-1000"), Decimal(0.0));
}

TEST(Decimal, BadValuesAreRejected) {
    EXPECT_THROW(Decimal(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
    EXPECT_THROW(Decimal(std::numeric_limits<double>::infinity()), std::domain_error);
    EXPECT_THROW(Decimal(1.0) / Decimal(0.0), DivisionByZero);
    // Zero divided by negative zero also throws DivisionByZero instead of giving NaN.
    EXPECT_THROW(Decimal(0.0) / Decimal(-0.0), DivisionByZero);
    // Text with a trailing space or a second decimal point counts as malformed too.
    for (const char* text : {"", "-", "1e", "1.2.3", "abc", "1E+x", "1 "}) {
        EXPECT_THROW(Decimal::from_string(text), std::invalid_argument) << text;
    }
}
