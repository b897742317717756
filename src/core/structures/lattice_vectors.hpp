#pragma once
// Files that give a cell as three lattice vectors (POSCAR, extended XYZ) rather than as
// lengths and angles. The vectors are the rows of a matrix in any Cartesian frame; the cell
// parameters and fractional coordinates do not depend on that frame.

#include <optional>

#include "core/base/vector_types.hpp"

namespace morphalyst {

struct LatticeCell {
    CellParameters cell_parameters;
    Mat3 cart_to_fract;  // rows: fractional = cart_to_fract · Cartesian, in the file's frame
};

// nullopt when the vectors span no volume or are not finite.
std::optional<LatticeCell> get_lattice_cell(const Mat3& lattice_rows);

// M · v for a full matrix given by rows.
constexpr Vec3 multiply_rows(const Mat3& m, const Vec3& v) { return {dot(m[0], v), dot(m[1], v), dot(m[2], v)}; }

}  // namespace morphalyst
