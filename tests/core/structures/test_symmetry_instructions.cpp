#include "core/structures/symmetry_instructions.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

using namespace morphalyst;

TEST(SymmetryInstructions, ExpressionRows) {
    struct Case {
        std::string expression;
        std::optional<std::array<double, 4>> row;
    };
    const std::vector<Case> cases = {
        {"-x+1/2", std::array<double, 4>{-1, 0, 0, 0.5}},
        {"1/2+x", std::array<double, 4>{1, 0, 0, 0.5}},
        {"x-y", std::array<double, 4>{1, -1, 0, 0}},
        {"-1/2-x", std::array<double, 4>{-1, 0, 0, -0.5}},
        {"x+3/2", std::array<double, 4>{1, 0, 0, 0.5}},
        {"z+1", std::array<double, 4>{0, 0, 1, 0}},
        {"x+x", std::array<double, 4>{1, 0, 0, 0}},
        {"y+1/3", std::array<double, 4>{0, 1, 0, 1.0 / 3.0}},
        {"-y+11/6", std::array<double, 4>{0, -1, 0, 5.0 / 6.0}},
        {"x+1/8", std::nullopt},
        {"2x", std::nullopt},
        {"\"x", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_entry_for_symmetry_matrix(c.expression), c.row) << c.expression;
    }
}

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
