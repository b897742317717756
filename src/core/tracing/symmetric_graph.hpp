#pragma once
// Traces a target in a molecule or framework excerpt of a crystal structure, whose atoms are
// symmetry copies of a few unique atoms and which may repeat without end along some cell axes.
// Searches start only from symmetry-unique vertices and keep one cluster per congruent shape;
// every symmetry copy of the component clusters is built so that searches can cross copies;
// each found cluster is moved into the home cell. Searches whose estimated number of
// combinations is too large are refused (GraphOverload), and a cluster that cannot be moved
// home ends the tracing (UnwieldyCluster).

#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/structures/cell_subdivision.hpp"
#include "core/structures/crystal_placement.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/tracing/basic_graph.hpp"

namespace morphalyst {

// Searches estimated to examine more combinations than this are refused.
inline constexpr double MAX_ESTIMATED_COMBINATIONS = 5000000.0;

class SymmetricGraph : public BasicGraph {
public:
    // Throws GraphOverload, UnwieldyCluster or InvalidGraphInstruction; the texts of the first
    // two are also written to standard output.
    SymmetricGraph(std::vector<Atom*> atoms, std::vector<Atom*> unique_atoms, std::string final_instruction_key,
                   const GraphInstructionGetter& getter, std::vector<SymmetryMatrix> symmetry_matrices,
                   const TranslationTuples& translation_tuples, const Vec3& vec_cell_shift_fract,
                   const Mat3& matrix_to_cart, const Mat3& matrix_to_fract, const BoolTriplet& infinite_directions);

    // Every symmetry copy of the seed that exists in the excerpt, as new clusters.
    std::vector<Cluster*> generate_equivalent_clusters(Cluster& seed) override;

    // The registered cluster whose centroid has this position key; where several share it, the
    // one whose atom signature is that of the base cluster's atoms moved by matrix and
    // translation. nullptr when there is none.
    Cluster* get_cluster_by_centroid_fract(const Vec3& centroid_fract, const Cluster& base,
                                           const SymmetryMatrix& matrix, const Vec3& translation) const;

    // The atoms at the moved positions of the cluster's atoms, in its order; empty as soon as
    // one position holds no atom.
    std::vector<Atom*> get_transformed_atoms(const Cluster& cluster, const SymmetryMatrix& matrix) const;

    const std::vector<Cluster*>& get_unique_clusters(const std::string& name) const {
        return clusters_of(dict_unique_clusters_by_name, name);
    }
    const std::vector<Cluster*>& get_cluster_copies(const std::string& name) const {
        return clusters_of(dict_clusters_by_name, name);
    }

private:
    std::vector<Cluster*> prepare_component_clusters(const GraphInstruction& record) override;
    void test_overload(const GraphInstruction& record, std::size_t n_start_vertices,
                       std::size_t n_neighbor_entries) override;
    void begin_record(const GraphInstruction& record) override;
    Cluster* accept_cluster(const GraphInstruction& record, Cluster&& candidate) override;

    Atom* find_atom(const Vec3& vec_fract) const;
    Cluster& make_cluster(std::vector<Atom*> atoms, const Vec3& centroid_fract);
    void install_component_clusters(const GraphInstruction& record);
    void register_cluster(Cluster* cluster);
    void connect_component_clusters(const GraphInstruction& record);
    void propagate_cluster_connections(const std::string& k1);
    std::vector<double> get_moved_signature(const Cluster& base, const SymmetryMatrix& matrix,
                                            const Vec3& translation) const;
    [[noreturn]] void fail_overload(const std::string& text) const;

    std::vector<SymmetryMatrix> symmetry_matrices;
    TranslationTuples translation_tuples;  // infinite axes: the excerpt's tuple, finite: (0)
    TranslationTuples size_tuples;         // finite axes: the excerpt's tuple, infinite: (0)
    Vec3 vec_cell_shift_fract;
    std::unordered_map<PositionKey, Atom*, PositionKeyHash> dict_atoms_by_rounded_vec_fract;
    ClustersByName dict_unique_clusters_by_name;
    ClustersByName dict_clusters_by_name;  // all symmetry copies of a component's seeds
    std::unordered_map<PositionKey, Cluster*, PositionKeyHash> dict_clusters_by_rounded_centroid_fract;
    std::unordered_map<PositionKey, std::map<std::vector<double>, Cluster*>, PositionKeyHash> dict_degenerate_clusters;
    std::unordered_map<std::string, CellSubdivision<Cluster>> dict_subdivisions;
    std::unordered_map<std::string, double> dict_largest_unique_radius;
    std::vector<std::pair<std::string, std::string>> local_connection_keys;
    std::vector<std::pair<std::string, std::string>> global_connection_keys;
    std::unordered_set<double> kept_fingerprints_;  // of the record being traced
};

// The graph over no atoms, standing for a tracing that was refused: it finds nothing.
const SymmetricGraph& ZERO_GRAPH();

}  // namespace morphalyst
