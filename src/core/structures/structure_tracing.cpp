/*
 * Turns the structure's tracing instructions into graphs over atoms and acts on the clusters they
 * find: it replaces them by substituent atoms, files them as blocked, or uses them to accept or
 * reject a ligand shell. Every graph is built through get_graph, so a refused tracing becomes a
 * structure warning and an empty result rather than an exception. Substituent numbers come from
 * structure.reduced_cluster_count, and across central atoms also from state.dict_reduced_clusters.
 * prepare_blocking must run before check_if_blocked, because the latter reads the grid and
 * search_radius_blocks that it fills.
 */
#include "core/structures/structure_tracing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "core/fitting/composition.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/structures/vector_ops.hpp"
#include "core/tracing/vertex_graph.hpp"
#include "core/base/warnings.hpp"
#include "core/tracing/graph_tracing_errors.hpp"
#include "core/tracing/symmetric_graph.hpp"

namespace morphalyst {

namespace {

// Has no atoms, no start atoms and a zero instruction getter, so callers that get it after a
// refused tracing carry on as if nothing was found.
std::unique_ptr<BasicGraph> make_empty_graph() {
    return std::make_unique<SymmetricGraph>(std::vector<Atom*>{}, std::vector<Atom*>{}, "", ZERO_INSTRUCTION_GETTER(),
                                            std::vector<SymmetryMatrix>{}, ZERO_TRANSLATION_TUPLES, ZERO_VEC,
                                            IDENTITY_MATRIX, IDENTITY_MATRIX, FALSE_TRIPLET);
}

// Plain mean of the fractional positions, with no wrapping across cell faces: atoms at (0, 0, 0)
// and (0.5, 0, 0) give (0.25, 0, 0). An empty list gives ZERO_VEC instead of dividing by zero.
Vec3 get_mean_fract(const std::vector<Atom*>& atoms) {
    Vec3 sum = ZERO_VEC;
    for (const Atom* atom : atoms) sum = add_vec(sum, atom->vec_fract);
    return atoms.empty() ? ZERO_VEC : scale(sum, 1.0 / static_cast<double>(atoms.size()));
}

// Drops only the first match and does nothing when the atom is absent.
void remove_one(std::vector<Atom*>& list, const Atom* atom) {
    const auto found = std::find(list.begin(), list.end(), atom);
    if (found != list.end()) list.erase(found);
}

// Links a new substituent in place of the atoms of one cluster. `originals` maps a cluster atom
// to the atom it stands for (itself when not a copy).
template <class Original>
void link_substituent(Atom& substituent, const Cluster& cluster, Original originals,
                      std::unordered_map<Atom*, std::vector<Atom*>>& substituents_of,
                      const std::unordered_set<const Atom*>& substituents) {
    // First pass: a cluster atom already replaced by an earlier substituent (clusters sharing
    // atoms) makes the new substituent bond to each earlier one. Otherwise the atom is unlinked
    // from its neighbours' lists and mapped to this substituent.
    for (Atom* member : cluster.atom_objects) {
        Atom* atom = originals(member);
        auto reduced = substituents_of.find(atom);
        if (reduced != substituents_of.end()) {
            for (Atom* earlier : reduced->second) {
                if (!are_adjacent(substituent, *earlier)) substituent.add_neighbor(*earlier);
            }
            reduced->second.push_back(&substituent);
        } else {
            for (Atom* neighbor : atom->neighbors) remove_one(neighbor->neighbors, atom);
            substituents_of[atom] = {&substituent};
        }
    }
    // Second pass: neighbours in substituents_of are skipped, because they are replaced atoms that
    // the first pass already handled.
    for (Atom* member : cluster.atom_objects) {
        Atom* atom = originals(member);
        // A copy of the list: linking adds to the neighbours' lists, never to this one.
        const std::vector<Atom*> bonded = atom->neighbors;
        for (Atom* neighbor : bonded) {
            if (substituents_of.contains(neighbor)) continue;
            if (substituents.contains(neighbor)) {
                // A cluster reduced before, bonded to this one (not sharing atoms): its substituent
                // stood in for the bond partner, so the two substituents are bonded, once.
                if (neighbor != &substituent && !are_adjacent(substituent, *neighbor)) substituent.add_neighbor(*neighbor);
                continue;
            }
            substituent.add_neighbor(*neighbor);
        }
    }
}

// Reduction number 3 gives "Sub3_" followed by the composition of the cluster's atoms.
std::string substituent_name(int number, const Cluster& cluster) {
    return "Sub" + std::to_string(number) + "_" + get_composition_of_atoms(cluster.atom_objects);
}

}  // namespace

std::unique_ptr<BasicGraph> get_graph(Structure& structure, const std::vector<Atom*>& atoms,
                                      const std::vector<Atom*>& unique_atoms, const std::string& instruction_name,
                                      const CellPlacement& placement, const BoolTriplet& infinite_directions,
                                      bool with_symmetry) {
    // The warning names the file, the composition and the mean fractional position of every atom
    // handed in, not just the failing cluster.
    const auto warn = [&](WarningKey key, const char* text) {
        structure.warnings.push_back(
            {key, graph_tracing_detail(structure.filename, get_composition_of_atoms(atoms), get_mean_fract(atoms), text)});
        return make_empty_graph();
    };
    // Only GraphOverload and UnwieldyCluster are turned into warnings; any other exception reaches
    // the caller.
    try {
        // Without symmetry operators (a molecule file) atoms of one name are no images of each
        // other: every atom counts for itself.
        if (!with_symmetry || structure.symmetry_matrices.empty()) {
            return std::make_unique<BasicGraph>(atoms, instruction_name, structure.graph_instruction_getter,
                                                structure.matrix_to_cart, structure.matrix_to_fract);
        }
        return std::make_unique<SymmetricGraph>(atoms, unique_atoms, instruction_name,
                                                structure.graph_instruction_getter, structure.symmetry_matrices,
                                                placement.translation_tuples, placement.cell_shift_vector,
                                                structure.matrix_to_cart, structure.matrix_to_fract,
                                                infinite_directions);
    } catch (const GraphOverload& overload) {
        return warn(WarningKey::graph_overload, overload.what());
    } catch (const UnwieldyCluster& unwieldy) {
        return warn(WarningKey::unwieldy_cluster, unwieldy.what());
    }
}

bool check_ligand_graph(Structure& structure, const std::vector<Atom*>& shell) {
    if (shell.empty()) return false;
    // Tries only instructions whose target declares an atom count equal to the shell size. Each
    // graph is built without symmetry, with the shell as both atoms and start atoms.
    const auto decides = [&](const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            const GraphInstruction record = structure.graph_instruction_getter.get_target_dict(name);
            if (!record.n_atoms || static_cast<std::size_t>(*record.n_atoms) != shell.size()) continue;
            const auto graph = get_graph(structure, shell, shell, name, {}, FALSE_TRIPLET, false);
            if (!graph->get_seed_clusters(name).empty()) return true;
        }
        return false;
    };
    // Block is asked first, so a shell that matches both a block and a select instruction is
    // rejected.
    if (decides(structure.blocking_keys)) return false;
    if (decides(structure.selection_keys)) return true;
    // With two select instructions and no match the result is false; with no select instructions
    // and no block match it is true.
    return structure.selection_keys.empty();
}

