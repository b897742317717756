#pragma once
// The built-in graph tracing targets, in table order, and the strategies they use.

#include <array>
#include <string>
#include <string_view>

#include "core/tracing/graph_instruction.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst {

// Instruction name -> record, in insertion order (built-in ones first, then custom ones).
using GraphInstructionMap = OrderedMap<std::string, GraphInstruction>;

// The 68 built-in instructions.
const GraphInstructionMap& DICT_GRAPH_TRACING_INSTRUCTIONS();

inline constexpr std::array<std::string_view, 11> SET_ALL_GRAPH_TRACING_STRATEGIES{
    "doublet", "chain", "ring", "star", "complete_graph", "propeller", "slice", "wheel", "hourglass", "mesh", "collection"};

// Traced from a centre vertex whose arms are its neighbours.
inline constexpr std::array<std::string_view, 6> SET_CENTERED_GRAPH_TRACING_STRATEGIES{
    "star", "complete_graph", "propeller", "slice", "wheel", "hourglass"};

bool is_centered_graph_tracing_strategy(std::string_view strategy);

// The built-in map as a literal value (name -> record map), as the run settings hold it.
Value builtin_graph_instructions_value();

// A name -> record map value (as read from settings or configuration files) as typed records;
// throws ValueError naming the instruction that cannot be read.
GraphInstructionMap graph_instruction_map_from_value(const Value& instructions);

}  // namespace morphalyst
