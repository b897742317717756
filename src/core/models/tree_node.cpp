/*
 * Keeps a directed graph of nodes linked both ways, each node holding raw pointers to its children
 * and parents, which none of these methods delete. Its content is either a name or a ModelFit
 * pointer. add_child updates both link lists together. The traversal helpers list a node with all
 * its descendants or ancestors, depth first. sort_children reorders subtrees by an attribute, and
 * abridge removes a node while linking its parents to its children.
 */
#include "core/models/tree_node.hpp"

#include <algorithm>

namespace morphalyst {
namespace {

void remove_first(std::vector<TreeNode*>& nodes, const TreeNode* node) {
    const auto found = std::find(nodes.begin(), nodes.end(), node);
    if (found != nodes.end()) nodes.erase(found);
}

// A node reachable by two paths is listed once per path; nothing removes repeats.
void collect_children(const TreeNode& node, std::vector<const TreeNode*>& out) {
    out.push_back(&node);
    for (const TreeNode* child : node.children) collect_children(*child, out);
}

void collect_children_with_depth(const TreeNode& node, int depth,
                                 std::vector<std::pair<const TreeNode*, int>>& out) {
    out.emplace_back(&node, depth);
    for (const TreeNode* child : node.children) collect_children_with_depth(*child, depth + 1, out);
}

void collect_parents(const TreeNode& node, std::vector<const TreeNode*>& out) {
    out.push_back(&node);
    for (const TreeNode* parent : node.parents) collect_parents(*parent, out);
}

// Returned by reference for nodes without a name, so it lives at namespace scope.
const std::string EMPTY_NAME;

}  // namespace

void TreeNode::add_child(TreeNode& child) {
    children.push_back(&child);
    child.parents.push_back(this);
    // Earlier links were checked when they were made, so only the new child can close a cycle.
    if (std::find(parents.begin(), parents.end(), &child) != parents.end()) {
        throw RelationCycle("oh no!");
    }
}

std::vector<const TreeNode*> TreeNode::generate_child_nodes() const {
    std::vector<const TreeNode*> out;
    collect_children(*this, out);
    return out;
}

std::vector<std::pair<const TreeNode*, int>> TreeNode::generate_child_nodes_with_depth(int depth) const {
    std::vector<std::pair<const TreeNode*, int>> out;
    collect_children_with_depth(*this, depth, out);
    return out;
}

std::vector<const TreeNode*> TreeNode::generate_parent_nodes() const {
    std::vector<const TreeNode*> out;
    collect_parents(*this, out);
    return out;
}

const TreeNode& TreeNode::get_firstborn_node() const {
    const TreeNode* node = this;
    while (!node->children.empty()) node = node->children.front();
    return *node;
}

void TreeNode::sort_children(const Attribute& attribute) {
    // Children are sorted first, so the firstborn node read below already reflects the sorted
    // order.
    for (TreeNode* child : children) child->sort_children(attribute);
    std::vector<std::pair<double, TreeNode*>> keyed;
    keyed.reserve(children.size());
    for (TreeNode* child : children) {
        // The sort key is the firstborn leaf's attribute plus 1e-5 times the child's own. Example:
        // leaf values 2 and 2 with own values 7 and 3 give 2.00007 and 2.00003, so the second
        // child comes first. stable_sort keeps equal keys in their old order.
        keyed.emplace_back(1e-05 * attribute(*child) + attribute(child->get_firstborn_node()), child);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) children[i] = keyed[i].second;
}

// Every parent loses this node and gains its children instead. Under the root, a child that has
// other parents is not relinked. add_child may throw while relinking.
void TreeNode::abridge(const TreeNode& root) {
    for (TreeNode* parent : parents) {
        remove_first(parent->children, this);
        for (TreeNode* child : children) {
            const bool only_parent_is_this = child->parents.size() == 1 && child->parents.front() == this;
            if (parent == &root && !only_parent_is_this) continue;
            parent->add_child(*child);
        }
    }
    // Afterwards no child lists this node as a parent, but this node still keeps its own children
    // and parents lists.
    for (TreeNode* child : children) remove_first(child->parents, this);
}

const std::string& TreeNode::get_name() const {
    const auto* name = std::get_if<std::string>(&content);
    // A node holding a ModelFit pointer has the empty name.
    return name ? *name : EMPTY_NAME;
}

const ModelFit* TreeNode::get_fit() const {
    const auto* fit = std::get_if<const ModelFit*>(&content);
    return fit ? *fit : nullptr;
}

}  // namespace morphalyst
