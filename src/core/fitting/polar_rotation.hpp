#pragma once
// The rotation factor of a 3x3 matrix's polar decomposition A = Q P (Q orthogonal, P
// symmetric positive definite), by Newton's iteration with Higham's scaling
// (N. J. Higham, "Computing the polar decomposition - with applications",
// SIAM J. Sci. Stat. Comput. 7 (1986) 1160). For A = H^T with H = sum m r^T, Q is the Kabsch
// rotation whenever det H > 0, at a fraction of the cost of a singular value decomposition.

#include <optional>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// Q (rows) when det A > 0 and A is well enough conditioned for the iteration to settle to
// full precision; nothing otherwise (near-singular or reflecting matrices are left to a
// singular value decomposition, which handles them exactly).
std::optional<Mat3> get_polar_rotation(const Mat3& a);

}  // namespace morphalyst
