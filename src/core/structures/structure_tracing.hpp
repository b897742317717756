#pragma once
// The graph tracing a structure applies to its atoms: building a tracing graph with the
// structure's instructions, cell and symmetry (a refused tracing becomes a warning of the
// structure and finds nothing), and the test of a ligand shell against the "block" and
// "select" instructions.

#include <memory>
#include <string>
#include <vector>

#include "core/structures/atom.hpp"
#include "core/structures/crystal_placement.hpp"
#include "core/structures/structure.hpp"
#include "core/tracing/basic_graph.hpp"

namespace morphalyst {

// A SymmetricGraph over the atoms (unique atoms as start vertices) with the structure's
// symmetry and the group's placement, or without symmetry a BasicGraph over the atoms. An
// overload or an unwieldy cluster records the warning "graph_overload" or "unwieldy_cluster"
// (file, composition and centroid of the atoms, and the failure text) and gives a graph that
// finds nothing.
std::unique_ptr<BasicGraph> get_graph(Structure& structure, const std::vector<Atom*>& atoms,
                                      const std::vector<Atom*>& unique_atoms, const std::string& instruction_name,
                                      const CellPlacement& placement, const BoolTriplet& infinite_directions,
                                      bool with_symmetry = true);

// Whether a ligand shell is accepted: an empty shell never; otherwise the first "block" and
// then "select" instruction whose target has as many atoms as the shell and is found in it
// decides (blocked: rejected, selected: accepted); undecided shells are accepted exactly when
// there are no "select" instructions.
bool check_ligand_graph(Structure& structure, const std::vector<Atom*>& shell);

}  // namespace morphalyst
