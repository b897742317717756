#pragma once
// The graph tracing a structure applies to its atoms: building a tracing graph with the
// structure's instructions, cell and symmetry (a refused tracing becomes a warning of the
// structure and finds nothing), and the test of a ligand shell against the "block" and
// "select" instructions.

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/structures/atom.hpp"
#include "core/structures/crystal_placement.hpp"
#include "core/structures/structure.hpp"
#include "core/tracing/basic_graph.hpp"

namespace morphalyst {

// What tracing keeps per structure from one group or central atom to the next.
struct StructureTracingState {
    // Pair-distance sum of a reduced ligand cluster -> its substituent number.
    std::unordered_map<double, int> dict_reduced_clusters;
    // Every copy of every blocked cluster, filed by centroid.
    std::deque<Cluster> blocked_clusters;
    CellSubdivision<Cluster> subdivision_blocked_clusters{4.0};
    // Atoms copied for ligand reduction.
    std::deque<Atom> atom_copies;
};

struct ReducedAtoms {
    std::vector<Atom*> atoms;
    std::vector<Atom*> unique_atoms;
};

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

// Replaces every traced cluster of a group by a substituent atom "Sub{n}_{composition}" at
// its centroid, bonded to every atom that was bonded to the cluster; all symmetry copies of one
// seed share n. Atoms whose names belong to a traced cluster leave the group; substituents
// inside the home cell join the unique atoms.
ReducedAtoms reduce_clusters(Structure& structure, std::vector<Atom*> atoms, std::vector<Atom*> unique_atoms,
                             const CellPlacement& placement, const std::string& instruction_name,
                             const BoolTriplet& infinite_directions);

// The same around one central atom, without symmetry, on copies of the atoms with ligand
// names; clusters holding the protected atom stay. Clusters of equal pair-distance sum share
// one substituent name across the structure; substituent names become ligand names.
std::vector<Atom*> reduce_ligand_clusters(Structure& structure, StructureTracingState& state,
                                          const std::vector<Atom*>& atoms, const std::string& instruction_name,
                                          const Atom* protected_atom);

// Files every copy of every cluster traced for a "block" instruction.
void prepare_blocking(Structure& structure, StructureTracingState& state, const std::vector<Atom*>& atoms,
                      const std::vector<Atom*>& unique_atoms, const CellPlacement& placement,
                      const std::string& instruction_name, const BoolTriplet& infinite_directions);

// True when the cluster is NOT blocked: no blocked cluster near its centroid holds all its atoms.
bool check_if_blocked(const Structure& structure, const StructureTracingState& state, const Cluster& cluster);

}  // namespace morphalyst
