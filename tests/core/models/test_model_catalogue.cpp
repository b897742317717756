/*
 * Exercises ModelCatalogue, which holds the library tables together with custom models, ignored
 * names, custom relation tuples and a sorted keyword list, and keeps them consistent as models are
 * added, removed or renamed. translate_point_group_notation renames every model whose bracket
 * holds a point group symbol, along with the tables, sets, synonyms, relations and comment text
 * that refer to it. Translating back must restore every table exactly. integrate_custom_model and
 * remove_custom_model place a model in the vertex-count index or drop it, and both refresh the
 * keywords. get_integrated_symmetry_relations merges the custom tuples into a copy of the relation
 * table.
 */
#include "core/models/model_catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/models/point_group_notation.hpp"

namespace morphalyst {
namespace {

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Returns list.size() when the item is absent, so a missing name never matches a real index.
std::ptrdiff_t position(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) - list.begin();
}

// Builds a minimal custom record: one belt holding all n_vertices vertices, zero initial height
// and the single width parameter w1, plus a plain synonym and one carrying the point group in
// brackets, so renaming also reaches synonyms.
ModelRecord custom_model(const std::string& name, int n_vertices, int n_variables, std::set<std::string> tags = {},
                         const std::string& point_group = "?") {
    ModelRecord record;
    record.name = name;
    record.info.tags = std::move(tags);
    record.info.point_group = point_group;
    record.info.axis = "1";
    record.info.n_vertices = n_vertices;
    record.info.n_variables = n_variables;
    record.belts = {BeltRecord{{"n", n_vertices}, {"h_init", 0.0}, {"w", "w1"}}};
    record.synonyms = {"my_synonym", "my_shape[" + point_group + "]"};
    return record;
}

// Compares every table and every catalogue-owned set, so a round trip that loses or alters
// anything fails.
void expect_same_tables(const ModelCatalogue& a, const ModelCatalogue& b) {
    EXPECT_TRUE(a.tables.dict_model_names_by_cn == b.tables.dict_model_names_by_cn);
    EXPECT_TRUE(a.tables.dict_model_blueprints == b.tables.dict_model_blueprints);
    EXPECT_TRUE(a.tables.dict_model_bits_n_bobs == b.tables.dict_model_bits_n_bobs);
    EXPECT_TRUE(a.tables.dict_model_relations == b.tables.dict_model_relations);
    EXPECT_TRUE(a.tables.dict_model_synonyms == b.tables.dict_model_synonyms);
    EXPECT_TRUE(a.tables.dict_model_comments == b.tables.dict_model_comments);
    EXPECT_EQ(a.set_custom_model_names, b.set_custom_model_names);
    EXPECT_EQ(a.set_ignored_model_names, b.set_ignored_model_names);
    EXPECT_EQ(a.custom_relation_tuples, b.custom_relation_tuples);
    EXPECT_EQ(a.model_keywords, b.model_keywords);
}

TEST(CataloguePointGroups, EveryModelNameSurvivesTheRoundTripThroughSchoenflies) {
    ModelCatalogue catalogue;
    // Custom models and relations whose names hold symbols outside the brackets too.
    catalogue.integrate_custom_model(custom_model("C1_thing[1]", 4, 1, {"#mine"}, "1"));
    catalogue.integrate_custom_model(custom_model("m_shape[m]", 5, 2, {}, "m"));
    catalogue.custom_relation_tuples.push_back({"square[regular]", "m_shape[m]", {{0, 1, 2, 3}}});
    // Ignored names are renamed too, a library one and a custom one.
    catalogue.set_ignored_model_names = {"trigonal_prism[-6m2]", "C1_thing[1]"};
    // A full copy taken before translating, used both to look up old names and to compare after
    // translating back.
    const ModelCatalogue original = catalogue;

    catalogue.translate_point_group_notation("sch");
    EXPECT_EQ(catalogue.point_group_notation, "sch");
    EXPECT_EQ(catalogue.tables.dict_model_bits_n_bobs.size(), original.tables.dict_model_bits_n_bobs.size());
    std::size_t renamed = 0;
    const auto& to_sch = point_group_symbol_map("sch");
    for (const auto& [name, info] : original.tables.dict_model_bits_n_bobs) {
        const auto symbol = to_sch.find(info.point_group);
        // Every old point group must be in the map, or the expected new name could not be formed.
        ASSERT_NE(symbol, to_sch.end()) << name << " has point group " << info.point_group;
        // renamed counts only names that changed; models whose bracket is not their point group,
        // such as triangle[regular], keep their name.
        const std::string new_name = rename_point_group(name, info.point_group, symbol->second);
        ASSERT_TRUE(catalogue.tables.dict_model_bits_n_bobs.contains(new_name)) << name;
        EXPECT_EQ(catalogue.tables.dict_model_bits_n_bobs.at(new_name).point_group, symbol->second);
        EXPECT_TRUE(catalogue.tables.dict_model_blueprints.contains(new_name)) << name;
        renamed += new_name != name;
    }
    // More than a hundred library names carry a point group symbol, so a translation that did
    // nothing would fail here.
    EXPECT_GT(renamed, 100u);
    EXPECT_TRUE(catalogue.tables.dict_model_bits_n_bobs.contains("trigonal_prism[D3h]"));
    EXPECT_TRUE(contains(catalogue.model_keywords, "trigonal_prism[D3h]"));
    EXPECT_FALSE(contains(catalogue.model_keywords, "trigonal_prism[-6m2]"));
    // Keywords hold the escaped symbol in place of the {inf} placeholder, also after translation.
    EXPECT_TRUE(contains(catalogue.model_keywords, "linear_molecule[D\xE2\x88\x9Eh]"));
    // The point-group synonym follows the new notation, while the unrelated synonym is kept as it
    // was.
    EXPECT_TRUE(contains(catalogue.tables.dict_model_synonyms.at("triangle[regular]"), "triangle[D3h]"));
    EXPECT_TRUE(contains(catalogue.tables.dict_model_synonyms.at("triangle[regular]"), "planar_triangle[regular]"));
    EXPECT_TRUE(catalogue.tables.dict_model_relations.contains("twisted_rhombicuboctahedron[O]"));
    EXPECT_TRUE(catalogue.set_custom_model_names.contains("C1_thing[C1]"));
    EXPECT_TRUE(catalogue.set_ignored_model_names.contains("trigonal_prism[D3h]"));
    EXPECT_EQ(catalogue.custom_relation_tuples[0].child, "m_shape[Cs]");
    // The index follows (it also lists names the library does not define yet).
    for (const auto& [count, names] : catalogue.tables.dict_model_names_by_cn) {
        for (const std::string& name : names) {
            EXPECT_TRUE(catalogue.tables.dict_model_bits_n_bobs.contains(name) ||
                        !original.tables.dict_model_bits_n_bobs.contains(name))
                << name;
        }
    }

    // Translating back to hm must restore every table and set exactly.
    catalogue.translate_point_group_notation("hm");
    expect_same_tables(catalogue, original);
}

TEST(CataloguePointGroups, SymbolsInvertAndCommentsFollowTheNotation) {
    std::set<std::string_view> schoenflies;
    for (const auto& [hm, sch] : DICT_POINT_GROUP_TO_SCH) schoenflies.insert(sch);
    // Distinct Schoenflies symbols mean the map can be inverted without two entries colliding.
    EXPECT_EQ(schoenflies.size(), DICT_POINT_GROUP_TO_SCH.size());
    // The hm map is that inverse, for example sending S2 back to -4.
    EXPECT_EQ(point_group_symbol_map("hm").at("S2"), "-4");
    // An unknown notation name throws instead of yielding a map.
    EXPECT_THROW(point_group_symbol_map("xyz"), std::invalid_argument);

    ModelCatalogue catalogue;
    // Comment text names axes by their symbol, and translation rewrites that symbol along with the
    // point group.
    EXPECT_NE(catalogue.get_model_comment("disphenoid[-42m]").find("along a -4 axis"), std::string::npos);
    catalogue.translate_point_group_notation("sch");
    const std::string line = catalogue.get_model_comment("disphenoid[D2d]");
    EXPECT_NE(line.find("stretched or compressed along a S2 axis"), std::string::npos) << line;
    EXPECT_NE(line.find("point group: D2d"), std::string::npos) << line;
    // A model that does not exist yields an empty line, not an error.
    EXPECT_EQ(catalogue.get_model_comment("no_such_model[x]"), "");
}

TEST(CatalogueModels, TheInformationLineListsTagsSynonymsParentsAndComment) {
    ModelCatalogue catalogue;
    const std::string line = catalogue.get_model_comment("tetragonal_bipyramid[4/mmm]");
    // rfind from position 0 can only match at the very start, so this checks that the line begins
    // with the tags.
    EXPECT_EQ(line.rfind("tags: #", 0), 0u) << line;
    // The remaining parts are each introduced by " | ".
    EXPECT_NE(line.find(" | synonyms: square_bipyramid[4/mmm]"), std::string::npos) << line;
    EXPECT_NE(line.find(" | parent models: octahedron[platonic]"), std::string::npos) << line;
    EXPECT_NE(line.find(" | point group: 4/mmm"), std::string::npos) << line;
    EXPECT_NE(line.find(" | comment: "), std::string::npos) << line;
    // Empty comments and absent synonyms leave their parts out.
    const std::string square = catalogue.get_model_comment("square[regular]");
    EXPECT_EQ(square.find("comment:"), std::string::npos) << square;
}

TEST(CatalogueModels, CustomModelsTakeTheirPlaceByDegreesOfFreedom) {
    ModelCatalogue catalogue;
    // Copied before any insertion, so positions in it refer to the library order.
    const std::vector<std::string> sevens = catalogue.tables.dict_model_names_by_cn.at(7);
    // The first custom model has two variables, so it should land just before the first
    // seven-vertex model with more than two.
    const auto first_with_more = std::find_if(sevens.begin(), sevens.end(), [&](const std::string& name) {
        return catalogue.tables.dict_model_bits_n_bobs.at(name).n_variables > 2;
    });
    ASSERT_NE(first_with_more, sevens.end());
    int notified = 0;
    // The listener counts calls; one integrate call must notify exactly once.
    catalogue.add_models_changed_listener([&] { ++notified; });

    catalogue.integrate_custom_model(custom_model("my_seven[x]", 7, 2, {"#homemade"}));
    const auto& list = catalogue.tables.dict_model_names_by_cn.at(7);
    // Same position as in the untouched copy: the custom model took first_with_more's slot and
    // pushed it one place along.
    EXPECT_EQ(position(list, "my_seven[x]"), first_with_more - sevens.begin());
    EXPECT_EQ(notified, 1);
    // Tags, the model name and its synonyms all become keywords.
    EXPECT_TRUE(contains(catalogue.model_keywords, "#homemade"));
    EXPECT_TRUE(contains(catalogue.model_keywords, "my_seven[x]"));
    EXPECT_TRUE(contains(catalogue.model_keywords, "my_synonym"));

    // A count the library lacks opens a new list at the end.
    catalogue.integrate_custom_model(custom_model("my_big[x]", 99, 1));
    // entries() keeps insertion order, so the new count 99 comes last.
    EXPECT_EQ(catalogue.tables.dict_model_names_by_cn.entries().back().first, 99);

    // Replacing a model keeps its place; a changed vertex count moves it to its new list.
    catalogue.integrate_custom_model(custom_model("my_seven[x]", 7, 9, {"#homemade"}));
    EXPECT_EQ(position(catalogue.tables.dict_model_names_by_cn.at(7), "my_seven[x]"), first_with_more - sevens.begin());
    catalogue.integrate_custom_model(custom_model("my_seven[x]", 8, 2, {"#homemade"}));
    EXPECT_FALSE(contains(catalogue.tables.dict_model_names_by_cn.at(7), "my_seven[x]"));
    EXPECT_TRUE(contains(catalogue.tables.dict_model_names_by_cn.at(8), "my_seven[x]"));

    // A custom model cannot take a built-in model's name.
    EXPECT_THROW(catalogue.integrate_custom_model(custom_model("octahedron[platonic]", 6, 1)), std::invalid_argument);
}

TEST(CatalogueModels, RemovingCustomModelsTakesTheirOwnTagsAndRelations) {
    ModelCatalogue catalogue;
    catalogue.integrate_custom_model(custom_model("first[x]", 7, 2, {"#homemade", "#shared", "#prism"}));
    catalogue.integrate_custom_model(custom_model("second[x]", 99, 2, {"#shared"}));
    // Three relations: first[x] as parent, first[x] as a hand-suffixed child, and one between
    // library models that must survive.
    catalogue.custom_relation_tuples = {{"first[x]", "second[x]", {{0}}}, {"square[regular]", "first[x][dextro]", {{0}}},
                                        {"square[regular]", "cube[platonic]", {{0}}}};

    EXPECT_TRUE(catalogue.remove_custom_model("first[x]"));
    // A second removal returns false, and so does an attempt on a library model.
    EXPECT_FALSE(catalogue.remove_custom_model("first[x]"));
    EXPECT_FALSE(catalogue.remove_custom_model("octahedron[platonic]"));
    // #homemade belonged only to first[x] and leaves the keywords; #shared is still carried by
    // second[x].
    EXPECT_FALSE(contains(catalogue.model_keywords, "#homemade"));
    EXPECT_FALSE(contains(catalogue.model_keywords, "first[x]"));
    EXPECT_TRUE(contains(catalogue.model_keywords, "#shared"));
    // #prism remains a keyword after first[x], its only custom holder, is removed.
    EXPECT_TRUE(contains(catalogue.model_keywords, "#prism"));
    EXPECT_FALSE(catalogue.tables.dict_model_comments.contains("first[x]"));
    // Both relations naming first[x], including its [dextro] form, are removed.
    ASSERT_EQ(catalogue.custom_relation_tuples.size(), 1u);
    EXPECT_EQ(catalogue.custom_relation_tuples[0].child, "cube[platonic]");

    EXPECT_TRUE(catalogue.remove_custom_model("second[x]"));
    // With its last custom holder gone, #shared drops from the keywords.
    EXPECT_FALSE(contains(catalogue.model_keywords, "#shared"));
    // An emptied list stays.
    ASSERT_TRUE(catalogue.tables.dict_model_names_by_cn.contains(99));
    EXPECT_TRUE(catalogue.tables.dict_model_names_by_cn.at(99).empty());
}

TEST(CatalogueModels, KeywordsAreSortedByCharacterCodeAndShowInfinity) {
    const ModelCatalogue catalogue;
    // Default string comparison, so the order is by byte value.
    EXPECT_TRUE(std::is_sorted(catalogue.model_keywords.begin(), catalogue.model_keywords.end()));
    EXPECT_TRUE(contains(catalogue.model_keywords, "linear_molecule[\xE2\x88\x9E/m]"));
    EXPECT_TRUE(contains(catalogue.model_keywords, "\xE2\x88\x9E/m"));
    EXPECT_TRUE(contains(catalogue.model_keywords, "#platonic"));
    EXPECT_TRUE(contains(catalogue.model_keywords, "m-3m"));
    EXPECT_TRUE(contains(catalogue.model_keywords, "buckyball[archimedean]"));
    // No keyword keeps the raw {inf} placeholder.
    for (const std::string& keyword : catalogue.model_keywords) EXPECT_EQ(keyword.find("{inf}"), std::string::npos);
}

TEST(CatalogueModels, CustomRelationsMergeIntoTheRelationTable) {
    ModelCatalogue catalogue;
    const auto& builtin = catalogue.tables.dict_model_relations.at("tetragonal_bipyramid[4/mmm]");
    // Takes the bipyramid's first library parent and its map count, so the merge can be measured
    // against them.
    const std::string parent = builtin.entries().front().first;
    const std::size_t maps = builtin.entries().front().second.size();
    // Adds an extra map for an existing parent, a new parent for an existing child, and a child
    // the library does not have.
    catalogue.custom_relation_tuples = {{parent, "tetragonal_bipyramid[4/mmm]", {{5}, {0, 1, 2, 3}, {4}}},
                                        {"square[regular]", "tetragonal_bipyramid[4/mmm]", {{0, 1, 2, 3}}},
                                        {"square[regular]", "my_child[x]", {{0, 1, 2, 3}}}};
    const ModelRelations merged = catalogue.get_integrated_symmetry_relations();
    const auto& parents = merged.at("tetragonal_bipyramid[4/mmm]");
    // Maps for an existing parent are appended to its list, not replaced.
    EXPECT_EQ(parents.at(parent).size(), maps + 1);
    // A new parent comes after the library parents.
    EXPECT_EQ(parents.entries().back().first, "square[regular]");
    // A child unknown to the library gets its own entry.
    EXPECT_EQ(merged.at("my_child[x]").at("square[regular]").size(), 1u);
    // The merge works on a copy; the catalogue's own relation table keeps its original map count.
    EXPECT_EQ(catalogue.tables.dict_model_relations.at("tetragonal_bipyramid[4/mmm]").at(parent).size(), maps);
}

}  // namespace
}  // namespace morphalyst
