#pragma once
// A set of atoms found as one instance of a tracing target; itself a vertex of the next
// level of tracing, adjacent to the clusters it shares the right number of atoms with.
// Clusters are owned by the graph that finds them (stable addresses); others hold pointers.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/structures/atom.hpp"
#include "core/base/vector_types.hpp"
#include "core/tracing/graph_instruction.hpp"

namespace morphalyst {

struct Cluster {
    int index = 0;                       // running number of the graph; 0 for test-only clusters
    std::vector<Atom*> atom_objects;     // distinct atoms, in the order they were found
    std::vector<Atom*> set_atom_objects; // the same atoms sorted by address, for membership
    int n_atoms = 0;                     // none: the empty cluster
    Vec3 vec_fract = ZERO_VEC;           // centroid
    Vec3 vec_cart = ZERO_VEC;
    std::vector<Cluster*> neighbors;     // adjacent clusters of the pairing currently linked

    Cluster() = default;
    // Repeated atoms are kept once.
    Cluster(int index, std::span<Atom* const> atoms);

    bool empty() const { return n_atoms == 0; }
    bool contains(const Atom* atom) const;
    bool has_neighbor(const Cluster* other) const;
    // Adjacency is always recorded on both sides.
    void add_neighbor(Cluster& other);

    // Mean fractional position of the atoms and its Cartesian image.
    void set_centroid(const Mat3& matrix_to_cart);

    // Largest Cartesian distance of an atom from the centroid.
    double get_radius() const;
    // Sum of all pairwise Cartesian atom distances, rounded to 8 decimals: a fingerprint of shape.
    double get_pds() const;
    // Sorted values 47x + 67y + 97z (8 decimals) over the atoms' fractional positions: one placement.
    std::vector<double> get_atom_signature() const;
    // Number of the other cluster's atoms that belong to this one.
    int get_overlap(const Cluster& other) const;

    // Degrees (bonded neighbours inside the cluster) against the target; no target: true.
    bool check_atom_degrees(const std::optional<DegreeCounts>& target, bool counted = true) const;
    bool check_dendritic_ids(const std::optional<DendriticIdCounts>& target) const;
    bool check_validity(const GraphInstruction& record) const;

    // Makes pairs of this cluster's neighbours adjacent where they overlap by an allowed
    // number of atoms and their joined atoms have the doublet degrees.
    void connect_neighbors(const std::vector<int>& overlaps, const std::optional<DegreeCounts>& doublet_degrees);
};

// The cluster with no atoms, standing for the absence of a cluster.
inline const Cluster ZERO_CLUSTER{};

// The atoms of both clusters together pass the degree test (no target: true).
bool check_joined_atom_degrees(const Cluster& a, const Cluster& b, const std::optional<DegreeCounts>& target);

// The atoms of a vertex tuple: atom vertices themselves (repeats dropped), or the union of
// the clusters' atoms in order of first appearance.
void extract_atom_objects(std::span<Atom* const> vertices, std::vector<Atom*>& atoms);
void extract_atom_objects(std::span<Cluster* const> vertices, std::vector<Atom*>& atoms);

}  // namespace morphalyst

namespace morphalyst {

// The cages of a "mesh": for each start cluster whose fingerprint (get_pds) was not seen yet,
// the clusters reachable from it through neighbours, breadth first; all their fingerprints
// then count as seen, so a cage is found once.
std::vector<std::vector<Cluster*>> generate_variable_cages(std::span<Cluster* const> starts, std::size_t& examined);

}  // namespace morphalyst
