/*
 * Checks construct_symmetrees, which hangs each model of a vertex-count index under the parents
 * its relation table names, with one root per count for models that have no relation entry. A
 * parent that comes later in the index is dropped, so the tests need a self-relation to provoke a
 * RelationCycle. The trees are read back through generate_child_nodes and generate_parent_nodes,
 * which list a node followed by its descendants or its ancestor paths. get_node,
 * find_auxiliary_models and strip_chiral_suffix are checked too, on toy tables and on the built-in
 * library.
 */
#include "core/models/general_symmetree.hpp"

#include <gtest/gtest.h>

using namespace morphalyst;

namespace {

// Dereferences every pointer, so the list must hold no null entries; order is kept so listings
// compare exactly.
std::vector<std::string> names_of(const std::vector<const TreeNode*>& nodes) {
    std::vector<std::string> names;
    for (const TreeNode* node : nodes) names.push_back(node->get_name());
    return names;
}

// A one-entry relation map used wherever a relation needs some map; these tests check only the
// shape of the tree.
const RelationMap ANY_MAP{{0}};

}  // namespace

TEST(GeneralSymmetree, HangsModelsUnderParentsOrTheirCountsRoot) {
    NamesByCount index;
    index.insert_or_assign(4, {"a", "b", "c", "d", "e"});
    index.insert_or_assign(5, {"f"});
    ModelRelations relations;
    // Both hands of a name a as parent once their suffix is stripped, so b appears under a twice
    // in the listing below.
    relations.insert_or_assign("b", {{"a[dextro]", {ANY_MAP}}, {"a[laevo]", {ANY_MAP}}});
    relations.insert_or_assign("c", {{"d", {ANY_MAP}}, {"a", {ANY_MAP}}});  // d comes later: dropped
    // d's only parent is not in the index, so d ends up with no parents, and because it has a
    // relation entry it is not placed under the root either.
    relations.insert_or_assign("d", {{"unknown", {ANY_MAP}}});
    relations.insert_or_assign("e", {});  // an empty entry: no parent and not under the root
    const GeneralSymmetree tree = construct_symmetrees(index, relations);

    // One root per vertex count in the index: counts 4 and 5.
    ASSERT_EQ(tree.roots.size(), 2u);
    // The listing starts with the root itself, then a, then a's children: b once per hand of a,
    // and c, whose later parent d was dropped.
    EXPECT_EQ(names_of(tree.roots[0]->generate_child_nodes()),
              (std::vector<std::string>{"root", "a", "b", "b", "c"}));
    EXPECT_EQ(names_of(tree.roots[1]->generate_child_nodes()), (std::vector<std::string>{"root", "f"}));
    EXPECT_TRUE(tree.get_node("d").parents.empty());
    EXPECT_TRUE(tree.get_node("e").parents.empty());
    // Unknown names return a reference to the shared ZERO_TREE_NODE, so the addresses compare
    // equal.
    EXPECT_EQ(&tree.get_node("not a model"), &ZERO_TREE_NODE);
    // x[laevo] loses its hand suffix, while [racemic] is kept as part of the name.
    EXPECT_EQ(strip_chiral_suffix("x[laevo]"), "x");
    EXPECT_EQ(strip_chiral_suffix("x[racemic]"), "x[racemic]");
}

TEST(GeneralSymmetree, RelationCycleFails) {
    NamesByCount index;
    index.insert_or_assign(3, {"a", "b"});
    ModelRelations relations;
    relations.insert_or_assign("a", {{"b", {ANY_MAP}}});
    relations.insert_or_assign("b", {{"a", {ANY_MAP}}});
    // a's relation to b is dropped (b comes later), so no cycle forms from the index order.
    EXPECT_NO_THROW(construct_symmetrees(index, relations));
    // A model naming itself as parent is not dropped by the order rule, so this relation alone
    // forms the cycle.
    relations.insert_or_assign("a", {{"a", {ANY_MAP}}});
    EXPECT_THROW(construct_symmetrees(index, relations), RelationCycle);
}

TEST(GeneralSymmetree, BuiltInLibrary) {
    const ModelTables& tables = builtin_model_tables();
    const GeneralSymmetree tree = construct_symmetrees(tables.dict_model_names_by_cn, tables.dict_model_relations);
    // The node comes first, then each ancestor path ending in root: 4mm sits under johnson and
    // under equidistant, each of which is under a root.
    EXPECT_EQ(names_of(tree.get_node("tetragonal_pyramid[4mm]").generate_parent_nodes()),
              (std::vector<std::string>{"tetragonal_pyramid[4mm]", "tetragonal_pyramid[johnson]", "root",
                                        "tetragonal_pyramid[equidistant]", "root"}));
    // The antiprism pulls in octahedron and hexagon as auxiliary models; once both are requested
    // as well, none are left.
    EXPECT_EQ(find_auxiliary_models(tree, {"trigonal_antiprism[-3m]"}),
              (std::vector<std::string>{"octahedron[platonic]", "hexagon[regular]"}));
    // The dynamic model's only path goes through 4mm, so 4mm's whole parent listing follows it.
    EXPECT_EQ(names_of(tree.get_node("rhombic_pyramid[dynamic]").generate_parent_nodes()),
              (std::vector<std::string>{"rhombic_pyramid[dynamic]", "tetragonal_pyramid[4mm]",
                                        "tetragonal_pyramid[johnson]", "root", "tetragonal_pyramid[equidistant]",
                                        "root"}));
    EXPECT_TRUE(tree.get_node("berry_pseudorotation[dynamic]").parents.empty());
    EXPECT_TRUE(find_auxiliary_models(tree, {"trigonal_antiprism[-3m]", "octahedron[platonic]", "hexagon[regular]"})
                    .empty());
}

TEST(GeneralSymmetree, BothHandsOfAChiralParentLinkTheChildTwice) {
    const ModelTables& tables = builtin_model_tables();
    // Skips rather than fails while the library lacks the child model.
    if (!tables.dict_model_relations.contains("twisted_rhombicuboctahedron[432]")) {
        GTEST_SKIP() << "twisted_rhombicuboctahedron[432] is not in the library yet";
    }
    const GeneralSymmetree tree = construct_symmetrees(tables.dict_model_names_by_cn, tables.dict_model_relations);
    // snub_cube is chiral, so the child is linked once under each hand and shows up twice among
    // its descendants.
    const auto below_snub = names_of(tree.get_node("snub_cube[archimedean]").generate_child_nodes());
    EXPECT_EQ(std::count(below_snub.begin(), below_snub.end(), "twisted_rhombicuboctahedron[432]"), 2);
}
