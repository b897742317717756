/*
 * Checks the element wildcard table and the covalent radius table: the order and sizes of the
 * rows, and that the 18 groups split the "*" set without overlap. It also checks how the families
 * nest, that lookups match letter case exactly and return nothing for unknown keys, and that run
 * defaults use these tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/run/run_components.hpp"
#include "core/settings/run_settings.hpp"
#include "core/structures/covalent_radii.hpp"
#include "core/structures/element_wildcards.hpp"

using namespace morphalyst;

namespace {

// An unknown key gives an empty set instead of a null pointer, so the tests can compare sets
// directly.
std::set<std::string> members_of(std::string_view key) {
    const std::set<std::string>* members = find_element_wildcard(key);
    return members != nullptr ? *members : std::set<std::string>{};
}

// std::includes needs both ranges sorted by the same order, and std::set keeps them sorted.
bool includes(const std::set<std::string>& whole, const std::set<std::string>& part) {
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

}  // namespace

// The group counts add up to 9 + 6 + 32 + 9·4 + 5·5 + 6 = 114, the size of "*".
TEST(ElementWildcards, RowsKeepTheirOrderAndSizes) {
    const std::pair<const char*, std::size_t> expected[] = {
        {"*", 114},   {"*Gr1", 9},  {"*Gr2", 6},  {"*Gr3", 32}, {"*Gr4", 4},  {"*Gr5", 4},  {"*Gr6", 4},
        {"*Gr7", 4},  {"*Gr8", 4},  {"*Gr9", 4},  {"*Gr10", 4}, {"*Gr11", 4}, {"*Gr12", 4}, {"*Gr13", 5},
        {"*Gr14", 5}, {"*Gr15", 5}, {"*Gr16", 5}, {"*Gr17", 5}, {"*Gr18", 6}, {"*M", 89},   {"*E", 33},
        {"*X", 9},    {"*Ln", 15},  {"*An", 15},  {"*TM", 36},  {"*RE", 17}};
    ASSERT_EQ(DICT_ELEMENT_WILDCARDS.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(DICT_ELEMENT_WILDCARDS[i].key, expected[i].first);
        // no symbol listed twice
        EXPECT_EQ(members_of(expected[i].first).size(), expected[i].second) << expected[i].first;
        EXPECT_EQ(DICT_ELEMENT_WILDCARDS[i].members.size(), expected[i].second) << expected[i].first;
    }
}

TEST(ElementWildcards, GroupsPartitionEverySymbolAndFamiliesNest) {
    const std::set<std::string> all = members_of("*");
    std::set<std::string> groups;
    std::size_t n_group_members = 0;
    for (int g = 1; g <= 18; ++g) {
        const std::set<std::string> group = members_of("*Gr" + std::to_string(g));
        groups.insert(group.begin(), group.end());
        n_group_members += group.size();
    }
    EXPECT_EQ(groups, all);
    // Since the union equals "*" and the sizes add up to its size, no symbol can appear in two
    // groups.
    EXPECT_EQ(n_group_members, all.size());  // no symbol in two groups

    // Only the union of *M and *E is checked. Their sizes, 89 + 33 = 122 against 114, mean the two
    // share 8 symbols.
    std::set<std::string> metals_and_others = members_of("*M");
    const std::set<std::string> others = members_of("*E");
    metals_and_others.insert(others.begin(), others.end());
    EXPECT_EQ(metals_and_others, all);
    EXPECT_TRUE(includes(members_of("*M"), members_of("*TM")));
    EXPECT_TRUE(includes(members_of("*Gr3"), members_of("*RE")));
    EXPECT_TRUE(includes(members_of("*RE"), members_of("*Ln")));
    EXPECT_TRUE(includes(members_of("*Gr3"), members_of("*An")));
    EXPECT_TRUE(includes(members_of("*E"), members_of("*X")));
    EXPECT_TRUE(members_of("*Gr1").contains("D") && members_of("*E").contains("T"));
    EXPECT_FALSE(all.contains("Aux") || all.contains("Fl"));

    EXPECT_EQ(find_element_wildcard("*m"), nullptr);  // keys compare with their letter case
    EXPECT_EQ(find_element_wildcard("Fe"), nullptr);
    EXPECT_EQ(find_element_wildcard(""), nullptr);
}

// The table has 93 entries, starting with Aux and ending with Hg. Lookups match letter case, so
// "fe" and the absent "Fr" both give no value.
TEST(CovalentRadii, TableOrderValuesAndFallback) {
    ASSERT_EQ(DICT_COVALENT_RADII.size(), 93u);
    EXPECT_EQ(DICT_COVALENT_RADII.front().symbol, "Aux");
    EXPECT_EQ(DICT_COVALENT_RADII[4].symbol, "Li");
    EXPECT_EQ(DICT_COVALENT_RADII.back().symbol, "Hg");
    const std::pair<const char*, double> spot_checks[] = {{"Aux", 0.3}, {"H", 0.45},  {"Cs", 2.45}, {"O", 0.75},
                                                          {"Pm", 2.0},  {"Fe", 1.39}, {"Mn", 1.4},  {"Hg", 1.47}};
    for (const auto& [symbol, radius] : spot_checks) EXPECT_EQ(find_covalent_radius(symbol), radius) << symbol;
    EXPECT_FALSE(find_covalent_radius("Fr").has_value());
    EXPECT_FALSE(find_covalent_radius("fe").has_value());

    const std::set<std::string> all = members_of("*");
    std::set<std::string> seen;
    // Each symbol must appear once, be Aux or a member of "*", and have a positive radius.
    for (const CovalentRadius& entry : DICT_COVALENT_RADII) {
        EXPECT_TRUE(seen.insert(std::string(entry.symbol)).second) << entry.symbol << " twice";
        EXPECT_TRUE(entry.symbol == "Aux" || all.contains(std::string(entry.symbol))) << entry.symbol;
        EXPECT_GT(entry.radius, 0.0);
    }
    const auto list = get_covalent_radii_list();
    ASSERT_EQ(list.size(), DICT_COVALENT_RADII.size());
    // Index 1 holding H shows that the list keeps the table's order.
    EXPECT_EQ(list[1], (std::pair<std::string, double>{"H", 0.45}));
}

TEST(ElementTables, RunDefaultsUseTheTables) {
    EXPECT_EQ(RunSettings{}.dict_atomic_radii, get_covalent_radii_list());
    // Comparing pointers shows that the run components hand out the very set the free lookup
    // returns, not a copy.
    EXPECT_EQ(default_run_components().find_element_wildcard("*Gr8"), find_element_wildcard("*Gr8"));
    EXPECT_EQ(default_run_components().find_element_wildcard("Fe"), nullptr);
}
