#pragma once
// The structure's atoms as the Voronoi diagram sees them: index and both positions.

#include <vector>

#include "core/geometry/voronoi_face.hpp"
#include "core/structures/atom.hpp"

namespace morphalyst {

inline VoronoiAtom to_voronoi_atom(const Atom& atom) { return {atom.index, atom.vec_cart, atom.vec_fract}; }

inline std::vector<VoronoiAtom> to_voronoi_atoms(const std::vector<Atom*>& atoms) {
    std::vector<VoronoiAtom> result;
    result.reserve(atoms.size());
    for (const Atom* atom : atoms) result.push_back(to_voronoi_atom(*atom));
    return result;
}

}  // namespace morphalyst
