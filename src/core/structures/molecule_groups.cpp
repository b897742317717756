/*
 * Grows groups of bonded central atoms under one of three connectivity rules: radii, distance or
 * Voronoi faces. Each rule rewrites Atom::neighbors of the atoms it reaches. In a crystal,
 * generate_contiguous_atoms keeps expanding the structure's supercell and regrowing until a group
 * stops reaching further or an atom limit is hit. It then runs the reduction and blocking
 * instructions on the group and passes it to the visitor. generate_selected_sections later cuts
 * each group into selection seeds, consulting the blocking state that the group walk filled in. A
 * false return from either visitor stops the whole walk.
 */
#include "core/structures/molecule_groups.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "core/structures/coordination_environments.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

namespace {

// Breadth first from the nucleus: every central-named atom the search finds around an atom
// and `bonds` accepts becomes its neighbour and joins the list.
template <class Search>
std::vector<Atom*> grow_group(Structure& structure, Atom& nucleus, Search search) {
    // The group vector doubles as the breadth-first queue: index i walks on while new members are
    // appended, and `members` keeps each atom from joining twice.
    std::vector<Atom*> group{&nucleus};
    std::unordered_set<const Atom*> members{&nucleus};
    for (std::size_t i = 0; i < group.size(); ++i) {
        Atom* a = group[i];
        // Earlier bonds are discarded. An atom already in the group is still added as a neighbour,
        // so bonds end up recorded from both sides.
        a->neighbors.clear();
        search(*a, [&](Atom* b) {
            if (b == a || !structure.set_central_atom_names.contains(b->name)) return;
            a->neighbors.push_back(b);
            if (members.insert(b).second) group.push_back(b);
        });
        structure.record_bonds(a->neighbors.size());
    }
    return group;
}

std::vector<const Atom*> const_atoms(const std::vector<Atom*>& atoms) { return {atoms.begin(), atoms.end()}; }

std::vector<Atom*> first_of_each_name(const std::vector<Atom*>& atoms) {
    std::vector<Atom*> unique;
    std::unordered_set<std::string> seen;
    for (Atom* atom : atoms) {
        if (seen.insert(atom->name).second) unique.push_back(atom);
    }
    return unique;
}

}  // namespace

std::vector<Atom*> get_atoms_connected_by_radii(Structure& structure, Atom& nucleus) {
    double r_max = 0.0;
    // r_max is the largest radius among the unique atoms, so a search radius of a.radius + r_max
    // reaches every possible partner. E.g. with a.radius 0.7 and r_max 1.5 the search covers 2.2
    // Å, and each candidate is then tested against its own radius sum.
    for (const Atom* atom : structure.unique_atoms) r_max = std::max(r_max, atom->radius);
    return grow_group(structure, nucleus, [&](const Atom& a, auto&& take) {
        structure.subdivision_all_atoms.visit_neighborhood(a.vec_cart, a.radius + r_max, [&](Atom* b) {
            if (get_distance(a.vec_cart, b->vec_cart) <= a.radius + b->radius) take(b);
        });
    });
}

std::vector<Atom*> get_atoms_connected_by_distance(Structure& structure, Atom& nucleus) {
    const RunSettings& settings = structure.dict_process;
    return grow_group(structure, nucleus, [&](const Atom& a, auto&& take) {
        structure.subdivision_all_atoms.visit_neighborhood(a.vec_cart, settings.d_max, [&](Atom* b) {
            // Accepts candidates at least d_min away among those found within d_max of the atom.
            if (get_distance(a.vec_cart, b->vec_cart) >= settings.d_min) take(b);
        });
    });
}

std::vector<Atom*> get_atoms_connected_by_voronoi(Structure& structure, Atom& nucleus) {
    // The Voronoi threshold is derived once from omega_min and shared by every face test of the
    // group.
    const double threshold = get_voronoi_bond_threshold(structure.dict_process.omega_min);
    return grow_group(structure, nucleus, [&](const Atom& a, auto&& take) {
        structure.subdivision_all_atoms.visit_neighborhood(
            a.vec_cart, structure.dict_process.buffer_atom_generation, [&](Atom* b) {
                if (b == &a) return;
                const VoronoiFace face = structure.get_voronoi_face(a, *b);
                if (is_voronoi_bond(face, threshold)) take(b);
            });
    });
}

// Returns a plain function pointer, so the choice of rule is made once per walk; any other
// connectivity name throws.
MoleculeGrower get_molecule_grower(const std::string& connectivity) {
    if (connectivity == "radii") return &get_atoms_connected_by_radii;
    if (connectivity == "distance") return &get_atoms_connected_by_distance;
    if (connectivity == "voronoi") return &get_atoms_connected_by_voronoi;
    throw std::invalid_argument("Molecules are joined by the radii, distance or voronoi connectivity; the "
                                "connectivity '" + connectivity + "' finds ligands, not bonds.");
}

