#pragma once
// Checks on a finished Delaunay tetrahedralisation and its faces. The flips cannot settle
// every degenerate group of atoms (four coplanar atoms need a move they do not have): a
// flat or misplaced tetrahedron next to an atom whose cell is closed would give that cell
// undefined or wrong measures, so such a diagram is not handed out but built again.

#include <string>
#include <vector>

#include "core/geometry/delaunay_tetrahedron.hpp"
#include "core/geometry/voronoi_face.hpp"

namespace morphalyst {

// Per atom position, whether the atom lies on no outer face of the tetrahedralisation: an
// inner atom has a closed cell.
std::vector<char> find_inner_atoms(std::size_t n_atoms, const std::vector<DelaunayTetrahedron>& tetrahedra);

// The first defect that spoils a cell of an inner atom, as a phrase for a message, or an
// empty string. `open_inner_atom` is the position of an inner atom with an open face ring
// (or -1).
std::string describe_cell_defect(const std::vector<VoronoiAtom>& atoms, const std::vector<DelaunayTetrahedron>& tetrahedra,
                                 const std::vector<char>& inner, const std::vector<VoronoiFace>& faces,
                                 int open_inner_atom);

}  // namespace morphalyst
