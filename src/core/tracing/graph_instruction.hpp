#pragma once
// The record that describes one graph tracing target: how it is traced, from which
// component targets it is built and which atom counts, overlaps and degrees it must show.
// Absent keys are empty optionals (or empty texts and lists where emptiness cannot occur
// in a present key), so that a record read from a file keeps exactly the keys it had.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst {

// Degree (number of bonded neighbours inside a cluster) -> number of atoms with it.
using DegreeCounts = OrderedMap<int, int>;
// Sizes of the neighbour shells of a vertex inside a vertex set, shell 1 first.
using DendriticId = std::vector<int>;
using DendriticIdCounts = OrderedMap<DendriticId, int>;

// Declared in the order of the built-in table's columns.
struct GraphInstruction {
    std::optional<int> n_atoms{};
    std::string strategy{};                         // empty: absent
    std::vector<std::string> component_clusters{};  // empty: absent, the vertices are atoms
    std::vector<int> set_overlaps{};                // ascending, no repeats; empty: absent
    std::optional<int> n_vertices{};
    std::optional<DegreeCounts> dict_atom_degrees{};
    std::optional<DendriticIdCounts> dict_dendritic_ids{};
    std::optional<DegreeCounts> dict_atom_degrees_doublet{};
    bool hidden = false;
    std::string graph_name{};  // set when fetched; empty: absent
    bool is_part_of_collection = false;

    bool empty() const { return *this == GraphInstruction{}; }
    bool has_components() const { return !component_clusters.empty(); }
    int get_n_vertices() const { return n_vertices.value_or(0); }
    bool allows_overlap(int n_shared_atoms) const;

    friend bool operator==(const GraphInstruction&, const GraphInstruction&) = default;
};

// The record as the literal value written to configuration files, keys in the order of the
// instruction editor's fields; absent keys are left out.
Value graph_instruction_to_value(const GraphInstruction& instruction);

// Reads a record back; throws ValueError naming the instruction for an unknown key or a
// value of the wrong kind.
GraphInstruction graph_instruction_from_value(std::string_view name, const Value& record);

}  // namespace morphalyst
