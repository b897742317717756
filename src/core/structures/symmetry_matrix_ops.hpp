#pragma once
// Crystallographic 3x4 symmetry operators acting on fractional vectors.

#include "core/base/vector_types.hpp"

namespace morphalyst {

// Per row: coefficients . v + translation.
constexpr Vec3 apply_symmetry_matrix(const Vec3& v, const SymmetryMatrix& s) {
    return {s[0][0] * v[0] + s[0][1] * v[1] + s[0][2] * v[2] + s[0][3],
            s[1][0] * v[0] + s[1][1] * v[1] + s[1][2] * v[2] + s[1][3],
            s[2][0] * v[0] + s[2][1] * v[1] + s[2][2] * v[2] + s[2][3]};
}

// The same operator followed by a translation t (t_i added to the translation of row i).
constexpr SymmetryMatrix translate_symmetry_matrix(const SymmetryMatrix& s, const Vec3& t) {
    SymmetryMatrix moved = s;
    moved[0][3] += t[0];
    moved[1][3] += t[1];
    moved[2][3] += t[2];
    return moved;
}

}  // namespace morphalyst
