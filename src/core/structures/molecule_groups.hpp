#pragma once
// Central atoms joined into groups: the atoms contiguous with a nucleus through bonds among
// central-atom names (finite molecules, or excerpts of chains, layers and frameworks), the
// block of cells grown until a group is complete, the reductions and blocking the tracing
// instructions ask for, and the sections the "select" instructions cut out of a group.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/structures/atom.hpp"
#include "core/structures/crystal_placement.hpp"
#include "core/structures/structure.hpp"
#include "core/structures/structure_tracing.hpp"

namespace morphalyst {

// A group stops growing once the structure holds more atoms than this per atom of the unit
// cell; it is then used as far as it reaches.
inline constexpr std::size_t MAX_ATOMS_PER_UNIT_CELL_ATOM = 200;

// One group of contiguous atoms with its unique atoms (the first atom of each name) and its
// placement in the cell.
struct ContiguousAtoms {
    std::vector<Atom*> atoms;
    std::vector<Atom*> unique_atoms;
    CellPlacement placement;
    BoolTriplet infinite_directions = FALSE_TRIPLET;
};

// The atoms contiguous with the nucleus among central-atom names, breadth first in discovery
// order. Each atom reached gets as neighbours the central-named atoms bonded to it (its
// earlier neighbours are dropped).
std::vector<Atom*> get_atoms_connected_by_radii(Structure& structure, Atom& nucleus);
std::vector<Atom*> get_atoms_connected_by_distance(Structure& structure, Atom& nucleus);
std::vector<Atom*> get_atoms_connected_by_voronoi(Structure& structure, Atom& nucleus);

using MoleculeGrower = std::vector<Atom*> (*)(Structure&, Atom&);
// The grower of the connectivity "radii", "distance" or "voronoi"; throws
// std::invalid_argument (with the message for the user) for any other connectivity.
MoleculeGrower get_molecule_grower(const std::string& connectivity);

// Per group of central atoms, in the order of the unique central atoms that start them: the
// group grown until complete, checked against the central and-criteria, reduced by every
// "reduce" instruction and filed for every "block" instruction. Returns false when the
// visitor stopped the walk.
using ContiguousAtomsVisitor = std::function<bool(const ContiguousAtoms&)>;
bool generate_contiguous_atoms(Structure& structure, StructureTracingState& state,
                               const ContiguousAtomsVisitor& visitor);

// The sections of a group: the whole group without "select" instructions, otherwise per
// "select" name the atoms of each traced seed cluster (one per symmetry class) that meets the
// central and-criteria and is not blocked.
using SectionVisitor = std::function<bool(const std::vector<Atom*>&)>;
bool generate_selected_sections(Structure& structure, const StructureTracingState& state,
                                const ContiguousAtoms& group, const SectionVisitor& visitor);

}  // namespace morphalyst
