#pragma once
// The bonds of the "automatic" connectivity in ionic and metallic structures: each atom
// takes as neighbours the atoms that share a Voronoi face with it, are at most 1.4 times
// its shortest neighbour distance away and whose face subtends at least 0.3 of its largest
// face (cation–anion pairs only in ionic structures). The relation is the atom's own view,
// not symmetrised: a cation's neighbours are the anions it coordinates.

#include "core/structures/structure.hpp"

namespace morphalyst {

// Fills the neighbours of every atom of the structure's Voronoi diagram.
void connect_atoms_automatically(Structure& structure);

// True when an element (or a shared site's "(A,B)" element list) counts as a ligand element
// of the automatic choice.
bool is_automatic_ligand_element(const AutomaticBonding& bonding, const std::string& element);

}  // namespace morphalyst
