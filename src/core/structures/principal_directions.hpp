#pragma once
// Principal directions of a point set: the eigenvectors of its scatter matrix, least spread
// first (a plane's normal) and greatest spread last (a line's direction).

#include <array>
#include <functional>
#include <ranges>

#include "core/structures/vector_ops.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst {

// The three unit eigenvectors of a symmetric 3x3 matrix ordered by ascending eigenvalue
// (stable); each vector's sign is the solver's.
std::array<Vec3, 3> get_symmetric_matrix_eigenvectors(const Mat3& symmetric);

// The scatter matrix of sums (not averages) about the centroid, then its eigenvectors as
// above. An empty or single-point input has a zero scatter matrix and yields the solver's
// unit eigenvectors of the zero matrix. A projection reads the vector of each item.
template <std::ranges::forward_range Range, class Projection = std::identity>
std::array<Vec3, 3> get_covariance_matrix_eigenvectors(const Range& items, Projection projection = {}) {
    const Vec3 c = get_centroid(items, projection);
    double sxx = 0.0, syy = 0.0, szz = 0.0, sxy = 0.0, szx = 0.0, syz = 0.0;
    for (const auto& item : items) {
        const Vec3& v = std::invoke(projection, item);
        const double x = v[0] - c[0], y = v[1] - c[1], z = v[2] - c[2];
        sxx += x * x;
        syy += y * y;
        szz += z * z;
        sxy += x * y;
        szx += z * x;
        syz += y * z;
    }
    return get_symmetric_matrix_eigenvectors({{{sxx, sxy, szx}, {sxy, syy, syz}, {szx, syz, szz}}});
}

}  // namespace morphalyst
