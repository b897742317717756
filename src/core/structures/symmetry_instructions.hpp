#pragma once
// Symmetry operators as written in CIF files ("-x+1/2, y, z+3/4") turned into 3x4 matrices,
// and back into that text form.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// One row (cx, cy, cz, t) from one coordinate expression: a sum of signed terms, each a
// coordinate with an optional integer factor (x, -y, 2z, 2*x) or a number (1/2, 3/2, 0.25).
// Blanks are insignificant and X, Y, Z read like x, y, z. The translation keeps the sign
// it is written with and loses its whole cells: -1/2 gives -0.5, 5/4 gives 0.25, -1 gives 0.
// A decimal within 0.004 of a multiple of 1/24 is that multiple (0.3333 is 1/3), the
// way truncated thirds and sixths are meant. Anything else gives nullopt.
std::optional<std::array<double, 4>> get_entry_for_symmetry_matrix(std::string_view expression);

// An operator value such as "x, -y+1/2, z": exactly three comma-separated expressions.
std::optional<SymmetryMatrix> parse_symmetry_operator(std::string_view text);

// The operator of one line of an operator loop written without CIF quoting: an optional
// leading serial number or id, then three comma-separated expressions, optionally in single
// quotes; blanks inside the operator are insignificant ("x + 1/2, y, -z"). A line that does
// not give three rows, each with x, y or z, gives nullopt.
std::optional<SymmetryMatrix> read_symmetry_operator(std::string_view line);

// "-x+1/2,y,-z" from the rows of a matrix: translations as fractions where they are
// multiples of 1/24, else as decimals.
std::string get_symmetry_operator_text(const SymmetryMatrix& matrix);

}  // namespace morphalyst
