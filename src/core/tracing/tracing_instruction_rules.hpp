#pragma once
// The tracing instruction editor's rules, free of the window toolkit: reading its fields, the
// checks of a new instruction and the record it gives.

#include <optional>
#include <string>
#include <vector>

#include "core/base/value.hpp"

namespace morphalyst::gui {

// One entry field: its key (type keyword), its label and its text.
struct TracingField {
    std::string key;
    std::string label;
    std::string text;
};

struct TracingFieldsReading {
    Value values = Value::map({});  // key -> value of every field that holds something
    std::string error;              // "Entry for {label} is invalid!" of the first field that cannot be read
};

// Reads the fields by their type keywords; dendritic IDs may separate their numbers by
// commas too («(3, 2): 2»), as "load" writes them.
TracingFieldsReading read_tracing_fields(const std::vector<TracingField>& fields);

struct NewInstruction {
    std::string error;  // the message of a refused instruction; empty when it is accepted
    std::string name;
    Value record = Value::map({});
};

// "add": the checks of name, strategy, components and counts in the editor's order, then that
// the instruction is not built from itself through its components (via the instructions of
// the working copy, name -> record). The record holds the remaining fields in field order.
NewInstruction check_new_instruction(const Value& fields, const Value& working_copy);

}  // namespace morphalyst::gui
