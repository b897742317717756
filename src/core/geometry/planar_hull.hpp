#pragma once
// The convex hull of a point set that lies in one plane (or on one line): a polygon grown
// around the longest point, or the segment between the two ends.

#include <utility>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

struct PlanarHull {
    int n_dimensions = 2;                         // 2 for a polygon, 1 for a segment
    std::vector<std::pair<int, int>> edge_indices;  // point indices
    double surface_area = 0.0;                    // both sides of the polygon
};

// vecs: the points relative to their centroid, at least three; normal: the unit normal of
// their plane. Throws DivisionByZero when all points coincide.
PlanarHull build_planar_hull(const std::vector<Vec3>& vecs, const Vec3& normal);

}  // namespace morphalyst
