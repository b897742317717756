/*
 * Runs get_filtered_atom_data over a fixed set of eight records. One label appears twice, and one
 * element, Ow, lies outside the element tables. Each case gives and/or/not lists and the expected
 * set of distinct labels. Together they show that an absent list and an empty list both impose
 * nothing, that "and" entries must all match, that "not" removes atoms "and" admitted, and that
 * letter case counts for both symbols and wildcard keys.
 */
#include "core/structures/atom_criteria_filter.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace morphalyst;

namespace {

using Names = std::unordered_set<std::string>;
using Texts = std::vector<std::string>;

// A small iron-cobalt oxide nitride; Fe1 appears twice, as symmetry copies do.
const std::vector<RawAtomRecord> RECORDS = {
    {"Fe1", "Fe", {0, 0, 0}},  {"Fe2", "Fe", {0.5, 0, 0}}, {"Co1", "Co", {0, 0.5, 0}}, {"O1", "O", {0.25, 0, 0}},
    {"O2", "O", {0, 0.25, 0}}, {"N1", "N", {0, 0, 0.25}},  {"Fe1", "Fe", {0.5, 0.5, 0.5}}, {"Ow", "Ow", {0, 0, 0.5}},
};

// The arguments are in and, or, not order. Passing {} gives nullopt, while Texts{} gives an empty
// list, and the cases check that both leave the selection unrestricted.
CriteriaRecord criteria(std::optional<Texts> and_criteria, std::optional<Texts> or_criteria,
                        std::optional<Texts> not_criteria) {
    return {std::move(and_criteria), std::move(or_criteria), std::move(not_criteria)};
}

}  // namespace

TEST(AtomCriteriaFilter, SelectsNamesByAndOrNot) {
    struct Case {
        const char* what;
        CriteriaRecord criteria;
        Names expected;
    };
    const Names everyone = {"Fe1", "Fe2", "Co1", "O1", "O2", "N1", "Ow"};
    // From these cases, *X excludes O and N but keeps Fe, Co and Ow, and "*" with "*E" excluded
    // leaves only the Fe and Co atoms.
    const Case cases[] = {
        {"metals but Fe1", criteria({}, Texts{"*M"}, Texts{"Fe1"}), {"Fe2", "Co1"}},
        {"and Fe with or Fe, O", criteria(Texts{"Fe"}, Texts{"Fe", "O"}, {}), {"Fe1", "Fe2"}},
        {"only not", criteria({}, {}, Texts{"*X"}), {"Fe1", "Fe2", "Co1", "Ow"}},
        {"empty record", criteria({}, {}, {}), everyone},
        {"empty lists", criteria(Texts{}, Texts{}, Texts{}), everyone},
        {"letter case counts", criteria({}, Texts{"fe"}, {}), {}},
        {"wildcard key case counts", criteria({}, Texts{"*m"}, {}), {}},
        {"names and elements mix", criteria({}, Texts{"O1", "N", "Co"}, {}), {"O1", "N1", "Co1"}},
        {"two and criteria must both match", criteria(Texts{"*TM", "Fe2"}, {}, {}), {"Fe2"}},
        {"and criteria that cannot both match", criteria(Texts{"Fe", "O"}, {}, {}), {}},
        {"not beats and", criteria(Texts{"O"}, {}, Texts{"O2"}), {"O1"}},
        {"an element outside the tables matches itself", criteria({}, Texts{"Ow"}, {}), {"Ow"}},
        {"wildcard over every symbol", criteria({}, Texts{"*"}, Texts{"*E"}), {"Fe1", "Fe2", "Co1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(get_filtered_atom_data(RECORDS, c.criteria), c.expected) << c.what;
}

TEST(AtomCriteriaFilter, NoRecordsSelectNothing) {
    // Without records, the result is empty even though no criterion restricts it.
    EXPECT_TRUE(get_filtered_atom_data({}, criteria({}, {}, {})).empty());
}
