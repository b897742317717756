#pragma once
// The per-arrangement record (dict_arrangement): the facts of one atom arrangement that
// all of its fits read. Coordination environments and molecules start it from
// DICT_ARRANGEMENT_RAW_DEFAULT with the atoms filled in; the arrangement completes it when
// it is built. The arrangement keeps its hull, its fits and their tree itself.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

struct Atom;  // a vertex of the bond graph; owned by its structure

struct ArrangementRecord {
    // Raw entries.
    std::vector<const Atom*> central_atoms;  // the central atom, or the atoms of the molecule
    std::vector<const Atom*> ligand_atoms;
    std::vector<const Atom*> voronoi_atoms;  // element "Vor", labels "Vor1", "Vor2", ...
    std::vector<std::pair<int, int>> voronoi_edges;
    double voronoi_volume = 0.0;        // Å³
    double voronoi_surface_area = 0.0;  // Å²

    // Entries written by the arrangement.
    std::string identifier = "Aux0_";  // central atom label (or "Mol"), "_", composition
    std::vector<const Atom*> real_atoms;    // central atoms (if fitted), then ligands
    std::vector<const Atom*> fitted_atoms;  // central atoms, ligands, Voronoi vertices, as fitted
    bool has_single_center = false;
    int n_central_atoms = 0;
    int n_atoms_to_assign = 0;
    int n_atoms_to_fit = 0;
    Vec3 fitted_centroid_fract = ZERO_VEC;
    Vec3 fitted_centroid_cart = ZERO_VEC;
    Vec3 vec_from_centroid_to_central_atom = ZERO_VEC;
    Vec3 vec_to_correct_centering = ZERO_VEC;
    std::array<Vec3, 3> eigenvectors{Z_AXIS, X_AXIS, Y_AXIS};  // smallest spread first
    double total_squared_distances_from_centroid = 100.0;      // Å², the normaliser of every delta
};

// The record of the placeholder fit and of previews of single models.
const ArrangementRecord& DICT_ARRANGEMENT_DEFAULT();
// The record every raw arrangement starts from: no atoms, no Voronoi polyhedron.
const ArrangementRecord& DICT_ARRANGEMENT_RAW_DEFAULT();

}  // namespace morphalyst
