#pragma once
// The general relation tree of a run: one node per model name, each hung under the nodes of
// its parents, models without a relation entry under a "root" node of their vertex count.

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/models/tree_node.hpp"
#include "library/model_tables.hpp"

namespace morphalyst {

class GeneralSymmetree {
public:
    GeneralSymmetree() = default;
    GeneralSymmetree(const GeneralSymmetree&) = delete;
    GeneralSymmetree& operator=(const GeneralSymmetree&) = delete;
    // Moving keeps node addresses: the deque hands its blocks over.
    GeneralSymmetree(GeneralSymmetree&&) = default;
    GeneralSymmetree& operator=(GeneralSymmetree&&) = default;

    // The node of a model name, or ZERO_TREE_NODE when the name has none.
    const TreeNode& get_node(const std::string& name) const;

    std::deque<TreeNode> nodes;  // owner of every node, the roots included
    std::vector<TreeNode*> roots;
    std::unordered_map<std::string, TreeNode*> dict_general_symmetree_nodes;
};

// Builds the tree over the vertex-count index (which lists every parent before its
// children) and the relation table. A parent listed later or missing from the index is
// ignored; a chiral suffix on a parent name is stripped. A two-model relation cycle throws
// RelationCycle.
GeneralSymmetree construct_symmetrees(const NamesByCount& names_by_cn, const ModelRelations& relations);

// The parents and further ancestors of the selected models that are not selected themselves,
// in the order the walks meet them, each once: the models fitted only to seed their children.
std::vector<std::string> find_auxiliary_models(const GeneralSymmetree& tree,
                                               const std::vector<std::string>& selected);

// A parent name with a trailing "[dextro]" or "[laevo]" removed.
std::string strip_chiral_suffix(const std::string& name);

}  // namespace morphalyst
