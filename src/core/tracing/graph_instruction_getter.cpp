/*
 * Hands out instruction records by name from one map. That map is built either from a given map or
 * from the built-in map overlaid with records read from settings. Lookups copy records and never
 * change the map, so one getter can serve any number of calls.
 */
#include "core/tracing/graph_instruction_getter.hpp"

#include <string>

#include "core/tracing/generic_graph_instruction.hpp"

namespace morphalyst {

GraphInstructionGetter::GraphInstructionGetter(GraphInstructionMap dict_graph_instructions)
    : dict_graph_instructions_(std::move(dict_graph_instructions)) {}

GraphInstructionGetter::GraphInstructionGetter(const Value& dict_graph_instructions)
    : dict_graph_instructions_(DICT_GRAPH_TRACING_INSTRUCTIONS()) {
    for (auto& [name, record] : graph_instruction_map_from_value(dict_graph_instructions)) {
        dict_graph_instructions_.insert_or_assign(name, std::move(record));
    }
}

GraphInstruction GraphInstructionGetter::get_target_dict(std::string_view name) const {
    const std::string key(name);
    const GraphInstruction* stored = dict_graph_instructions_.find_value(key);
    GraphInstruction record = stored != nullptr ? *stored : create_generic_target_dict(name);
    // graph_name is the name that was asked for, even when the stored record carried a different
    // one.
    record.graph_name = key;
    return record;
}

const GraphInstructionGetter& ZERO_INSTRUCTION_GETTER() {
    static const GraphInstructionGetter getter(DICT_GRAPH_TRACING_INSTRUCTIONS());
    return getter;
}

}  // namespace morphalyst
