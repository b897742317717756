/*
 * Tests how text_forms prints numbers and values. rounded_string rounds the exact binary value to
 * a fixed number of decimals with ties to even; it returns empty text for the missing-value marker
 * and rejects a negative count. double_literal_text gives the shortest text that reads back to the
 * same double, positional from 1e-4 up to below 1e16 and with an exponent outside that range.
 * quoted_text and literal_text print strings and containers as Python-like literals.
 */
#include "core/base/text_forms.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace morphalyst;

TEST(TextForms, RoundedStringRoundsTiesToEvenOnTheExactValue) {
    struct Case { double x; int n; const char* expected; };
    // Rounding works on the stored double: 2.675 is held just below 2.675, so it becomes 2.67;
    // 0.125 and 0.375 are exact ties that go to the even digit. Values that round to zero keep
    // their minus sign.
    const Case cases[] = {
        {2.0, 3, "2.000"},
        {2.675, 2, "2.67"},   // the double nearest 2.675 lies below it
        {0.125, 2, "0.12"},   // a true tie, to even
        {0.375, 2, "0.38"},
        {-0.0001, 3, "-0.000"},
        {-0.0, 2, "-0.00"},
        {0.5, 0, "0"},
        {1.5, 0, "2"},
        {-1.5, 0, "-2"},
        {1.0 / 3.0, 5, "0.33333"},
        {1e20, 3, "100000000000000000000.000"},
        {123.456, 1, "123.5"},
        {-7.25, 1, "-7.2"},
    };
    for (const auto& c : cases) EXPECT_EQ(rounded_string(c.x, c.n), c.expected) << c.x << ", " << c.n;
}

TEST(TextForms, RoundedStringOfNonFiniteValues) {
    // The missing-value marker prints as empty text at any precision.
    EXPECT_EQ(rounded_string(MISSING_VALUE, 3), "");
    EXPECT_EQ(rounded_string(MISSING_VALUE, 0), "");
    EXPECT_EQ(rounded_string(std::numeric_limits<double>::infinity(), 3), "inf");
    EXPECT_EQ(rounded_string(-std::numeric_limits<double>::infinity(), 1), "-inf");
    // A NaN that a computation produced is not the missing-value marker.
    EXPECT_EQ(rounded_string(std::nan(""), 3), "nan");
    EXPECT_EQ(rounded_string(std::sqrt(-1.0), 3), "nan");
    // The marker survives a copy, while an ordinary quiet NaN is not mistaken for it.
    const double copy = MISSING_VALUE;
    EXPECT_TRUE(is_missing_value(copy));
    EXPECT_FALSE(is_missing_value(std::numeric_limits<double>::quiet_NaN()));
    // A negative number of decimals throws std::invalid_argument.
    EXPECT_THROW(rounded_string(1.0, -1), std::invalid_argument);
}

TEST(TextForms, RoundedVecString) {
    // Each component gets three decimals by default, and a tiny negative keeps its minus sign
    // after rounding.
    EXPECT_EQ(rounded_vec_string({0.5, 0.0, 1.0 / 3.0}), "(0.500, 0.000, 0.333)");
    EXPECT_EQ(rounded_vec_string({0.123456, -0.000001, 2.0}, 5), "(0.12346, -0.00000, 2.00000)");
}

