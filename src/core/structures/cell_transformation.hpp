#pragma once
// Conversion between fractional and Cartesian coordinates of a unit cell. The orthogonal
// frame has a along +x and b in the xy-plane; both matrices are upper triangular.

#include <stdexcept>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// Cell parameters that describe no cell (non-positive or non-finite lengths, angles outside
// (0, pi), or angles that cannot meet in a corner, which would fill the matrices with NaN).
class InvalidCellParameters : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Both throw InvalidCellParameters for a cell that does not exist.
Mat3 get_transformation_matrix_to_cart(const CellParameters& cell_parameters);
Mat3 get_transformation_matrix_to_fract(const CellParameters& cell_parameters);

// T.v using only the diagonal and upper triangle of T (matrix_to_cart or matrix_to_fract).
constexpr Vec3 coordinate_transformation(const Vec3& v, const Mat3& t) {
    return {t[0][0] * v[0] + t[0][1] * v[1] + t[0][2] * v[2], t[1][1] * v[1] + t[1][2] * v[2], t[2][2] * v[2]};
}

}  // namespace morphalyst