ReducedAtoms reduce_clusters(Structure& structure, std::vector<Atom*> atoms, std::vector<Atom*> unique_atoms,
                             const CellPlacement& placement, const std::string& instruction_name,
                             const BoolTriplet& infinite_directions) {
    // The vectors are taken by value, edited and returned, so the caller's lists stay unchanged.
    const auto graph = get_graph(structure, atoms, unique_atoms, instruction_name, placement, infinite_directions);
    const bool has_symmetry = !structure.symmetry_matrices.empty();
    std::unordered_set<std::string> names_to_remove;
    std::unordered_set<const Atom*> atoms_to_remove;
    std::unordered_map<Atom*, std::vector<Atom*>> substituents_of;
    std::unordered_set<const Atom*> substituents;
    const auto itself = [](Atom* atom) { return atom; };
    for (Cluster* seed : graph->get_seed_clusters(instruction_name)) {
        for (const Atom* atom : seed->atom_objects) {
            // With symmetry, every atom sharing a name with a traced atom leaves, since those
            // atoms are its images elsewhere. Without symmetry only the traced atom objects
            // themselves leave.
            if (has_symmetry) names_to_remove.insert(atom->name);
            atoms_to_remove.insert(atom);
        }
        // One name per seed, so all its symmetry-equivalent clusters share n; the counter advances
        // once per seed, after the loop.
        const std::string name = substituent_name(structure.reduced_cluster_count, *seed);
        for (Cluster* cluster : graph->generate_equivalent_clusters(*seed)) {
            Atom& substituent = structure.create_atom(name, "Sub", cluster->vec_fract, cluster->vec_cart,
                                                      std::numeric_limits<double>::quiet_NaN());
            atoms.push_back(&substituent);
            substituents.insert(&substituent);
            // Every substituent inside the home cell may start later searches; the position key
            // keeps a centroid on a cell face (an inversion centre at the origin) inside.
            if (!has_symmetry || is_strictly_in_unit_cell(quantize(cluster->vec_fract))) {
                unique_atoms.push_back(&substituent);
            }
            link_substituent(substituent, *cluster, itself, substituents_of, substituents);
        }
        ++structure.reduced_cluster_count;
    }
    const auto removed = [&](const Atom* atom) {
        return names_to_remove.contains(atom->name) || atoms_to_remove.contains(atom);
    };
    // Removal waits until every seed has been handled, so later seeds still see the atoms in the
    // lists.
    std::erase_if(atoms, removed);
    std::erase_if(unique_atoms, removed);
    return {std::move(atoms), std::move(unique_atoms)};
}

