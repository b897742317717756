/*
 * Builds clusters of atoms from a tree of graph tracing instructions. construct_stack walks the
 * tree depth first from the final instruction and lays its records out in stack_target_dicts, each
 * component after the records using it. construct_clusters then works from the stack's end,
 * tracing leaf records on the unit cell's unique atoms and other records on their components'
 * clusters. It files each result under its graph name in dict_seed_clusters_by_name.
 */
#include "core/tracing/basic_graph.hpp"

#include <algorithm>
#include <functional>
#include <type_traits>

#include "core/tracing/graph_instruction_table.hpp"
#include "core/tracing/graph_tracing_errors.hpp"
#include "core/tracing/tuple_generators.hpp"

namespace morphalyst {

namespace {

// Far beyond any real instruction tree; only a pathological custom tree nests this deep.
constexpr std::size_t MAX_STACK_VISITS = 100000;

// Mixes each pointer's hash into a value seeded with the length; the result depends on order, so
// trace_record sorts each key first.
struct AtomSetHash {
    std::size_t operator()(const std::vector<Atom*>& atoms) const noexcept {
        std::size_t h = atoms.size();
        for (const Atom* atom : atoms) h ^= std::hash<const Atom*>{}(atom) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h;
    }
};

// Lets clusters_of return a reference for an unknown name without inserting one.
const std::vector<Cluster*> NO_CLUSTERS;

}  // namespace

// Every atom also serves as a start vertex here; the DeferConstruction overload only stores its
// arguments and leaves construct() to the caller.
BasicGraph::BasicGraph(std::vector<Atom*> atoms, std::string final_name, const GraphInstructionGetter& getter,
                       const Mat3& to_cart, const Mat3& to_fract)
    : BasicGraph(DeferConstruction{}, atoms, atoms, std::move(final_name), getter, to_cart, to_fract) {
    construct();
}

BasicGraph::BasicGraph(DeferConstruction, std::vector<Atom*> atoms, std::vector<Atom*> unique_atoms,
                       std::string final_name, const GraphInstructionGetter& getter, const Mat3& to_cart,
                       const Mat3& to_fract)
    : atom_objects(std::move(atoms)),
      unique_atoms_in_unit_cell(std::move(unique_atoms)),
      final_instruction_key(std::move(final_name)),
      instruction_getter(&getter),
      matrix_to_cart(to_cart),
      matrix_to_fract(to_fract) {}

const std::vector<Cluster*>& BasicGraph::get_seed_clusters(const std::string& name) const {
    return clusters_of(dict_seed_clusters_by_name, name);
}

std::vector<Cluster*> BasicGraph::generate_equivalent_clusters(Cluster& seed) { return {&seed}; }

const std::vector<Cluster*>& BasicGraph::clusters_of(const ClustersByName& map, const std::string& name) const {
    const auto found = map.find(name);
    return found == map.end() ? NO_CLUSTERS : found->second;
}

// With fewer than two atoms nothing is filed and every lookup gives an empty list.
void BasicGraph::construct() {
    if (atom_objects.size() < 2) return;
    std::vector<std::string> path;
    std::size_t n_visits = 0;
    construct_stack(instruction_getter->get_target_dict(final_instruction_key), path, n_visits);
    construct_clusters();
}

void BasicGraph::construct_stack(GraphInstruction record, std::vector<std::string>& path, std::size_t& n_visits) {
    // Counts every visit, repeated components included, so wide sharing is bounded as well as deep
    // nesting.
    if (++n_visits > MAX_STACK_VISITS) {
        throw InvalidGraphInstruction("The graph tracing instruction '" + final_instruction_key +
                                      "' nests its components too deeply to be traced.");
    }
    // A component named twice, as in a doublet of A with A, is visited once.
    std::vector<std::string> names;
    for (const auto& name : record.component_clusters) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    // Read before the record is moved. Everything below a collection inherits the mark, so empty
    // results beneath it do not end construct_clusters.
    const bool marks_collection = record.strategy == "collection" || record.is_part_of_collection;
    path.push_back(record.graph_name);
    stack_target_dicts.push_back(std::move(record));
    for (const auto& name : names) {
        // path holds the names from the final instruction down to this record, so a hit means a
        // cycle.
        if (std::find(path.begin(), path.end(), name) != path.end()) {
            throw InvalidGraphInstruction("The graph tracing instruction '" + name +
                                          "' is built from itself through its components.");
        }
        // A name met before loses its earlier record and is pushed again at the end by the
        // recursion below. One record per name remains, after every record that uses it. Example:
        // R uses A and B, and A uses B; the stack R, A, B drops B when R reaches it and ends as R,
        // A, B again.
        if (!set_component_names.insert(name).second) {
            std::erase_if(stack_target_dicts, [&](const GraphInstruction& r) { return r.graph_name == name; });
        }
        GraphInstruction component = instruction_getter->get_target_dict(name);
        if (marks_collection) component.is_part_of_collection = true;
        construct_stack(std::move(component), path, n_visits);
    }
    path.pop_back();
}

void BasicGraph::construct_clusters() {
    // The top of the stack is its end: every component comes before the records using it.
    for (std::size_t i = stack_target_dicts.size(); i-- > 0;) {
        // i-- > 0 visits the last index first and stops after 0 without wrapping.
        const GraphInstruction& record = stack_target_dicts[i];
        std::vector<Cluster*> found;
        // A collection traces nothing: it pools its components' filed clusters in component order.
        if (record.strategy == "collection") {
            for (const auto& name : record.component_clusters) {
                const auto& pooled = clusters_of(dict_seed_clusters_by_name, name);
                found.insert(found.end(), pooled.begin(), pooled.end());
            }
            dict_seed_clusters_by_name[record.graph_name] = std::move(found);
            continue;
        }
        begin_record(record);
        if (!record.has_components()) {
            // The start count and the neighbour entries those starts hold go to test_overload,
            // which does nothing in this class, before tracing.
            const auto starts = get_atom_start_vertices();
            std::size_t n_entries = 0;
            for (const Atom* atom : starts) n_entries += atom->neighbors.size();
            test_overload(record, starts.size(), n_entries);
            trace_record<Atom>(record, starts, found);
        } else {
            // A single component pairs with itself. If either list is empty nothing is traced and
            // an empty list is filed.
            const std::string& k1 = record.component_clusters[0];
            const std::string& k2 = record.component_clusters.size() > 1 ? record.component_clusters[1] : k1;
            if (!clusters_of(dict_seed_clusters_by_name, k1).empty() &&
                !clusters_of(dict_seed_clusters_by_name, k2).empty()) {
                const std::vector<Cluster*> starts = prepare_component_clusters(record);
                std::size_t n_entries = 0;
                for (const Cluster* cluster : starts) n_entries += cluster->neighbors.size();
                test_overload(record, starts.size(), n_entries);
                trace_record<Cluster>(record, std::span<Cluster* const>(starts), found);
            }
        }
        // A record in a collection may find nothing without ending the pass; otherwise the records
        // above stay unfiled.
        const bool nothing_found = found.empty();
        dict_seed_clusters_by_name[record.graph_name] = std::move(found);
        // Every record above this one needs it: the final target can find nothing now.
        if (nothing_found && !record.is_part_of_collection) return;
    }
}

template <class V>
void BasicGraph::trace_record(const GraphInstruction& record, std::span<V* const> starts,
                              std::vector<Cluster*>& found) {
    // taken keeps every atom set tried, sorted, so a ring met as (a, b, c) and as (b, c, a) is
    // judged once, and only a new set takes a cluster index. atoms and key are reused across
    // tuples.
    std::unordered_set<std::vector<Atom*>, AtomSetHash> taken;
    std::vector<Atom*> atoms, key;
    const auto handle = [&](std::span<V* const> tuple) {
        extract_atom_objects(tuple, atoms);
        key.assign(atoms.begin(), atoms.end());
        std::sort(key.begin(), key.end(), std::less<Atom*>());
        if (!taken.insert(key).second) return;
        Cluster candidate(take_cluster_index(), atoms);
        if (Cluster* kept = accept_cluster(record, std::move(candidate))) found.push_back(kept);
    };
    const std::string& strategy = record.strategy;
    const int n = record.get_n_vertices();
    // A strategy other than doublet, mesh or the centred ones is traced as chains or rings of n
    // vertices.
    if (strategy == "doublet") {
        generate_doublets(starts, handle, n_combinations_examined);
    } else if (strategy == "mesh") {
        // Cages are made of clusters; a mesh directly on atoms has no cages.
        if constexpr (std::is_same_v<V, Cluster>) {
            for (const auto& cage : generate_variable_cages(starts, n_combinations_examined)) {
                handle(std::span<Cluster* const>(cage));
            }
        }
    } else if (is_centered_graph_tracing_strategy(strategy)) {
        generate_from_universal_vertex(starts, strategy, n, handle, n_combinations_examined);
    } else {
        generate_chains_or_rings(starts, strategy, n, handle, n_combinations_examined);
    }
}

std::span<Atom* const> BasicGraph::get_atom_start_vertices() const { return unique_atoms_in_unit_cell; }

std::vector<Cluster*> BasicGraph::prepare_component_clusters(const GraphInstruction& record) {
    const std::string& k1 = record.component_clusters[0];
    const std::string& k2 = record.component_clusters.size() > 1 ? record.component_clusters[1] : k1;
    // Links left from earlier pairings that touch k1 or k2 are dropped first.
    clear_connections(connection_keys, dict_seed_clusters_by_name, k1, k2);
    const auto& first = clusters_of(dict_seed_clusters_by_name, k1);
    const auto& second = clusters_of(dict_seed_clusters_by_name, k2);
    // Each first-component cluster links to the second-component clusters that pass. Non-doublet
    // strategies also call connect_neighbors on each first-component cluster. Each pairing made is
    // recorded for the next clear_connections.
    for (Cluster* c1 : first) link_clusters(*c1, second, record);
    connection_keys.emplace_back(k1, k2);
    if (record.strategy != "doublet") {
        for (Cluster* c1 : first) c1->connect_neighbors(record.set_overlaps, record.dict_atom_degrees_doublet);
        connection_keys.emplace_back(k2, k2);
    }
    return first;
}

void BasicGraph::test_overload(const GraphInstruction&, std::size_t, std::size_t) {}

void BasicGraph::begin_record(const GraphInstruction&) {}

// A rejected candidate is dropped and gives nullptr; a kept one gets its Cartesian centroid before
// it is moved into the arena.
Cluster* BasicGraph::accept_cluster(const GraphInstruction& record, Cluster&& candidate) {
    if (!candidate.check_validity(record)) return nullptr;
    candidate.set_centroid(matrix_to_cart);
    return &store_cluster(std::move(candidate));
}

Cluster& BasicGraph::store_cluster(Cluster&& cluster) { return cluster_arena_.emplace_back(std::move(cluster)); }

void BasicGraph::clear_connections(std::vector<std::pair<std::string, std::string>>& keys, const ClustersByName& map,
                                   const std::string& k1, const std::string& k2) {
    // Pairs touching k1 or k2 are erased, and every name they joined is cleared too. Example: keys
    // (A, B) and (C, D) with k1 = B and k2 = E leave (C, D) and clear B, E and A. With no pair
    // involved nothing is cleared.
    std::vector<std::string> names{k1, k2};
    bool involved = false;
    std::erase_if(keys, [&](const std::pair<std::string, std::string>& key) {
        if (key.first != k1 && key.first != k2 && key.second != k1 && key.second != k2) return false;
        involved = true;
        names.push_back(key.first);
        names.push_back(key.second);
        return true;
    });
    if (!involved) return;
    for (const auto& name : names) {
        for (Cluster* cluster : clusters_of(map, name)) cluster->neighbors.clear();
    }
}

void BasicGraph::link_clusters(Cluster& c1, std::span<Cluster* const> candidates, const GraphInstruction& record) {
    for (Cluster* c2 : candidates) {
        // Self and existing neighbours are skipped; then the overlap rule and the joined atom
        // degrees decide, and only c1 is given the link.
        if (c2 == &c1 || c1.has_neighbor(c2)) continue;
        if (!record.allows_overlap(c1.get_overlap(*c2))) continue;
        if (check_joined_atom_degrees(c1, *c2, record.dict_atom_degrees_doublet)) c1.add_neighbor(*c2);
    }
}

}  // namespace morphalyst
