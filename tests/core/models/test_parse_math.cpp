#include "core/models/parse_math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace morphalyst;

namespace {

struct ValueCase {
    const char* text;
    MathVariables variables;
    double expected;
};

const ValueCase VALUE_CASES[] = {
#include "parse_math_cases.inc"
};

enum class Kind { syntax, name, undefined };

// Which of the three failures the text gives, or a note of what happened instead.
std::string failure_of(const std::string& text, const MathVariables& variables, Kind& kind) {
    try {
        return "value " + std::to_string(parse_math(text, variables));
    } catch (const MathSyntaxError&) {
        kind = Kind::syntax;
    } catch (const MathUnknownNameError&) {
        kind = Kind::name;
    } catch (const MathUndefinedValueError&) {
        kind = Kind::undefined;
    }
    return {};
}

}  // namespace

TEST(ParseMath, ValuesFollowTheTextualRules) {
    for (const ValueCase& c : VALUE_CASES) {
        const double got = parse_math(c.text, c.variables);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << c.text;
            continue;
        }
        EXPECT_EQ(got, c.expected) << c.text;
        EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.text;
    }
}

TEST(ParseMath, FailureKinds) {
    struct Case {
        std::string text;
        MathVariables variables;
        Kind kind;
    };
    const Case cases[] = {
        {"(1+2", {}, Kind::syntax},
        {"2)", {}, Kind::syntax},
        {"(1))", {}, Kind::syntax},
        {")(", {}, Kind::syntax},
        {"2*", {}, Kind::syntax},
        {"*2", {}, Kind::syntax},
        {"2+*3", {}, Kind::syntax},
        {"2*+3", {}, Kind::syntax},
        {"2*--3", {}, Kind::syntax},
        {"-", {}, Kind::syntax},
        {"1.2.3", {}, Kind::syntax},
        {"2..5", {}, Kind::syntax},
        {".", {}, Kind::syntax},
        {"1e", {}, Kind::syntax},
        {"1e+", {}, Kind::syntax},
        {"2$", {}, Kind::syntax},
        {"2\x01", {}, Kind::syntax},
        {"", {}, Kind::syntax},
        {"   ", {}, Kind::syntax},
        {"()", {}, Kind::syntax},
        {"sqrt()", {}, Kind::syntax},
        {"2* *3", {}, Kind::syntax},  // "**" is replaced before the spaces go
        // a bracket glued to a number would merge its value into the number
        {"2(3)", {}, Kind::syntax},
        {"(2)3", {}, Kind::syntax},
        {"(2)e5", {}, Kind::syntax},
        {"2sin(0)", {}, Kind::syntax},
        {"(1)(2)", {}, Kind::syntax},
        {"x(2)", {{"x", 0.5}}, Kind::syntax},
        {std::string(201, '(') + "1" + std::string(201, ')'), {}, Kind::syntax},
        {"foo(1)", {}, Kind::name},
        {"2*q", {}, Kind::name},
        {"x", {}, Kind::name},
        {"Sin(0)", {}, Kind::name},
        {"sinh(1)", {}, Kind::name},
        {"e5", {}, Kind::name},
        {"2*e+1", {}, Kind::name},
        {"inf", {}, Kind::name},
        {"nan", {}, Kind::name},
        {"2*x_1", {{"x", 1.0}}, Kind::syntax},  // "1.0_1" is a number that cannot be read
        {"1/0", {}, Kind::undefined},
        {"1/-0.0", {}, Kind::undefined},
        {"1/(1-1)", {}, Kind::undefined},
        {"0^-1", {}, Kind::undefined},
        {"(-8)^(1/3)", {}, Kind::undefined},
        {"sqrt(-1)", {}, Kind::undefined},
        {"sqrt(-0.00000001)", {}, Kind::undefined},
        {"asin(1.1)", {}, Kind::undefined},
        {"acos(-2)", {}, Kind::undefined},
        {"sin(1e999)", {}, Kind::undefined},
        {"x/y", {{"x", 1.0}, {"y", 0.0}}, Kind::undefined},
        // brackets are resolved first, and a group's contents before its function name
        {"q+(1/0)", {}, Kind::undefined},
        {"foo(1/0)", {}, Kind::undefined},
        {"foo(1)+(1/0)", {}, Kind::name},
        {"(1/0)+(1", {}, Kind::undefined},
        {"((1/0)", {}, Kind::syntax},
    };
    for (const Case& c : cases) {
        Kind kind{};
        const std::string value = failure_of(c.text, c.variables, kind);
        EXPECT_TRUE(value.empty()) << c.text << " gave " << value;
        EXPECT_EQ(static_cast<int>(kind), static_cast<int>(c.kind)) << c.text;
    }
}

TEST(ParseMath, MessagesNameTheExpressionAndTheProblem) {
    try {
        parse_math("2 * q");
        FAIL();
    } catch (const MathUnknownNameError& e) {
        EXPECT_STREQ(e.what(), "Unrecognised name \"q\" in the expression \"2 * q\".");
        EXPECT_EQ(e.expression(), "2 * q");
        EXPECT_EQ(e.name(), "q");
    }
    try {
        parse_math("sqrt(x)", {{"x", -2.0}});
        FAIL();
    } catch (const MathError& e) {
        EXPECT_STREQ(e.what(), "Undefined value in the expression \"sqrt(x)\": sqrt(-2.0) lies outside the "
                               "function's domain.");
    }
    try {
        parse_math("1.2.3+1");
        FAIL();
    } catch (const MathError& e) {
        EXPECT_STREQ(e.what(), "Syntax error in the expression \"1.2.3+1\": the number \"1.2.3\" cannot be read.");
    }
}

TEST(ParseMath, SubstitutionIsTextualAndOrdered) {
    // A value in exponent form or with a sign is inserted as its shortest text.
    EXPECT_EQ(parse_math("2v", {{"v", 0.5}}), 20.5);
    EXPECT_EQ(parse_math("2v", {{"v", -0.5}}), 1.5);
    EXPECT_EQ(parse_math("v12", {{"v1", 1e-05}}), 1e-52);
    // "pi" is replaced first, so a name holding "pi" never matches
    EXPECT_THROW(parse_math("pix", {{"pix", 1.0}}), MathUnknownNameError);
    // names that are empty or hold control characters never occur in a text
    EXPECT_EQ(parse_math("1+2", {{"", 5.0}, {"\x01", 7.0}}), 3.0);
    // an infinite value stays a number rather than turning into the letters "inf"
    EXPECT_EQ(parse_math("x+1", {{"x", INFINITY}}), INFINITY);
    EXPECT_EQ(parse_math("-x", {{"x", INFINITY}}), -INFINITY);
    EXPECT_TRUE(std::isnan(parse_math("2*x", {{"x", NAN}})));
}

TEST(ParseMath, DeepButBoundedNesting) {
    EXPECT_EQ(parse_math(std::string(200, '(') + "1" + std::string(200, ')')), 1.0);
    EXPECT_EQ(parse_math(std::string(200, '(') + "-2^2" + std::string(200, ')') + "^2"), 16.0);
}
