#pragma once
// Delaunay tetrahedralisation by Bowyer-Watson insertion with exact predicates. It settles
// every degenerate group of atoms (four coplanar cocircular atoms, atoms coplanar only up
// to rounding) that the flips cannot, at the price of exact arithmetic near every tie, so
// it serves as the second way of building a diagram whose flips left defects.

#include <vector>

#include "core/geometry/delaunay_tetrahedron.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst {

// Points 0-3 are the corners of the outer tetrahedron; `insertion_order` lists the given
// points (4 and above, pairwise distinct positions, all inside the outer tetrahedron) in
// the order they are inserted. Returns the tetrahedra without a corner of the outer
// tetrahedron in creation order, their neighbours as positions in that list, each with
// its exact circumcentre rounded to doubles (none is flat). Throws std::runtime_error if
// the input breaks those conditions.
std::vector<DelaunayTetrahedron> build_exact_delaunay(const std::vector<Vec3>& points,
                                                      const std::vector<int>& insertion_order);

}  // namespace morphalyst