std::vector<Atom*> reduce_ligand_clusters(Structure& structure, StructureTracingState& state,
                                          const std::vector<Atom*>& atoms, const std::string& instruction_name,
                                          const Atom* protected_atom) {
    std::unordered_map<const Atom*, Atom*> copy_of;
    std::unordered_map<const Atom*, Atom*> original_of;
    std::vector<Atom*> copies;
    // Only atoms with ligand names are copied, unbonded. The central atom and any other non-ligand
    // atoms are therefore absent from the graph.
    for (Atom* atom : atoms) {
        if (!structure.set_ligand_names.contains(atom->name)) continue;
        Atom& copy = state.atom_copies.emplace_back(unbonded_copy(*atom));
        copy_of[atom] = &copy;
        original_of[&copy] = atom;
        copies.push_back(&copy);
    }
    // Restores bonds only between copied atoms, so each copy's bonds form the ligand subgraph of
    // its original.
    for (Atom* copy : copies) {
        for (const Atom* neighbor : original_of[copy]->neighbors) {
            const auto found = copy_of.find(neighbor);
            if (found != copy_of.end()) copy->neighbors.push_back(found->second);
        }
    }
    const auto protected_copy = copy_of.find(protected_atom);
    const Atom* kept = protected_copy == copy_of.end() ? nullptr : protected_copy->second;

    // Built without symmetry, with every copy as a start atom; a refused tracing finds no seeds
    // and returns the atoms unchanged.
    const auto graph = get_graph(structure, copies, copies, instruction_name, {}, FALSE_TRIPLET, false);
    std::vector<Atom*> result = atoms;
    std::unordered_set<int> indices_to_remove;
    std::unordered_map<Atom*, std::vector<Atom*>> substituents_of;
    std::unordered_set<const Atom*> substituents;
    const auto original = [&](Atom* copy) { return original_of.at(copy); };
    for (Cluster* seed : graph->get_seed_clusters(instruction_name)) {
        // A cluster that holds the protected atom's copy is left unreduced.
        if (kept != nullptr && seed->contains(kept)) continue;
        for (const Atom* atom : seed->atom_objects) indices_to_remove.insert(atom->index);
        const double fingerprint = seed->get_pds();
        // Keys are doubles compared exactly, so only identical pair-distance sums share a number;
        // a new sum takes the next reduced_cluster_count.
        auto number = state.dict_reduced_clusters.find(fingerprint);
        if (number == state.dict_reduced_clusters.end()) {
            number = state.dict_reduced_clusters.emplace(fingerprint, structure.reduced_cluster_count++).first;
        }
        Atom& substituent = structure.create_atom(substituent_name(number->second, *seed), "Sub", seed->vec_fract,
                                                  seed->vec_cart, std::numeric_limits<double>::quiet_NaN());
        // Later reductions treat the substituent as a ligand atom and copy it too.
        structure.set_ligand_names.insert(substituent.name);
        result.push_back(&substituent);
        substituents.insert(&substituent);
        // The mapping makes the bonds change on the original atoms, not on the copies.
        link_substituent(substituent, *seed, original, substituents_of, substituents);
    }
    // Removal goes by index, with substituents excluded: a result atom leaves when its index
    // equals the index of any atom in a reduced cluster.
    std::erase_if(result, [&](const Atom* atom) {
        return !substituents.contains(atom) && indices_to_remove.contains(atom->index);
    });
    return result;
}

void prepare_blocking(Structure& structure, StructureTracingState& state, const std::vector<Atom*>& atoms,
                      const std::vector<Atom*>& unique_atoms, const CellPlacement& placement,
                      const std::string& instruction_name, const BoolTriplet& infinite_directions) {
    const auto graph = get_graph(structure, atoms, unique_atoms, instruction_name, placement, infinite_directions);
    std::vector<Cluster*> filed;
    for (Cluster* seed : graph->get_seed_clusters(instruction_name)) {
        for (const Cluster* copy : graph->generate_equivalent_clusters(*seed)) {
            // A deque keeps earlier elements in place as more are added, so the pointers filed in
            // the grid stay valid; clearing the neighbours keeps the stored copies from holding
            // cluster links.
            Cluster& kept = state.blocked_clusters.emplace_back(*copy);
            kept.neighbors.clear();
            filed.push_back(&kept);
        }
        // Grows to the largest seed radius seen, which sets the search radius that
        // check_if_blocked uses around a centroid.
        structure.search_radius_blocks = std::max(structure.search_radius_blocks, seed->get_radius());
    }
    // Filed at once: the grid re-sorts on every filing.
    state.subdivision_blocked_clusters.fill_subcells(filed);
}

bool check_if_blocked(const Structure& structure, const StructureTracingState& state, const Cluster& cluster) {
    bool blocked = false;
    state.subdivision_blocked_clusters.visit_neighborhood(
        cluster.vec_cart, structure.search_radius_blocks, [&](const Cluster* candidate) {
            // A candidate blocks only if it holds every atom of the cluster: a cluster of atoms
            // {A, B} is blocked by a nearby blocked cluster {A, B, C}, but not by {A, C}.
            if (std::all_of(cluster.atom_objects.begin(), cluster.atom_objects.end(),
                            [&](const Atom* atom) { return candidate->contains(atom); })) {
                blocked = true;
            }
        });
    // Inverted: true means not blocked.
    return !blocked;
}

}  // namespace morphalyst
