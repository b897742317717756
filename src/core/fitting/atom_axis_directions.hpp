#pragma once
// Scanning directions taken from an arrangement's own atoms: towards every atom, between
// every atom and its nearest neighbours, and along the normals of the planes through an atom
// and two of its neighbours. A large cage (such as a fullerene) must be cut into belts along
// an axis that passes within a degree or so of one of its vertices, edges or faces, which a
// fixed set of directions only meets for a lucky orientation; these directions follow the
// arrangement however it is turned.

#include <span>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// Directions from the arrangement's unit vectors about its centre, atoms first, then the
// directions between neighbours, then the outward face normals. Degenerate ones (opposite
// atoms, collinear triples) are left out.
std::vector<Vec3> get_atom_axis_directions(std::span<const Vec3> unit_vectors);

}  // namespace morphalyst
