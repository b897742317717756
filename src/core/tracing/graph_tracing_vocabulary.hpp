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

// The keywords offered for tracing: each generic shape with one "?" per number ("chain[?]",
// "funnel[?-?]"), then the names of the instructions that are not hidden, then the synonyms.
std::vector<std::string> get_graph_tracing_keywords(const GraphInstructionMap& instructions);

}  // namespace morphalyst
