#pragma once
// Target names that expand into records by rule, such as "ring[6]" or "funnel[3-4]".

#include <string_view>

#include "core/tracing/graph_instruction.hpp"

namespace morphalyst {

// Numbers beyond this make no traceable target; such names expand to the empty record
// instead of overflowing the atom counts or nesting components without end.
inline constexpr int MAX_GENERIC_GRAPH_NUMBER = 1000;

// The record for a name of the form shape[u] or shape[u-w]; the empty record for any other
// name, a malformed bracket, a number that is not a decimal integer, or the wrong count of
// numbers for the shape. graph_name is left unset.
GraphInstruction create_generic_target_dict(std::string_view name);

}  // namespace morphalyst
