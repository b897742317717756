#pragma once
// Symmetry operators as written in CIF files ("-x+1/2, y, z+3/4") turned into 3x4 matrices.

#include <array>
#include <optional>
#include <string_view>

#include "core/structures/vector_types.hpp"

namespace morphalyst {

// One term of a coordinate expression: the matrix column it writes (0, 1, 2 for the
// coefficients of x, y, z; 3 for the translation) and its value. Translations are stored
// reduced modulo 1.
struct SymmetryInstructionEntry {
    std::string_view term;
    int position;
    double value;
};

inline constexpr std::array<SymmetryInstructionEntry, 23> DICT_SYMMETRY_INSTRUCTION_CONVERSION{{
    {"x", 0, 1.0},           {"y", 1, 1.0},           {"z", 2, 1.0},
    {"1/6", 3, 1.0 / 6.0},   {"7/6", 3, 1.0 / 6.0},   {"1/4", 3, 0.25},
    {"5/4", 3, 0.25},        {"0.25", 3, 0.25},       {"1/3", 3, 1.0 / 3.0},
    {"4/3", 3, 1.0 / 3.0},   {"1/2", 3, 0.5},         {"3/6", 3, 0.5},
    {"3/2", 3, 0.5},         {"0.5", 3, 0.5},         {"2/3", 3, 2.0 / 3.0},
    {"5/3", 3, 2.0 / 3.0},   {"3/4", 3, 0.75},        {"7/4", 3, 0.75},
    {"0.75", 3, 0.75},       {"5/6", 3, 5.0 / 6.0},   {"11/6", 3, 5.0 / 6.0},
    {"1", 3, 0.0},           {"1.0", 3, 0.0},
}};

// One row (cx, cy, cz, t) from one coordinate expression such as "-x+1/2". Terms are split
// at "+" and "-"; each known term replaces what an earlier term wrote into its column.
// An unknown term (2x, 1/8, a double quote) gives nullopt.
std::optional<std::array<double, 4>> get_entry_for_symmetry_matrix(std::string_view expression);

// The operator of one line of a CIF operator loop: an optional leading serial number or
// id, then three comma-separated expressions, optionally in single quotes. Blanks inside
// the operator are insignificant ("x + 1/2, y, -z"), and X, Y, Z read like x, y, z.
// A line that does not give three valid rows gives nullopt.
std::optional<SymmetryMatrix> read_symmetry_operator(std::string_view line);

}  // namespace morphalyst
