/*
 * Checks the text reader for symmetry operators at three levels: one coordinate expression becomes
 * a matrix row, a whole line (with optional index and quotes) becomes a matrix, and an operator
 * value is written back as canonical text. Each case pairs an input with an optional expected
 * result, where nullopt means the text is refused.
 */
#include "core/structures/symmetry_instructions.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

using namespace morphalyst;

// A row holds the x, y and z coefficients and then the translation. Whole cells are dropped but
// the sign is kept: 3/2 becomes 0.5, 11/6 becomes 5/6, −1/2 stays −0.5, and both z+1 and z−1 give
// 0. Fractional coefficients (1/2x, 0.5*x, x/2) and a non-integer denominator are refused.
TEST(SymmetryInstructions, ExpressionRows) {
    struct Case {
        std::string expression;
        std::optional<std::array<double, 4>> row;
    };
    // Translations keep the sign they are written with and lose whole cells.
    const std::vector<Case> cases = {
        {"-x+1/2", std::array<double, 4>{-1, 0, 0, 0.5}},
        {"1/2+x", std::array<double, 4>{1, 0, 0, 0.5}},
        {"x-y", std::array<double, 4>{1, -1, 0, 0}},
        {"-1/2-x", std::array<double, 4>{-1, 0, 0, -0.5}},
        {"x+3/2", std::array<double, 4>{1, 0, 0, 0.5}},
        {"-y+5/4", std::array<double, 4>{0, -1, 0, 0.25}},
        {"2/3-x+y", std::array<double, 4>{-1, 1, 0, 2.0 / 3.0}},
        {"z+1", std::array<double, 4>{0, 0, 1, 0}},
        {"z-1", std::array<double, 4>{0, 0, 1, 0}},
        {"y+1/3", std::array<double, 4>{0, 1, 0, 1.0 / 3.0}},
        {"-y+11/6", std::array<double, 4>{0, -1, 0, 5.0 / 6.0}},
        {"x+1/8", std::array<double, 4>{1, 0, 0, 0.125}},
        {"x + 1/4 + 1/2", std::array<double, 4>{1, 0, 0, 0.75}},
        {" X - 1/2 ", std::array<double, 4>{1, 0, 0, -0.5}},
        {"+x", std::array<double, 4>{1, 0, 0, 0}},
        // Decimals: truncated thirds snap to the exact fraction; others stay as written.
        {"x+0.5", std::array<double, 4>{1, 0, 0, 0.5}},
        {"y+0.3333", std::array<double, 4>{0, 1, 0, 1.0 / 3.0}},
        {"-z-0.16667", std::array<double, 4>{0, 0, -1, -1.0 / 6.0}},
        {"x+0.1", std::array<double, 4>{1, 0, 0, 0.1}},
        // Integer multiples; a sum is a sum (the determinant check refuses what is no operator).
        {"2x", std::array<double, 4>{2, 0, 0, 0}},
        {"-2*y", std::array<double, 4>{0, -2, 0, 0}},
        {"x+x", std::array<double, 4>{2, 0, 0, 0}},
        {"1/2", std::array<double, 4>{0, 0, 0, 0.5}},
        {"1/2x", std::nullopt},
        {"0.5*x", std::nullopt},
        {"x/2", std::nullopt},
        {"1/0", std::nullopt},
        {"x y", std::nullopt},
        {"w", std::nullopt},
        {"", std::nullopt},
        {"x+", std::nullopt},
        {"\"x", std::nullopt},
        {"x+1/2.5", std::nullopt},
    };
    // The optionals are compared with exact double equality, so a snapped decimal such as 0.3333
    // must come out as exactly 1.0/3.0.
    for (const auto& c : cases) {
        EXPECT_EQ(get_entry_for_symmetry_matrix(c.expression), c.row) << c.expression;
    }
}

// A line may carry a leading or trailing index and single quotes. Exactly three expressions are
// needed, and two operators on one line are refused. The line reader refuses 'x, 1/2, z', which
// parse_symmetry_operator accepts in the next test.
TEST(SymmetryInstructions, OperatorLines) {
    const SymmetryMatrix glide{{{1, 0, 0, 0.5}, {0, 1, 0, 0}, {0, 0, -1, 0}}};
    const SymmetryMatrix screw{{{-1, 0, 0, 0.5}, {0, -1, 0, 0}, {0, 0, 1, 0.5}}};
    struct Case {
        std::string line;
        std::optional<SymmetryMatrix> matrix;
    };
    const std::vector<Case> cases = {
        {"1 'x, y, z'", IDENTITY_SYMMETRY_MATRIX},
        {"x,y,z", IDENTITY_SYMMETRY_MATRIX},
        {"'X, Y, Z'", IDENTITY_SYMMETRY_MATRIX},
        {"x,y,z 1", IDENTITY_SYMMETRY_MATRIX},
        // Blanks around the signs belong to the expression: the translation must survive.
        {"2 'x + 1/2, y, -z'", glide},
        {"x + 1/2, y, -z", glide},
        {"1/2 + x, y, -z", glide},
        {"3 -X+1/2,-Y,Z+1/2", screw},
        {"-x + 1/2 , -y , z + 1/2", screw},
        {"4 'x, y'", std::nullopt},
        {"'x, y, z, x'", std::nullopt},
        {"'x, 1/2, z'", std::nullopt},
        {"'x, y, z' '-x, -y, -z'", std::nullopt},
        {"x,y,z -x,-y,-z", std::nullopt},
        {"\"x, y, z\"", std::nullopt},
        {"Smith, J.", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_symmetry_operator(c.line), c.matrix) << c.line;
    }
}

// Translations in the written text are reduced as in the row test, so −x+1 becomes −x and z+5/2
// becomes z+1/2. Capital letters are written lower case and the decimal 0.1 stays as written.
TEST(SymmetryInstructions, OperatorValuesAndTheirText) {
    struct Case {
        std::string value;
        std::optional<std::string> text;  // as written back
    };
    const std::vector<Case> cases = {
        {"x, y, z", "x,y,z"},
        {"-x+1, y+3/2, -z+5/2", "-x,y+1/2,-z+1/2"},
        {"x-y, x, z+1/6", "x-y,x,z+1/6"},
        {"X, Y-1/4, Z+0.1", "x,y-1/4,z+0.1"},
        {"-y+1/8, x+3/8, -z+7/8", "-y+1/8,x+3/8,-z+7/8"},
        {"2x, y, z", "2x,y,z"},
        {"x, 1/2, z", "x,1/2,z"},
        {"x, y", std::nullopt},
        {"x, y, z, x", std::nullopt},
        {"x, y, ", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto matrix = parse_symmetry_operator(c.value);
        // The presence of a matrix must match the presence of an expected text before the text is
        // compared, so a refused value never reaches get_symmetry_operator_text.
        ASSERT_EQ(matrix.has_value(), c.text.has_value()) << c.value;
        if (matrix) {
            EXPECT_EQ(get_symmetry_operator_text(*matrix), *c.text) << c.value;
        }
    }
}
