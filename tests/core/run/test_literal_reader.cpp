/*
 * Checks the literal reader in four ways: a table of texts must read as given values of the same
 * kind, malformed texts must throw LiteralSyntaxError, values written by quoted_literal_text or
 * double_literal_text must read back equal, and random text drawn from the grammar's characters
 * may only read or throw that error. The writers are tested only through the reader, so a fault in
 * either side shows as a mismatch.
 */
#include "core/base/literal_reader.hpp"
#include "core/base/text_forms.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

using namespace morphalyst;

// Kinds are compared apart from values, so a case passes only if the reader also picks the
// expected kind, not just a value that compares equal.
TEST(LiteralReader, ReadsEachKind) {
    struct Case { const char* text; Value expected; };
    const Case cases[] = {
        {"0", Value(0)},
        {"-3", Value(-3)},
        {" 12 ", Value(12)},
        {"-9223372036854775808", Value(std::numeric_limits<std::int64_t>::min())},
        {"0.7", Value(0.7)},
        {"1e-05", Value(1e-05)},
        {"-2.5E+20", Value(-2.5e20)},
        {"1.", Value(1.0)},
        {".5", Value(0.5)},
        {"1e999", Value(std::numeric_limits<double>::infinity())},
        {"True", Value(true)},
        {"False", Value(false)},
        {"'csm'", Value("csm")},
        {"\"it's\"", Value("it's")},
        {"'a\\'b\"c'", Value("a'b\"c")},
        {"'tab\\there\\n\\\\ \\x41\\u00c5\\U0001F600\\101'", Value("tab\there\n\\ A\u00c5\U0001F600A")},
        {"'C:\\Data'", Value("C:\\Data")},  // an unknown escape keeps its backslash
        {"'a' \"b\"", Value("ab")},
        {"(1)", Value(1)},  // parentheses without a comma hold the value itself
        {"(1,)", Value::tuple({1})},
        {"()", Value::tuple({})},
        {"( 1 , 2 , )", Value::tuple({1, 2})},
        {"['a.cif', 'b.xyz']", Value::list({"a.cif", "b.xyz"})},
        {"[]", Value::list({})},
        {"set()", Value::set({})},
        {"set( )", Value::set({})},
        {"{'#rigid', '#custom', '#rigid'}", Value::set({"#rigid", "#custom"})},
        {"{}", Value::map({})},
        {"{'n': 6, 'h': 'h1',}", Value::map({{"n", 6}, {"h", "h1"}})},
        {"{(3, 4): 4}", Value::map({{Value::tuple({3, 4}), 4}})},
        {"{'a': 1, 'a': 2}", Value::map({{"a", 2}})},
        {"((0, 2, 4), (1, 3, 5))", Value::tuple({Value::tuple({0, 2, 4}), Value::tuple({1, 3, 5})})},
        {"{'strategy': 'ring', 'component_clusters': ('bond', 'bond'), 'n_atoms': 6}",
         Value::map({{"strategy", "ring"}, {"component_clusters", Value::tuple({"bond", "bond"})}, {"n_atoms", 6}})},
    };
    // The failure message writes the result back as a literal, so a mismatch shows what the reader
    // actually built.
    for (const auto& c : cases) {
        const Value got = parse_literal(c.text);
        EXPECT_EQ(got, c.expected) << c.text << " read as " << quoted_literal_text(got);
        EXPECT_EQ(got.kind(), c.expected.kind()) << c.text;
    }
    // -0.0 compares equal to 0.0, so the sign bit is checked directly to prove the minus sign is
    // kept.
    EXPECT_TRUE(std::signbit(parse_literal("-0.0").as_double()));
    // With a repeated key the later value wins but the key keeps its first position: 'a' stays
    // first in the entries and holds 3, not 1.
    EXPECT_EQ(parse_literal("{'a': 1, 'b': 2, 'a': 3}").as_map().entries.front().second, Value(3));
}

