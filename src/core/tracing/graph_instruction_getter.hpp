#pragma once
// Turns target names into instruction records: records of the instruction map as copies,
// any other name by its generic expansion. One getter serves all graphs of a structure.

#include <string_view>

#include "core/tracing/graph_instruction.hpp"
#include "core/tracing/graph_instruction_table.hpp"

namespace morphalyst {

class GraphInstructionGetter {
public:
    explicit GraphInstructionGetter(GraphInstructionMap dict_graph_instructions);
    // The built-in instructions followed by those of a name -> record map (the run settings'
    // dict_graph_instructions), which replace built-in ones of the same name; throws
    // ValueError for a record it cannot read.
    explicit GraphInstructionGetter(const Value& dict_graph_instructions);

    // A copy of the map's record, else the generic expansion (possibly empty); graph_name is
    // set to the name either way. The map itself never changes.
    GraphInstruction get_target_dict(std::string_view name) const;

    const GraphInstructionMap& instructions() const { return dict_graph_instructions_; }

private:
    GraphInstructionMap dict_graph_instructions_;
};

// The getter over the built-in instructions, serving graphs that trace nothing.
const GraphInstructionGetter& ZERO_INSTRUCTION_GETTER();

}  // namespace morphalyst
