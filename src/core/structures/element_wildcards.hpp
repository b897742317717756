#pragma once
// The element wildcards that atom criteria and the radii editor accept ("*M" for metals,
// "*Gr1" for group 1, "*" for every symbol). The table keeps the order of its rows, which
// the main window follows when it spreads a wildcard's radius over its elements.

#include <array>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace morphalyst {

struct ElementWildcard {
    std::string_view key;
    std::span<const std::string_view> members;  // in periodic order; membership is what counts
};

extern const std::array<ElementWildcard, 26> DICT_ELEMENT_WILDCARDS;

// The members of the wildcard with this exact key, or nullptr when the text is no key.
const std::set<std::string>* find_element_wildcard(std::string_view key);

}  // namespace morphalyst
