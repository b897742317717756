#pragma once
// A node of the parent/child relation trees: the general tree holds model names, an
// arrangement's tree holds its fits. Nodes form a directed acyclic graph and never own each
// other; an owner with stable addresses (a std::deque) keeps them alive.

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace morphalyst {

class ModelFit;

// Two models listed as each other's parent: a relation table that cannot form a tree.
class RelationCycle : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class TreeNode {
public:
    // No value, a model name (or "root"), or a fit of an arrangement.
    using Content = std::variant<std::monostate, std::string, const ModelFit*>;
    // The attribute by which sort_children orders, read from a node (for example its fit's delta).
    using Attribute = std::function<double(const TreeNode&)>;

    TreeNode() = default;
    explicit TreeNode(Content node_content) : content(std::move(node_content)) {}

    // Appends child, and this node to child's parents; a two-node cycle throws RelationCycle
    // after the link is made.
    void add_child(TreeNode& child);

    // This node, then everything each child yields, depth first; a node reachable along
    // several paths appears once per path.
    std::vector<const TreeNode*> generate_child_nodes() const;
    std::vector<std::pair<const TreeNode*, int>> generate_child_nodes_with_depth(int depth = 0) const;
    // This node, then everything each parent yields (all ancestors, with repeats).
    std::vector<const TreeNode*> generate_parent_nodes() const;

    // The leaf reached by always following the first child.
    const TreeNode& get_firstborn_node() const;

    // Sorts every subtree, then this node's children by 1e-05 * attribute(child) plus
    // attribute(firstborn of child), ascending and stable: the subtree whose first leaf scores
    // best comes first, the child's own score breaking near-ties.
    void sort_children(const Attribute& attribute);

    // Takes this node out of the tree and hands its children to its parents; a child goes to
    // root only when this node is its only parent. The node keeps its own lists.
    void abridge(const TreeNode& root);

    // The model name held, or "" when the node holds no name.
    const std::string& get_name() const;
    const ModelFit* get_fit() const;

    Content content;
    std::vector<TreeNode*> children;
    std::vector<TreeNode*> parents;
};

// Stands for a model name that has no node: no content, no relatives.
inline const TreeNode ZERO_TREE_NODE{};

}  // namespace morphalyst
