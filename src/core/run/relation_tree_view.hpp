#pragma once
// What a run reads of the general relation tree of model names: the walk from a model up
// through its parents and further ancestors.

#include <string>
#include <vector>

namespace morphalyst {

class RelationTreeView {
public:
    virtual ~RelationTreeView() = default;
    // The contents met walking from the model's node through all its ancestors, the model
    // itself first, depth-first in parent order, with repeats and with the "root" nodes.
    // A name without a node yields nothing.
    virtual std::vector<std::string> generate_parent_names(const std::string& name) const = 0;
};

}  // namespace morphalyst
