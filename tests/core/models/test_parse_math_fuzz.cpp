// Random texts: parse_math answers every one with a double or one of its three failures,
// and a MathExpression compiled from the text answers exactly as parse_math does.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/models/math_expression.hpp"
#include "core/models/parse_math.hpp"

using namespace morphalyst;

namespace {

// Kind::other marks any exception that is not one of the three parse_math failures; the tests
// assert it never occurs.
enum class Kind { value, syntax, name, undefined, other };

struct Outcome {
    Kind kind = Kind::other;
    double value = 0.0;
    std::string message;
};

// Runs the given evaluation and sorts its result into an Outcome. The three failure types are
// caught before std::exception, so any exception type that reaches the later handlers leaves the
// kind at other.
template <class F>
Outcome outcome_of(F&& evaluate) {
    Outcome outcome;
    try {
        // The value is stored before the kind. If evaluate throws, neither is set, and a
        // std::exception or unknown exception leaves kind other and value 0.0.
        outcome.value = evaluate();
        outcome.kind = Kind::value;
    } catch (const MathSyntaxError& e) {
        outcome = {Kind::syntax, 0.0, e.what()};
    } catch (const MathUnknownNameError& e) {
        outcome = {Kind::name, 0.0, e.what()};
    } catch (const MathUndefinedValueError& e) {
        outcome = {Kind::undefined, 0.0, e.what()};
    } catch (const std::exception& e) {
        outcome.message = e.what();
    } catch (...) {
        outcome.message = "a non-standard exception";
    }
    return outcome;
}

bool same_double(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Covers both signed zeros, values whose shortest text needs a sign or exponent form (1e-05,
// 1e+16, -1e-300), both infinities and NaN.
const double VALUES[] = {0.0, -0.0, 0.5, -0.5, 2.0, -3.0, 1e-05, -1e-05, 1e+16, 1.0000000001, -1e-300, 1e300,
                         INFINITY, -INFINITY, NAN};

double random_value(std::mt19937& rng) {
    return VALUES[std::uniform_int_distribution<std::size_t>(0, std::size(VALUES) - 1)(rng)];
}

// "-", "(", ")", "x" and "y" appear twice, so each is drawn twice as often. "e", "e-" and "e+"
// produce half-written exponents, and "q" is never a known name.
const std::string PIECES[] = {"0",    "1",     "2",     "3",     "9",     ".",     ".5",   "e",    "E",
                              "+",    "-",     "-",     "*",     "/",     "^",     "**",   "(",    ")",
                              "(",    ")",     " ",     "pi",    "x",     "y",     "x",    "y",    "xy",
                              "sqrt(", "sin(", "cos(",  "asin(", "acos(", "tan(",  "atan(", "abs(", "e-",
                              "e+",   "1e-05", "1e+16", "0.5",   "2.5",   "q"};

const std::string& random_piece(std::mt19937& rng) {
    return PIECES[std::uniform_int_distribution<std::size_t>(0, std::size(PIECES) - 1)(rng)];
}

// A well-formed expression of numbers, variables, operators, brackets and functions.
std::string random_expression(std::mt19937& rng, int depth) {
    static const char* const atoms[] = {"0", "1", "2.5", ".5", "1e-05", "1e+16", "pi", "x", "y", "3", "0.1"};
    static const char* const operators[] = {"+", "-", "*", "/", "^", "**", " - ", "*-", "^-", "/-"};
    // The empty name appears twice, so 2 draws in 10 make a bare bracket group rather than a
    // function call.
    static const char* const functions[] = {"", "", "sqrt", "sin", "cos", "tan", "asin", "acos", "atan", "abs"};
    auto pick = [&](const auto& table) {
        return std::string(table[std::uniform_int_distribution<std::size_t>(0, std::size(table) - 1)(rng)]);
    };
    std::string text;
    const int n_terms = std::uniform_int_distribution<int>(1, 3)(rng);
    for (int i = 0; i < n_terms; ++i) {
        if (i > 0) text += pick(operators);
        // Each term opens a group with chance 1 in 4, and only while depth is below 3. Calls at
        // depth 3 produce atoms only, so groups nest at most three deep.
        if (depth < 3 && std::uniform_int_distribution<int>(0, 3)(rng) == 0)
            text += pick(functions) + "(" + random_expression(rng, depth + 1) + ")";
        else
            text += pick(atoms);
    }
    return text;
}

// Half the texts are pieces strung at random, half well-formed ones with an occasional slip.
std::string random_text(std::mt19937& rng) {
    if (std::uniform_int_distribution<int>(0, 1)(rng) == 0) {
        std::string text;
        // Between 1 and 12 pieces, so this branch never yields an empty text.
        const std::size_t n_pieces = std::uniform_int_distribution<std::size_t>(1, 12)(rng);
        for (std::size_t i = 0; i < n_pieces; ++i) text += random_piece(rng);
        return text;
    }
    std::string text = random_expression(rng, 0);
    // One text in four gets one random piece inserted. The position range includes text.size(), so
    // the piece can also land at either end.
    if (std::uniform_int_distribution<int>(0, 3)(rng) == 0)
        text.insert(std::uniform_int_distribution<std::size_t>(0, text.size())(rng), random_piece(rng));
    return text;
}

}  // namespace

TEST(ParseMathFuzz, AnyTextGivesADoubleOrOneOfTheThreeFailures) {
    // Holds the letters of the function names and of pi, so random strings can form real names as
    // well as near misses.
    const std::string alphabet = "0123456789.eE+-*/^() pisqrtabcnoxy";
    // The fixed seed makes every run draw the same texts, so a failure can be reproduced.
    std::mt19937 rng(20261215);
    for (int n = 0; n < 4000; ++n) {
        // A length of 0 can be drawn, so the empty text is tested too.
        std::string text(std::uniform_int_distribution<std::size_t>(0, 30)(rng), ' ');
        for (char& c : text) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
        const MathVariables variables = {{"x", random_value(rng)}, {"y", random_value(rng)}};
        const Outcome outcome = outcome_of([&] { return parse_math(text, variables); });
        ASSERT_NE(outcome.kind, Kind::other) << '"' << text << "\": " << outcome.message;
        if (outcome.kind != Kind::value) {
            // Every failure message must contain the whole text in double quotes.
            EXPECT_NE(outcome.message.find("\"" + text + "\""), std::string::npos) << outcome.message;
        }
    }
}

TEST(ParseMathFuzz, CompiledFormulasAgreeWithParseMath) {
    // Besides the plain pair, the sets include the reversed order, a single name, "e" (also the
    // exponent letter) and "xy", which starts like "x".
    const std::vector<std::vector<std::string>> name_sets = {{"x", "y"}, {"y", "x"}, {"x"}, {"e", "x"}, {"x", "xy"}};
    std::mt19937 rng(5150);
    int n_values = 0, n_compiled_values = 0, n_failures = 0;
    for (int n = 0; n < 4000; ++n) {
        const std::string text = random_text(rng);
        const auto& names = name_sets[std::uniform_int_distribution<std::size_t>(0, name_sets.size() - 1)(rng)];
        // Built once per text and then evaluated in three rounds with fresh values, so one object
        // must answer correctly for different values.
        const MathExpression expression(text, names);
        for (int round = 0; round < 3; ++round) {
            std::vector<double> values;
            MathVariables variables;
            // values and variables are filled in the order of names, so values[i] belongs to
            // names[i].
            for (const std::string& name : names) {
                values.push_back(random_value(rng));
                variables.emplace_back(name, values.back());
            }
            const Outcome expected = outcome_of([&] { return parse_math(text, variables); });
            const Outcome got = outcome_of([&] { return expression.evaluate(values); });
            ASSERT_NE(expected.kind, Kind::other) << '"' << text << "\": " << expected.message;
            ASSERT_EQ(static_cast<int>(got.kind), static_cast<int>(expected.kind))
                << '"' << text << "\": " << got.message << " / " << expected.message;
            // Uses same_double, so a sign change on zero or a NaN against a number counts as a
            // mismatch.
            EXPECT_TRUE(same_double(got.value, expected.value)) << '"' << text << "\": " << got.value << " vs "
                                                                << expected.value;
            EXPECT_EQ(got.message, expected.message);
            if (expected.kind == Kind::value) {
                ++n_values;
                // Counts values that came from the compiled path; the rest came from an expression
                // that stayed text.
                if (expression.is_compiled()) ++n_compiled_values;
            } else {
                ++n_failures;
            }
        }
    }
    // The random texts must reach both paths and plenty of real values.
    EXPECT_GT(n_compiled_values, 1000);
    EXPECT_GT(n_failures, 1000);
    // Requires at least one value from an expression that was not compiled, so the text path is
    // reached as well.
    EXPECT_GT(n_values, n_compiled_values);
}

TEST(MathExpression, CompilesOrdinaryFormulasAndRefusesWrongValueCounts) {
    const MathExpression formula("(4/3) * v1 * aux1 - sqrt(v1^2 + 1)", {"v1", "aux1"});
    EXPECT_TRUE(formula.is_compiled());
    // 1e-05 is included because its text takes exponent form.
    for (double v1 : {0.4, -2.0, 1e-05}) {
        const double values[] = {v1, 2.0};
        EXPECT_EQ(formula.evaluate(values),
                  parse_math("(4/3) * v1 * aux1 - sqrt(v1^2 + 1)", {{"v1", v1}, {"aux1", 2.0}}));
    }
    // "v10" shares its start with "v1": the text changes with the values, so it stays text.
    EXPECT_FALSE(MathExpression("v10 + v1", {"v1", "v10"}).is_compiled());
    // A sign before a variable that turns out negative reads "--" in text.
    const MathExpression signed_power("-x^2", {"x"});
    EXPECT_TRUE(signed_power.is_compiled());
    const double negative[] = {-3.0};
    EXPECT_EQ(signed_power.evaluate(negative), -9.0);
    const double positive[] = {3.0};
    EXPECT_EQ(signed_power.evaluate(positive), 9.0);
    const double too_many[] = {1.0, 2.0};
    // The expression has one name, so two values throw std::invalid_argument.
    EXPECT_THROW(signed_power.evaluate(too_many), std::invalid_argument);
}
