#pragma once
// Voronoi cells of a set of atoms, derived from their Delaunay tetrahedralisation: one
// face for every pair of atoms whose cells share a closed face, stored under the position
// key of the pair's fractional midpoint.

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/geometry/delaunay_tetrahedralisation.hpp"
#include "core/geometry/delaunay_tetrahedron.hpp"
#include "core/geometry/voronoi_face.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst {

using IndexPair = std::pair<int, int>;

// One atom's cell: its vertices, its edges as pairs of vertex numbers (smaller first, in no
// particular order), its surface (Å²) and volume (Å³).
struct VoronoiCellData {
    std::vector<Vec3> voronoi_vertices;
    std::vector<IndexPair> edges;
    double surface_area = 0.0;
    double volume = 0.0;
};

// Vertices and edges of the diagram near the home cell, for drawing.
struct VoronoiWireframe {
    std::vector<Vec3> vertices;
    std::vector<IndexPair> edges;
};

class VoronoiDiagram {
public:
    VoronoiDiagram() = default;  // over no atoms
    // Builds the diagram. Atom indices must be distinct and positions finite, and the atoms
    // must lie well inside the outer tetrahedron (OUTER_TETRAHEDRON_VECS) once moved by a
    // round shift towards the middle of them all, so only their spread matters (about 500 Å
    // from the middle); otherwise std::invalid_argument.
    // Of atoms at one position (equal position keys) only the first is used. Where
    // degenerate positions defeat the flips (a flat or non-Delaunay tetrahedron next to an
    // atom with a closed cell, an open face ring, a face without defined measures), the
    // tetrahedralisation is built again by exact insertion; std::runtime_error only if a
    // defect remains even then.
    explicit VoronoiDiagram(std::vector<VoronoiAtom> atoms);

    explicit operator bool() const { return !atoms_.empty(); }

    // The atoms in insertion order: by distance from their centroid, stable.
    const std::vector<VoronoiAtom>& atoms() const { return atoms_; }
    // The live tetrahedra in creation order; their atoms and neighbours are positions in
    // atoms() and in this list.
    const std::vector<DelaunayTetrahedron>& tetrahedra() const { return tetrahedra_; }
    // The faces in the order their keys were first stored.
    const std::vector<VoronoiFace>& voronoi_faces() const { return voronoi_faces_; }
    // The face stored under a position key (of a fractional midpoint), or nullptr.
    const VoronoiFace* find_voronoi_face(const PositionKey& key) const;

    // The cell of one atom of the diagram (matched by index); empty for other atoms.
    VoronoiCellData get_data_single_atom(const VoronoiAtom& atom) const;
    // The face between two atoms anywhere in the crystal, found through the face of their
    // images near the home cell and shifted back (the structure's cell matrix gives the
    // shift in Å); ZERO_VORONOI_FACE when they share none.
    VoronoiFace get_voronoi_face(const VoronoiAtom& atom1, const VoronoiAtom& atom2, const Mat3& matrix_to_cart) const;
    VoronoiWireframe get_voronoi_vertices_and_edges_around_cell() const;

    const PredicateStatistics& statistics() const { return statistics_; }

private:
    // Takes the tetrahedra (atoms as point-list positions, built over the atoms moved by
    // -shift) and derives the faces; returns the first defect that spoils an inner atom's
    // cell, or an empty string.
    std::string derive_faces(std::vector<DelaunayTetrahedron> tetrahedra, const Vec3& shift);
    void create_dict_voronoi_faces(const std::vector<char>& inner);
    void store_face(VoronoiFace face);

    std::vector<VoronoiAtom> atoms_;
    std::vector<DelaunayTetrahedron> tetrahedra_;
    std::vector<VoronoiFace> voronoi_faces_;
    std::unordered_map<PositionKey, std::size_t, PositionKeyHash> face_positions_;
    std::unordered_map<int, std::vector<std::size_t>> faces_of_atom_;  // by atom index, partners in atom order
    PredicateStatistics statistics_;
    int first_open_inner_atom_ = -1;  // position of an inner atom with an open ring, if any
};

// A diagram over no atoms.
extern const VoronoiDiagram ZERO_VORONOI_DIAGRAM;

}  // namespace morphalyst
