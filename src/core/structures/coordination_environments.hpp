#pragma once
// Which atoms are bonded, and which ligand sets form the coordination environment of a
// central atom: bonds by radii, by a distance window or by shared Voronoi faces, concentric
// ligand shells along the bonds (with ligand clusters reduced and shells checked against the
// tracing instructions), distance shells separated by gaps, and a fixed number of nearest
// ligands.

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/geometry/voronoi_diagram.hpp"
#include "core/settings/arrangement_record.hpp"
#include "core/structures/atom.hpp"
#include "core/structures/structure.hpp"
#include "core/structures/structure_tracing.hpp"

namespace morphalyst {

// A ligand set yielded for a central atom. Ligands of the shell generator are copies that
// carry the bonds within their shell; they live in `owned`, which may be empty.
struct LigandSet {
    std::vector<const Atom*> ligands;
    std::shared_ptr<std::deque<Atom>> owned;
};

using LigandSetVisitor = std::function<bool(LigandSet)>;

// Every key set must hold the name or the element of at least one atom, ignoring letter case.
bool check_and_condition(const std::vector<const Atom*>& atoms, const std::vector<std::set<std::string>>& and_criteria);

// Fills the neighbours of every atom for the "radii", "distance" and "voronoi" connectivities
// (and does nothing for "gap" and "fixed_number"). Bonds by radii include the distance equal
// to the sum. By Voronoi faces, the two atoms of every face of the structure's diagram whose
// solid angle reaches omega_min (degrees of solid angle: the full sphere is 720) are bonded;
// a face of no extent (between cospherical atoms) bonds nothing, whatever the threshold.
void connect_atoms(Structure& structure);
// The solid angle in steradians a Voronoi face needs to bond two atoms.
double get_voronoi_bond_threshold(double omega_min);
bool is_voronoi_bond(const VoronoiFace& face, double threshold);

// Ligand shells walked outward along the bonds from the central atoms; shells without a ligand
// atom do not count as spheres. Returns false when the visitor stopped the walk.
bool generate_concentric_ligand_shells(const Structure& structure, const std::vector<const Atom*>& central_atoms,
                                       const LigandSetVisitor& visitor);
// The ligand shells of one central atom along the bonds. With "reduce" instructions the walk
// runs on copies of the atoms around the central atom in which traced ligand clusters are
// replaced by substituent atoms; every shell must pass the "block" and "select" instructions.
// The copies and the substituents' records stay in the tracing state, which must outlive
// the arrangements.
bool generate_coordination_spheres(Structure& structure, StructureTracingState& state, const Atom& central_atom,
                                   const LigandSetVisitor& visitor);
// Distance shells: a new sphere begins where the next ligand is farther than gap_ratio times
// the shortest distance beyond the previous one.
bool generate_coordination_spheres_by_gap(const Structure& structure, const Atom& central_atom,
                                          const LigandSetVisitor& visitor);
// The n_ligands nearest ligands not closer than d_min.
bool generate_coordination_spheres_by_fixed_number(const Structure& structure, const Atom& central_atom,
                                                   const LigandSetVisitor& visitor);

using SphereGenerator = std::function<bool(const Atom&, const LigandSetVisitor&)>;
// The generator of the structure's connectivity: gaps, a fixed number, or shells along bonds.
SphereGenerator get_coordination_sphere_generator(Structure& structure, StructureTracingState& state);

// The vertices of a Voronoi polyhedron as atoms "Vor1", "Vor2", ... of element "Vor",
// indexed by list position, radius 0, with fractional positions from the cell matrix;
// appended to the owned atoms.
std::vector<const Atom*> add_voronoi_atoms(std::deque<Atom>& owned, const std::vector<Vec3>& vertices,
                                           const Mat3& matrix_to_fract);
// Fills the Voronoi keys of a raw arrangement record from a polyhedron; returns the owner of
// the "Vor" atoms the record now points at.
std::shared_ptr<const std::deque<Atom>> fill_voronoi_keys(ArrangementRecord& record, const VoronoiCellData& cell,
                                                          const Mat3& matrix_to_fract);

// One coordination environment before it becomes an arrangement: its raw record and the
// atoms made for it alone (ligand copies, "Vor" atoms) that the record points at.
struct RawCoordinationEnvironment {
    ArrangementRecord record;
    std::vector<std::shared_ptr<const std::deque<Atom>>> owned_atoms;
};

// Bonds the atoms, then hands over one raw environment per central atom (without fitted
// ligands) or per ligand set of each central atom, in order. A central atom for which no
// ligand set is found gives none.
void create_coordination_environments(Structure& structure, StructureTracingState& state,
                                      const std::function<void(RawCoordinationEnvironment)>& visitor);

}  // namespace morphalyst