bool generate_contiguous_atoms(Structure& structure, StructureTracingState& state,
                               const ContiguousAtomsVisitor& visitor) {
    // The automatic connectivity joins molecules by covalent bonds.
    const MoleculeGrower grow = get_molecule_grower(structure.is_automatic ? "radii" : structure.dict_process.connectivity);
    // Caps supercell growth at MAX_ATOMS_PER_UNIT_CELL_ATOM atoms per unit-cell atom, so an
    // endless chain or layer cannot expand the supercell without bound.
    const std::size_t atom_limit = MAX_ATOMS_PER_UNIT_CELL_ATOM * structure.atoms_in_unit_cell.size();
    // In a crystal atoms of one name are images of each other and one group covers them all;
    // in a molecule file every atom counts for itself.
    const bool is_crystal = !structure.symmetry_matrices.empty();
    std::unordered_set<std::string> covered_names;
    std::unordered_set<const Atom*> covered_atoms;
    // A copy: growing may not change the list, but reduction adds unique atoms elsewhere.
    const std::vector<Atom*> nuclei = structure.unique_central_atoms;
    for (Atom* nucleus : nuclei) {
        // A crystal skips a nucleus whose name any earlier group already held; a molecule file
        // skips only the very atoms already taken.
        if (is_crystal ? covered_names.contains(nucleus->name) : covered_atoms.contains(nucleus)) continue;
        ContiguousAtoms group;
        // The loop ends once the expanded translations equal the current ones or the atom count
        // passes the limit. Otherwise the supercell grows and the same nucleus is regrown in the
        // larger block.
        while (true) {
            group.atoms = grow(structure, *nucleus);
            // Without a cell (a molecule file) nothing repeats and there is no block to grow.
            if (!is_crystal) break;
            group.infinite_directions = get_infinite_directions(group.atoms);
            const TranslationTuples expanded =
                structure.get_expanded_translation_tuples(group.atoms, group.infinite_directions);
            // A group that reaches within half a cell of the block's edge may go on beyond it.
            if (expanded == structure.translation_tuples || structure.atoms.size() > atom_limit) break;
            structure.expand_supercell(expanded);
        }
        // A group that fails the AND criteria is dropped before its atoms are marked covered, so a
        // later nucleus of the same group is grown and tested again.
        if (!check_and_condition(const_atoms(group.atoms), structure.dict_process.central_and_criteria)) continue;

        group.placement = get_translation_tuples_and_cell_shift_vector(group.atoms);
        // unique_atoms keeps the first atom of each name, in group order.
        group.unique_atoms = first_of_each_name(group.atoms);
        for (const Atom* atom : group.atoms) {
            covered_names.insert(atom->name);
            covered_atoms.insert(atom);
        }

        // Each reduction key works on the result of the previous one, in the order of
        // reduction_keys.
        for (const std::string& name : structure.reduction_keys) {
            ReducedAtoms reduced = reduce_clusters(structure, std::move(group.atoms), std::move(group.unique_atoms),
                                                   group.placement, name, group.infinite_directions);
            group.atoms = std::move(reduced.atoms);
            group.unique_atoms = std::move(reduced.unique_atoms);
        }
        // Blocking instructions record their data in `state`, which check_if_blocked reads when
        // sections are chosen.
        for (const std::string& name : structure.blocking_keys) {
            prepare_blocking(structure, state, group.atoms, group.unique_atoms, group.placement, name,
                             group.infinite_directions);
        }
        if (!visitor(group)) return false;
    }
    return true;
}

bool generate_selected_sections(Structure& structure, const StructureTracingState& state,
                                const ContiguousAtoms& group, const SectionVisitor& visitor) {
    // Without selection instructions the whole group is its only section.
    if (structure.selection_keys.empty()) return visitor(group.atoms);
    for (const std::string& name : structure.selection_keys) {
        const auto graph = get_graph(structure, group.atoms, group.unique_atoms, name, group.placement,
                                     group.infinite_directions);
        // Each seed cluster must pass the AND criteria and must not be blocked before the visitor
        // sees its atoms.
        for (const Cluster* seed : graph->get_seed_clusters(name)) {
            if (!check_and_condition(const_atoms(seed->atom_objects), structure.dict_process.central_and_criteria)) continue;
            if (!check_if_blocked(structure, state, *seed)) continue;
            if (!visitor(seed->atom_objects)) return false;
        }
    }
    return true;
}

}  // namespace morphalyst
