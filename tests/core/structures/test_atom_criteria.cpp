/*
 * Checks get_filtered_atom_data on six records and the size of the element wildcard table. The
 * result is a set of labels, so the second Fe1 record adds nothing. The cases combine "and", "or"
 * and "not" lists of labels, element symbols and star wildcards, with case-sensitive matching.
 */
#include "core/structures/atom_criteria.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace morphalyst;

TEST(AtomCriteria, SelectionByNamesElementsAndWildcards) {
    const std::vector<RawAtomRecord> records = {
        {"Fe1", "Fe", {}, 0.0}, {"Fe2", "Fe", {}, 0.0}, {"Ni1", "Ni", {}, 0.0},
        {"O1", "O", {}, 0.0},   {"Na1", "Na", {}, 0.0}, {"Fe1", "Fe", {}, 0.0},
    };
    using Names = std::unordered_set<std::string>;
    using Texts = std::vector<std::string>;
    struct Case {
        CriteriaRecord criteria;
        Names names;
    };
    // These cases show what the wildcards cover. *M includes Fe, Ni and Na. *Gr1 excludes Na and
    // *Gr16 adds O. *TM keeps Fe and Ni but not Na. The lowercase "fe" matches nothing.
    const std::vector<Case> cases = {
        {{}, {"Fe1", "Fe2", "Ni1", "O1", "Na1"}},
        {{std::nullopt, Texts{"*M"}, Texts{"Fe1"}}, {"Fe2", "Ni1", "Na1"}},
        // Every "and" criterion must match the atom itself.
        {{Texts{"Fe"}, Texts{"Fe", "O"}, std::nullopt}, {"Fe1", "Fe2"}},
        {{std::nullopt, std::nullopt, Texts{"O", "*Gr1"}}, {"Fe1", "Fe2", "Ni1"}},
        {{std::nullopt, Texts{"fe"}, std::nullopt}, {}},
        {{std::nullopt, Texts{"Ni1", "*Gr16"}, std::nullopt}, {"Ni1", "O1"}},
        {{Texts{"*TM"}, Texts{"Na"}, std::nullopt}, {"Fe1", "Fe2", "Ni1"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The index is streamed so that a failure names its case.
        EXPECT_EQ(get_filtered_atom_data(records, cases[i].criteria), cases[i].names) << i;
    }
    // The first wildcard maps to 114 symbols, and the table holds 26 wildcards.
    EXPECT_EQ(DICT_ELEMENT_WILDCARDS().front().second.size(), 114u);
    EXPECT_EQ(DICT_ELEMENT_WILDCARDS().size(), 26u);
}
