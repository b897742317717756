/*
 * Builds and queries the general relation tree. construct_symmetrees stores nodes in the tree's
 * deque, indexes them by name and links each node to parents already built. find_auxiliary_models
 * walks up from the selected nodes and collects their unselected ancestors.
 */
#include "core/models/general_symmetree.hpp"

#include <algorithm>
#include <unordered_set>

namespace morphalyst {

const TreeNode& GeneralSymmetree::get_node(const std::string& name) const {
    const auto found = dict_general_symmetree_nodes.find(name);
    // Unknown names give ZERO_TREE_NODE, so callers need no lookup check.
    return found == dict_general_symmetree_nodes.end() ? ZERO_TREE_NODE : *found->second;
}

std::string strip_chiral_suffix(const std::string& name) {
    for (const std::string suffix : {"[laevo]", "[dextro]"}) {
        // The strict size test keeps a name that consists only of the suffix. At most one suffix
        // is removed: "A[dextro]" gives "A".
        if (name.size() > suffix.size() && name.ends_with(suffix)) return name.substr(0, name.size() - suffix.size());
    }
    return name;
}

GeneralSymmetree construct_symmetrees(const NamesByCount& names_by_cn, const ModelRelations& relations) {
    GeneralSymmetree tree;
    for (const auto& [count, names] : names_by_cn) {
        // emplace_back on a deque keeps the addresses of existing elements, so the stored pointers
        // stay valid.
        TreeNode& root = tree.nodes.emplace_back(std::string("root"));
        tree.roots.push_back(&root);
        for (const std::string& name : names) {
            TreeNode& node = tree.nodes.emplace_back(name);
            tree.dict_general_symmetree_nodes[name] = &node;
            const ParentRelations* parents = relations.find_value(name);
            if (parents == nullptr) {
                root.add_child(node);
                continue;
            }
            for (const auto& [parent_name, maps] : *parents) {
                // Only parents that are already built are found. A model whose parents are all
                // unfound is attached to no node.
                const auto parent = tree.dict_general_symmetree_nodes.find(strip_chiral_suffix(parent_name));
                if (parent != tree.dict_general_symmetree_nodes.end()) {
                    parent->second->add_child(node);
                }
            }
        }
    }
    return tree;
}

std::vector<std::string> find_auxiliary_models(const GeneralSymmetree& tree,
                                               const std::vector<std::string>& selected) {
    const std::unordered_set<std::string> is_selected(selected.begin(), selected.end());
    std::unordered_set<std::string> seen;
    std::vector<std::string> auxiliary;
    for (const std::string& name : selected) {
        for (const TreeNode* node : tree.get_node(name).generate_parent_nodes()) {
            const std::string& ancestor = node->get_name();
            // seen keeps only the first meeting, so an ancestor shared by two selected models is
            // listed once.
            if (ancestor.empty() || ancestor == "root" || is_selected.contains(ancestor)) continue;
            if (seen.insert(ancestor).second) auxiliary.push_back(ancestor);
        }
    }
    return auxiliary;
}

}  // namespace morphalyst
