#pragma once
// The words the interface applies to target names: the generic shapes with their lower
// limits, the alternative names, and the least vertex counts of custom instructions.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/tracing/graph_instruction_table.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst {

// Generic shape word -> least value of each of its numbers.
const OrderedMap<std::string, std::vector<int>>& DICT_GENERIC_GRAPH_TRACING_MINIMA();

// Alternative name -> target name.
const OrderedMap<std::string, std::string>& DICT_GRAPH_TRACING_SYNONYMS();

// Strategy -> (least n_vertices, strategy suggested instead).
const OrderedMap<std::string, std::pair<int, std::string>>& DICT_GRAPH_TRACING_AUTOCORRECTIONS();

// The target a name stands for: a synonym is followed, and where it leads to another synonym,
// followed once more ("dodecahedron" -> "truncated_trapezohedron[5]"); other names unchanged.
std::string resolve_graph_tracing_synonym(std::string_view name);

// A generic name such as "ring[6]" or "flower[5-6]" checked against the generic shapes and
// their limits; `base` is the shape word whenever the text begins with one and a bracket
// (also when its numbers are malformed, which leaves the status unrecognised).
struct GenericGraphNameCheck {
    enum class Status { valid, unrecognised, out_of_limits };
    Status status = Status::unrecognised;
    std::string base;
};
GenericGraphNameCheck check_generic_graph_name(std::string_view name);

// "Generic tracing instructions of type '{base}' require ...": what a generic shape needs.
std::string generic_graph_requirement_text(const std::string& base);

// The keywords offered for tracing: each generic shape with one "?" per number ("chain[?]",
// "funnel[?-?]"), then the names of the instructions that are not hidden, then the synonyms.
std::vector<std::string> get_graph_tracing_keywords(const GraphInstructionMap& instructions);

}  // namespace morphalyst
