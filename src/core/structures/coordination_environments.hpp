#pragma once
// Which atoms are bonded, and which ligand sets form the coordination environment of a
// central atom: bonds by radii or by a distance window, concentric ligand shells along the
// bonds, distance shells separated by gaps, and a fixed number of nearest ligands.

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/structures/atom.hpp"
#include "core/structures/structure.hpp"

namespace morphalyst {

// A ligand set yielded for a central atom. Ligands of the shell generator are copies that
// carry the bonds within their shell; they live in `owned`, which may be empty.
struct LigandSet {
    std::vector<const Atom*> ligands;
    std::shared_ptr<const std::deque<Atom>> owned;
};

using LigandSetVisitor = std::function<bool(LigandSet)>;

// Every key set must hold the name or the element of at least one atom, ignoring letter case.
bool check_and_condition(const std::vector<const Atom*>& atoms, const std::vector<std::set<std::string>>& and_criteria);

// Fills the neighbours of every atom for the "radii" and "distance" connectivities (and does
// nothing for "gap" and "fixed_number"). Bonds by radii include the distance equal to the sum.
void connect_atoms(Structure& structure);

// Ligand shells walked outward along the bonds from the central atoms; shells without a ligand
// atom do not count as spheres. Returns false when the visitor stopped the walk.
bool generate_concentric_ligand_shells(const Structure& structure, const std::vector<const Atom*>& central_atoms,
                                       const LigandSetVisitor& visitor);
bool generate_coordination_spheres(const Structure& structure, const Atom& central_atom, const LigandSetVisitor& visitor);
// Distance shells: a new sphere begins where the next ligand is farther than gap_ratio times
// the shortest distance beyond the previous one.
bool generate_coordination_spheres_by_gap(const Structure& structure, const Atom& central_atom,
                                          const LigandSetVisitor& visitor);
// The n_ligands nearest ligands not closer than d_min.
bool generate_coordination_spheres_by_fixed_number(const Structure& structure, const Atom& central_atom,
                                                   const LigandSetVisitor& visitor);

using SphereGenerator = bool (*)(const Structure&, const Atom&, const LigandSetVisitor&);
SphereGenerator get_coordination_sphere_generator(const std::string& connectivity);

}  // namespace morphalyst
