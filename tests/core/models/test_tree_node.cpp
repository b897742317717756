/*
 * Checks TreeNode links, where add_child records the relation on both sides and a node may have
 * several parents. Walks over children or parents follow every path, so a node reachable two ways
 * is yielded twice. The tests also cover refusal of cycles, sorting by a weighted attribute, and
 * abridge, which lifts a node's children into its parents. Forest keeps each node at a fixed
 * address, so the pointers held between nodes stay valid.
 */
#include "core/models/tree_node.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <map>

using namespace morphalyst;

namespace {

std::vector<std::string> names_of(const std::vector<const TreeNode*>& nodes) {
    std::vector<std::string> names;
    for (const TreeNode* node : nodes) names.push_back(node->get_name());
    return names;
}

// Copies the pointers as const so that both overloads share one implementation.
std::vector<std::string> names_of(const std::vector<TreeNode*>& nodes) {
    return names_of(std::vector<const TreeNode*>(nodes.begin(), nodes.end()));
}

// Owns nodes by name, as the trees' maps do.
struct Forest {
    // A deque keeps existing elements in place on emplace_back, so the addresses stored in by_name
    // and in other nodes' links stay valid.
    std::deque<TreeNode> nodes;
    std::map<std::string, TreeNode*> by_name;
    // Returns the node with this name, creating it on first use, so every f["x"] refers to one
    // node.
    TreeNode& operator[](const std::string& name) {
        auto found = by_name.find(name);
        if (found != by_name.end()) return *found->second;
        nodes.emplace_back(name);
        return *(by_name[name] = &nodes.back());
    }
};

}  // namespace

TEST(TreeNode, ParentWalkRepeatsSharedAncestors) {
    Forest f;
    f["root"].add_child(f["tetragonal_pyramid[johnson]"]);
    f["root"].add_child(f["tetragonal_pyramid[equidistant]"]);
    f["tetragonal_pyramid[johnson]"].add_child(f["tetragonal_pyramid[4mm]"]);
    f["tetragonal_pyramid[equidistant]"].add_child(f["tetragonal_pyramid[4mm]"]);
    f["tetragonal_pyramid[4mm]"].add_child(f["rhombic_pyramid[dynamic]"]);
    // The walk yields the node itself and then each parent's walk in the order the parents were
    // added. root is reached through both pyramids, so it appears twice.
    EXPECT_EQ(names_of(f["rhombic_pyramid[dynamic]"].generate_parent_nodes()),
              (std::vector<std::string>{"rhombic_pyramid[dynamic]", "tetragonal_pyramid[4mm]",
                                        "tetragonal_pyramid[johnson]", "root", "tetragonal_pyramid[equidistant]",
                                        "root"}));
    // Pre-order walk: the 4mm subtree is reached under each of its two parents and is listed
    // twice.
    EXPECT_EQ(names_of(f["root"].generate_child_nodes()),
              (std::vector<std::string>{"root", "tetragonal_pyramid[johnson]", "tetragonal_pyramid[4mm]",
                                        "rhombic_pyramid[dynamic]", "tetragonal_pyramid[equidistant]",
                                        "tetragonal_pyramid[4mm]", "rhombic_pyramid[dynamic]"}));
    const auto with_depth = f["root"].generate_child_nodes_with_depth(1);
    std::vector<int> depths;
    for (const auto& [node, depth] : with_depth) depths.push_back(depth);
    // Starting from depth 1 at root, each level adds one: 1, 2, 3, 4 down the first branch, then
    // 2, 3, 4 down the second.
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 3, 4, 2, 3, 4}));
    // Follows first children down to a leaf: root, johnson, 4mm, rhombic. A leaf returns itself.
    EXPECT_EQ(f["root"].get_firstborn_node().get_name(), "rhombic_pyramid[dynamic]");
    EXPECT_EQ(f["rhombic_pyramid[dynamic]"].get_firstborn_node().get_name(), "rhombic_pyramid[dynamic]");
}

TEST(TreeNode, ChildLinkedTwiceIsYieldedTwice) {
    Forest f;
    f["snub_cube[archimedean]"].add_child(f["twisted_rhombicuboctahedron[432]"]);
    // The second identical link is kept, not merged.
    f["snub_cube[archimedean]"].add_child(f["twisted_rhombicuboctahedron[432]"]);
    EXPECT_EQ(names_of(f["snub_cube[archimedean]"].generate_child_nodes()),
              (std::vector<std::string>{"snub_cube[archimedean]", "twisted_rhombicuboctahedron[432]",
                                        "twisted_rhombicuboctahedron[432]"}));
}

