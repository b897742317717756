#pragma once
// Whether an atom's Voronoi cell, computed from only part of an infinite crystal, is its
// true cell. A cell vertex v at distance d from its atom is a true vertex when no atom lies
// closer than d to v; the computed diagram already shows none among its own atoms, so the
// vertex is certain once the ball of radius d around v lies where every atom of the
// crystal is in the diagram. The computed cell can only be too large, so when all its
// vertices are certain the cell is exact.

#include <array>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// The home cell widened by `padding` Å beyond each of its faces: the points p with
// -padding <= p.normals[k] <= heights[k] + padding.
struct PaddedCell {
    std::array<Vec3, 3> normals{};  // unit normals of the faces spanned by the other two axes
    std::array<double, 3> heights{};
    double padding = 0.0;
};

PaddedCell make_padded_cell(const Mat3& matrix_to_cart, double padding);

// How far (Å) the home cell must be widened for every vertex of the cell of the atom at
// `atom` to be certain; 0 or less when the given padding suffices already.
double get_missing_padding(const PaddedCell& region, const Vec3& atom, const std::vector<Vec3>& cell_vertices);

// True when every vertex's ball lies within `radius` of one of the centres (the atoms are
// known within that distance of each centre).
bool is_certified_by_balls(const Vec3& atom, const std::vector<Vec3>& cell_vertices, const std::vector<Vec3>& centres,
                           double radius);

}  // namespace morphalyst