// Each text must throw LiteralSyntaxError and nothing else; any other exception fails the test.
TEST(LiteralReader, RejectsWhatIsNoLiteral) {
    const char* bad[] = {
        "",          "'C:/Data/today's files/'", "'open",   "(1, 2",    "[1 2]",    "{1: 2 3: 4}", "{1 2}",
        "{'a' 1}",   "{[1]: 2}",                 "{[1], 2}", "inf",     "nan",      "None",        "true",
        "1.5.3",     "5j",                       "007",      "1e",      "- ",       "+",           "-True",
        "1 2",       "'\\x4'",                   "'\\ud800'", "'\\U00110000'", "set(1)", "'line\nbreak'",
        "9223372036854775808",
    };
    for (const char* text : bad) EXPECT_THROW(parse_literal(text), LiteralSyntaxError) << text;
    // The message of the error must quote the offending text, here the unclosed list "[1, 2".
    try {
        parse_literal("[1, 2");
        FAIL();
    } catch (const LiteralSyntaxError& error) {
        EXPECT_NE(std::string(error.what()).find("[1, 2"), std::string::npos) << error.what();
    }
    // Nesting 1000 lists deep is refused with the syntax error, while 100 deep reads as one list
    // holding one list, so a depth limit lies between the two.
    EXPECT_THROW(parse_literal(std::string(1000, '[') + std::string(1000, ']')), LiteralSyntaxError);
    EXPECT_EQ(parse_literal(std::string(100, '[') + std::string(100, ']')).size(), 1u);
}

// Round trip: text written for each value must read back equal, covering nested maps, sets, empty
// tuples as keys, quotes of both kinds and control and non-ASCII characters.
TEST(LiteralReader, WrittenValuesReadBackUnchanged) {
    const Value values[] = {
        Value::map({{"name", "psi-1_tetrahedron[rigid]"},
                    {"info", Value::map({{"tags", Value::set({"#custom", "#rigid"})},
                                         {"point_group", "?"},
                                         {"n_vertices", 4},
                                         {"bundle_domains", Value::map({{"v1", Value::tuple({-1.0471975511965976, 1.0, 0.0})}})}})},
                    {"belts", Value::tuple({Value::map({{"n", 3}, {"h_init", -0.3333333333333333}, {"phi", "-phi1"}})})},
                    {"texts", Value::list({"it's", "say \"hi\"", "both ' and \"", "tab\t\\", "\x01\x7f\u00a0\u200b",
                                           "\u00c5\u03b4\u221e", ""})},
                    {Value::tuple({}), Value::tuple({Value::tuple({1})})},
                    {-7, false}}),
    };
    for (const Value& value : values) {
        const std::string text = quoted_literal_text(value);
        EXPECT_EQ(parse_literal(text), value) << text;
    }
    // Doubles of every magnitude, by random bit patterns.
    std::mt19937_64 random(20261215);
    // Random 64-bit patterns reach subnormals and the largest magnitudes; non-finite patterns are
    // skipped, and bits are compared rather than values so -0.0 and 0.0 are told apart.
    for (int i = 0; i < 20000; ++i) {
        const double x = std::bit_cast<double>(random());
        if (!std::isfinite(x)) continue;
        const double back = parse_literal(double_literal_text(x)).as_double();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(x)) << double_literal_text(x);
    }
}

// The fuzz only requires that any text which reads as a value also writes and reads back the same;
// a LiteralSyntaxError is accepted, anything else thrown fails the test.
TEST(LiteralReader, ArbitraryTextNeverCrashes) {
    std::mt19937 random(7);
    const std::string alphabet = "()[]{},:'\"\\ -+.e0123456789xuTrueFalsset\n";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // Lengths run from 0 to 15, so the empty text is among the inputs.
        const int length = static_cast<int>(random() % 16);
        for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        try {
            const Value value = parse_literal(text);
            // Whatever reads as a value writes as a literal that reads back the same.
            EXPECT_EQ(parse_literal(quoted_literal_text(value)), value) << text;
        } catch (const LiteralSyntaxError&) {
        }
    }
}