TEST(TreeNode, TwoNodeCycleFails) {
    Forest f;
    f["a"].add_child(f["b"]);
    try {
        // Linking b above a would close a cycle a to b to a, so add_child throws.
        f["b"].add_child(f["a"]);
        FAIL() << "cycle accepted";
    } catch (const RelationCycle& error) {
        EXPECT_STREQ(error.what(), "oh no!");
    }
}

TEST(TreeNode, ZeroNodeHasNoContentAndNoRelatives) {
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ZERO_TREE_NODE.content));
    EXPECT_EQ(ZERO_TREE_NODE.get_name(), "");
    EXPECT_EQ(ZERO_TREE_NODE.get_fit(), nullptr);
    // The child walk of the zero node yields only the node itself.
    EXPECT_EQ(ZERO_TREE_NODE.generate_child_nodes().size(), 1u);
}

TEST(TreeNode, SortChildrenWeighsFirstLeafAboveOwnValue) {
    Forest f;
    std::map<std::string, double> delta{{"root", 0.0}, {"leaf2", 2.0}, {"inner1", 1.0}, {"leaf3", 3.0},
                                        {"a", 5.0},   {"b", 1.5},     {"c", 5.0}};
    const TreeNode::Attribute by_delta = [&](const TreeNode& node) { return delta.at(node.get_name()); };
    f["root"].add_child(f["inner1"]);
    f["root"].add_child(f["leaf2"]);
    f["inner1"].add_child(f["leaf3"]);
    // Subtrees are sorted first (equal keys keep their order), so inner1's first leaf becomes b.
    f["leaf3"].add_child(f["a"]);
    f["leaf3"].add_child(f["b"]);
    f["leaf3"].add_child(f["c"]);
    f["root"].sort_children(by_delta);
    EXPECT_EQ(names_of(f["root"].children), (std::vector<std::string>{"inner1", "leaf2"}));
    // a and c both have 5.0, so they keep their order after b (1.5).
    EXPECT_EQ(names_of(f["leaf3"].children), (std::vector<std::string>{"b", "a", "c"}));

    // Without the grandchildren, inner1's first leaf is leaf3 (3.0 + 1e-05) and leaf2 wins (2.00002).
    Forest g;
    g["root"].add_child(g["inner1"]);
    g["root"].add_child(g["leaf2"]);
    g["inner1"].add_child(g["leaf3"]);
    g["root"].sort_children(by_delta);
    // Here inner1 loses although its own value of 1.0 is below leaf2's 2.0, because its first
    // leaf's value weighs more than its own.
    EXPECT_EQ(names_of(g["root"].children), (std::vector<std::string>{"leaf2", "inner1"}));
}

TEST(TreeNode, AbridgeHandsChildrenToParents) {
    Forest f;
    f["root"].add_child(f["aux"]);
    f["root"].add_child(f["other"]);
    f["aux"].add_child(f["child1"]);
    f["aux"].add_child(f["child2"]);
    // aux is taken out of root's children, its children are appended after root's remaining ones,
    // and their parent becomes root.
    f["aux"].abridge(f["root"]);
    EXPECT_EQ(names_of(f["root"].children), (std::vector<std::string>{"other", "child1", "child2"}));
    EXPECT_EQ(names_of(f["child1"].parents), (std::vector<std::string>{"root"}));
    // The abridged node keeps its own lists.
    EXPECT_EQ(names_of(f["aux"].children), (std::vector<std::string>{"child1", "child2"}));
    EXPECT_EQ(names_of(f["aux"].parents), (std::vector<std::string>{"root"}));
}

TEST(TreeNode, AbridgeDoesNotHangChildWithAnotherParentUnderRoot) {
    Forest f;
    f["root"].add_child(f["aux"]);
    f["root"].add_child(f["p"]);
    f["aux"].add_child(f["shared"]);
    f["p"].add_child(f["shared"]);
    f["p"].add_child(f["aux"]);
    // shared also has p as a parent, so root gains nothing. p's link to aux is replaced by aux's
    // child, leaving shared twice in p's children and p twice in shared's parents.
    f["aux"].abridge(f["root"]);
    EXPECT_EQ(names_of(f["root"].children), (std::vector<std::string>{"p"}));
    EXPECT_EQ(names_of(f["p"].children), (std::vector<std::string>{"shared", "shared"}));
    EXPECT_EQ(names_of(f["shared"].parents), (std::vector<std::string>{"p", "p"}));
}
