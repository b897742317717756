#pragma once
// The raw arrangement records of a molecule run: per group of central atoms and per section
// of it (a part of a group cut out by "select" instructions, or the whole group), the section's
// atoms as central atoms, the Voronoi polyhedron of their joined cells when the structure has
// a Voronoi diagram, and with fitted ligands one record per ligand shell around the section.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry/voronoi_diagram.hpp"
#include "core/settings/arrangement_record.hpp"
#include "core/structures/atom.hpp"
#include "core/structures/structure.hpp"

namespace morphalyst {

// The Voronoi polyhedron of the joined cells of some atoms: the vertices of the outer faces
// in order of first appearance, the edges around those faces (pairs of vertex numbers,
// smaller first), the outer surface (Å²) and the volume of the joined cells (Å³).
VoronoiCellData get_voronoi_data(const Structure& structure, const std::vector<const Atom*>& central_atoms);

// A raw record with the atoms made for it alone (copies of the section, ligand shells,
// Voronoi vertices), which must live as long as the record.
struct MoleculeRecord {
    ArrangementRecord record;
    std::vector<std::shared_ptr<const std::deque<Atom>>> owned_atoms;
};

// Every molecule record of the structure, in order of groups, sections and ligand shells.
// Sections of one atom give none. Returns false when the visitor stopped the walk. Throws
// std::invalid_argument for a connectivity that does not join atoms (gap, fixed_number).
using MoleculeRecordVisitor = std::function<bool(MoleculeRecord)>;
bool generate_molecule_records(Structure& structure, const MoleculeRecordVisitor& visitor);

}  // namespace morphalyst