TEST(TextForms, DoubleLiteralIsShortestRoundTripWithPositionalAndExponentRules) {
    struct Case { double x; const char* expected; };
    // These cases pin where the form switches: 1e-4 prints positionally but 1e-5 takes an
    // exponent, and 1e15 stays positional while 1e16 switches. Exponents carry a sign and at least
    // two digits, and whole numbers keep .0. 1234567890123456.7 prints as ...6.8 because that is
    // the shortest text reading back to the stored double. The missing-value marker prints as nan
    // here, unlike with rounded_string.
    const Case cases[] = {
        {1e-4, "0.0001"}, {-1e-4, "-0.0001"}, {1e-5, "1e-05"}, {1e16, "1e+16"}, {2.5e-07, "2.5e-07"},
        {1e-07, "1e-07"}, {100.0, "100.0"}, {0.0, "0.0"}, {-0.0, "-0.0"}, {0.5, "0.5"}, {6.5, "6.5"},
        {1.5e20, "1.5e+20"}, {0.1, "0.1"}, {1.0 / 3.0, "0.3333333333333333"}, {-2.0 / 3.0, "-0.6666666666666666"},
        {123456789.123, "123456789.123"}, {9999999999999998.0, "9999999999999998.0"},
        {1e15, "1000000000000000.0"}, {1234567890123456.7, "1234567890123456.8"}, {0.00012345, "0.00012345"},
        {1e22, "1e+22"}, {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
        {1152921504606846976.0, "1.152921504606847e+18"},
        {std::numeric_limits<double>::infinity(), "inf"}, {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"}, {MISSING_VALUE, "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(double_literal_text(c.x), c.expected) << c.expected;
}

TEST(TextForms, QuotedTextChoosesQuotesAndEscapes) {
    struct Case { const char* text; const char* expected; };
    // Single quotes are the default, and double quotes are used when the text holds only single
    // quotes. Control and non-printable characters become backslash escapes sized to the code
    // point, printable non-ASCII stays as is, and an invalid byte is escaped as \xff.
    const Case cases[] = {
        {"octahedron[platonic]", "'octahedron[platonic]'"},
        {"it's", "\"it's\""},
        {"say \"hi\"", "'say \"hi\"'"},
        {"a'b\"c", "'a\\'b\"c'"},  // both quotes: single quotes, the single one escaped
        {"tab\there\nback\\slash\r", "'tab\\there\\nback\\\\slash\\r'"},
        {"\x07\x7f", "'\\x07\\x7f'"},
        {"\u00a0\u200b\U000e0001", "'\\xa0\\u200b\\U000e0001'"},
        {"\u00c5\u03b4\u221e\U0001F600", "'\u00c5\u03b4\u221e\U0001F600'"},  // printable non-ASCII stays
        {"bad\xff", "'bad\\xff'"},
        {"", "''"},
    };
    for (const auto& c : cases) EXPECT_EQ(quoted_text(c.text), c.expected) << c.expected;
}

TEST(TextForms, LiteralTextOfContainers) {
    struct Case { Value value; const char* expected; };
    // Strings print bare at the top level but quoted inside containers. A one-element tuple gets a
    // trailing comma, an empty set prints as set(), duplicate set members collapse, and maps keep
    // insertion order ('n' before 'h', 'b' before 'a').
    const Case cases[] = {
        {Value(12), "12"},
        {Value(-3), "-3"},
        {Value(true), "True"},
        {Value(false), "False"},
        {Value("stand alone"), "stand alone"},
        {Value::tuple({1}), "(1,)"},
        {Value::tuple({1, 2}), "(1, 2)"},
        {Value::tuple({}), "()"},
        {Value::list({"a.cif", "b.xyz"}), "['a.cif', 'b.xyz']"},
        {Value::list({}), "[]"},
        {Value::set({}), "set()"},
        {Value::set({"#rigid", "#rigid"}), "{'#rigid'}"},
        {Value::map({}), "{}"},
        {Value::map({{"n", 6}, {"h", "h1"}}), "{'n': 6, 'h': 'h1'}"},
        {Value::map({{Value::tuple({3, 4}), 4}}), "{(3, 4): 4}"},
        {Value::map({{"b", Value::map({{"x", Value::tuple({0.5, 1e-05})}, {"y", Value::list({Value::set({})})}})},
                     {"a", Value::tuple({Value::tuple({"it's"})})}}),
         "{'b': {'x': (0.5, 1e-05), 'y': [set()]}, 'a': ((\"it's\",),)}"},
    };
    for (const auto& c : cases) EXPECT_EQ(literal_text(c.value), c.expected) << c.expected;
    // quoted_literal_text adds quotes to a top-level string.
    EXPECT_EQ(quoted_literal_text(Value("x")), "'x'");
}
