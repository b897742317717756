#pragma once
// Traces one target in a set of bonded atoms without crystal symmetry: works through the
// target's instruction tree from the leaves up, finds every cluster of atoms matching each
// instruction, links the clusters of two components where they share the right number of
// atoms, and searches the resulting vertex graph with the target's strategy. All the work
// happens in the constructor; the clusters live as long as the graph.

#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/structures/atom.hpp"
#include "core/base/vector_types.hpp"
#include "core/tracing/cluster.hpp"
#include "core/tracing/graph_instruction.hpp"
#include "core/tracing/graph_instruction_getter.hpp"

namespace morphalyst {

using ClustersByName = std::unordered_map<std::string, std::vector<Cluster*>>;

class BasicGraph {
public:
    // The getter must outlive the graph; the atoms' bond lists are read, never changed.
    // Throws InvalidGraphInstruction for a target built from itself through its components.
    BasicGraph(std::vector<Atom*> atoms, std::string final_instruction_key, const GraphInstructionGetter& getter,
               const Mat3& matrix_to_cart, const Mat3& matrix_to_fract);
    virtual ~BasicGraph() = default;
    BasicGraph(const BasicGraph&) = delete;
    BasicGraph& operator=(const BasicGraph&) = delete;

    // The clusters found for a name (one per symmetry class where symmetry applies); empty
    // when nothing was found or the name was not traced.
    const std::vector<Cluster*>& get_seed_clusters(const std::string& name) const;
    const ClustersByName& get_dict_seed_clusters_by_name() const { return dict_seed_clusters_by_name; }

    // The clusters equivalent to a seed; without symmetry the seed itself.
    virtual std::vector<Cluster*> generate_equivalent_clusters(Cluster& seed);

    const std::string& get_final_instruction_key() const { return final_instruction_key; }
    // Candidate clusters numbered so far, valid or not.
    int get_cluster_count() const { return cluster_count; }
    // Vertex combinations the searches looked at (a measure of the work done).
    std::size_t get_n_combinations_examined() const { return n_combinations_examined; }

protected:
    struct DeferConstruction {};
    // Stores the inputs only; a derived graph calls construct() once its own state is ready.
    BasicGraph(DeferConstruction, std::vector<Atom*> atoms, std::vector<Atom*> unique_atoms,
               std::string final_instruction_key, const GraphInstructionGetter& getter, const Mat3& matrix_to_cart,
               const Mat3& matrix_to_fract);

    void construct();

    // The start vertices of atom-level searches.
    virtual std::span<Atom* const> get_atom_start_vertices() const;
    // Links the two components of a record and returns the clusters its search starts from.
    virtual std::vector<Cluster*> prepare_component_clusters(const GraphInstruction& record);
    // Throws GraphOverload when the search would be too large; nothing here.
    virtual void test_overload(const GraphInstruction& record, std::size_t n_start_vertices,
                               std::size_t n_neighbor_entries);
    virtual void begin_record(const GraphInstruction& record);
    // Decides on a candidate: returns the cluster to keep (stored in the arena) or nullptr.
    virtual Cluster* accept_cluster(const GraphInstruction& record, Cluster&& candidate);

    Cluster& store_cluster(Cluster&& cluster);
    int take_cluster_index() { return cluster_count++; }
    const std::vector<Cluster*>& clusters_of(const ClustersByName& map, const std::string& name) const;
    // Drops the recorded pairings that involve k1 or k2 and clears the links of every name
    // they involved, so that no cluster keeps a link to a pairing no longer recorded.
    void clear_connections(std::vector<std::pair<std::string, std::string>>& keys, const ClustersByName& map,
                           const std::string& k1, const std::string& k2);
    // Links c1 to every candidate c2 sharing an allowed number of atoms whose joined atoms
    // have the doublet degrees.
    static void link_clusters(Cluster& c1, std::span<Cluster* const> candidates, const GraphInstruction& record);

    std::vector<Atom*> atom_objects;
    std::vector<Atom*> unique_atoms_in_unit_cell;
    std::string final_instruction_key;
    const GraphInstructionGetter* instruction_getter;
    Mat3 matrix_to_cart;
    Mat3 matrix_to_fract;
    std::vector<GraphInstruction> stack_target_dicts;
    std::unordered_set<std::string> set_component_names;
    ClustersByName dict_seed_clusters_by_name;  // here also the clusters the components link
    std::vector<std::pair<std::string, std::string>> connection_keys;
    int cluster_count = 0;
    std::size_t n_combinations_examined = 0;

private:
    void construct_stack(GraphInstruction record, std::vector<std::string>& path, std::size_t& n_visits);
    void construct_clusters();
    template <class V>
    void trace_record(const GraphInstruction& record, std::span<V* const> starts, std::vector<Cluster*>& found);

    std::deque<Cluster> cluster_arena_;
};

}  // namespace morphalyst
