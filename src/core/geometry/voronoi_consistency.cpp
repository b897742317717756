/*
 * Checks a finished tetrahedralisation for defects next to atoms with closed cells.
 * find_inner_atoms marks each atom that is no corner of an outer face, and describe_cell_defect
 * reports the first defect in a fixed order: flat tetrahedra touching an inner atom, a neighbour's
 * apex clearly inside a circumsphere, an inner atom with an open ring, then a face with a
 * non-finite measure. Atom numbers in tetrahedra are positions in the atoms vector, not atom
 * indices.
 */
#include "core/geometry/voronoi_consistency.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

// A neighbour's apex this far (relative to R²) inside a circumsphere breaks the Delaunay
// property beyond any tolerance of the flips.
constexpr double SPHERE_VIOLATION = 1e-06;

std::string describe_atom(const VoronoiAtom& atom) {
    char text[160];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", atom.vec_cart[0], atom.vec_cart[1], atom.vec_cart[2]);
    return "the atom with index " + std::to_string(atom.index) + " at " + text + " Å";
}

bool touches(const DelaunayTetrahedron& tetrahedron, const std::vector<char>& inner) {
    return std::any_of(tetrahedron.atoms.begin(), tetrahedron.atoms.end(),
                       [&](int atom) { return inner[static_cast<std::size_t>(atom)] != 0; });
}

bool contains(const DelaunayTetrahedron& tetrahedron, int atom) {
    return std::find(tetrahedron.atoms.begin(), tetrahedron.atoms.end(), atom) != tetrahedron.atoms.end();
}

// Position of an atom of a neighbour that lies clearly inside the circumsphere of a
// tetrahedron, where either touches an inner atom; -1 when there is none.
int find_atom_inside_circumsphere(const std::vector<VoronoiAtom>& atoms, const std::vector<DelaunayTetrahedron>& tetrahedra,
                                  const std::vector<char>& inner) {
    for (const DelaunayTetrahedron& tetrahedron : tetrahedra) {
        if (tetrahedron.is_flat) continue;
        const bool inner_tetrahedron = touches(tetrahedron, inner);
        for (const int neighbor : tetrahedron.neighbors) {
            if (neighbor == NO_TETRAHEDRON) continue;
            for (const int apex : tetrahedra[static_cast<std::size_t>(neighbor)].atoms) {
                // A neighbour shares three atoms with the tetrahedron, so only its opposite apex
                // passes the first test; it is checked only when the tetrahedron or that apex is
                // inner.
                if (contains(tetrahedron, apex) || !(inner_tetrahedron || inner[static_cast<std::size_t>(apex)])) continue;
                const double s = get_squared_distance(atoms[static_cast<std::size_t>(apex)].vec_cart, tetrahedron.circumcenter);
                // Relative tolerance: with R² = 4 the apex counts only at a squared distance below
                // 3.999996.
                if (s < tetrahedron.squared_circumradius * (1.0 - SPHERE_VIOLATION)) return apex;
            }
        }
    }
    return -1;
}

}  // namespace

std::vector<char> find_inner_atoms(std::size_t n_atoms, const std::vector<DelaunayTetrahedron>& tetrahedra) {
    // Every atom starts inner, so an atom that is a corner of no tetrahedron stays inner.
    std::vector<char> inner(n_atoms, 1);
    for (const DelaunayTetrahedron& tetrahedron : tetrahedra) {
        for (int slot = 0; slot < 4; ++slot) {
            // An empty neighbour slot marks the face opposite that slot's atom as outer, so the
            // other three corners are cleared.
            if (tetrahedron.neighbors[slot] != NO_TETRAHEDRON) continue;
            for (int k = 0; k < 4; ++k) {
                if (k != slot) inner[static_cast<std::size_t>(tetrahedron.atoms[k])] = 0;
            }
        }
    }
    return inner;
}

std::string describe_cell_defect(const std::vector<VoronoiAtom>& atoms, const std::vector<DelaunayTetrahedron>& tetrahedra,
                                 const std::vector<char>& inner, const std::vector<VoronoiFace>& faces,
                                 int open_inner_atom) {
    int n_flat = 0;
    int flat_atom = -1;
    for (const DelaunayTetrahedron& tetrahedron : tetrahedra) {
        if (!tetrahedron.is_flat || !touches(tetrahedron, inner)) continue;
        ++n_flat;
        if (flat_atom < 0) {
            // touches has just found an inner corner, so find_if never reaches the end here.
            flat_atom = *std::find_if(tetrahedron.atoms.begin(), tetrahedron.atoms.end(),
                                      [&](int atom) { return inner[static_cast<std::size_t>(atom)] != 0; });
        }
    }
    if (n_flat > 0) {
        return std::to_string(n_flat) + (n_flat == 1 ? " flat tetrahedron remains" : " flat tetrahedra remain") +
               " next to " + describe_atom(atoms[static_cast<std::size_t>(flat_atom)]);
    }
    if (const int apex = find_atom_inside_circumsphere(atoms, tetrahedra, inner); apex >= 0) {
        return describe_atom(atoms[static_cast<std::size_t>(apex)]) + " lies inside the circumsphere of a neighbouring tetrahedron";
    }
    if (open_inner_atom >= 0) {
        return "the cell of " + describe_atom(atoms[static_cast<std::size_t>(open_inner_atom)]) + " is not closed";
    }
    for (const VoronoiFace& face : faces) {
        if (std::isfinite(face.surface_area) && std::isfinite(face.solid_angle) && std::isfinite(face.pyramid_volume)) continue;
        return "the face between the atoms with indices " + std::to_string(face.axis_atoms[0].index) + " and " +
               std::to_string(face.axis_atoms[1].index) + " has no defined measures";
    }
    // An empty string means no defect, which the diagram's constructor takes as success.
    return {};
}

}  // namespace morphalyst
