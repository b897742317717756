#pragma once
// What a run reads of a model precursor (one per model name and run, shared read-only by
// every fit): the names of its parameters, for the columns of the model table.

#include <string>
#include <vector>

namespace morphalyst {

class PrecursorView {
public:
    virtual ~PrecursorView() = default;
    virtual const std::string& name() const = 0;
    // Every parameter name of every type, the bundle variables included.
    virtual std::vector<std::string> parameter_names() const = 0;
    // The parameters tied to bundle variables by formulas.
    virtual std::vector<std::string> constrained_parameter_names() const = 0;
};

}  // namespace morphalyst
