/*
 * Builds a composition string by counting each element, writing each count after its name when it
 * is not 1, and sorting the resulting pieces.
 */
#include "core/fitting/composition.hpp"

#include <algorithm>
#include <utility>

namespace morphalyst {

std::string get_composition(std::span<const std::string> elements) {
    // Uses a linear search over the counts found so far, and keeps them in order of first
    // appearance until the final sort.
    std::vector<std::pair<std::string, int>> counts;  // order of first appearance
    for (const std::string& element : elements) {
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == element; });
        if (it == counts.end()) {
            counts.emplace_back(element, 1);
        } else {
            ++it->second;
        }
    }
    std::vector<std::string> pieces;
    pieces.reserve(counts.size());
    for (auto& [element, count] : counts) {
        std::string piece = element;
        // A "/" in an element name is written as ","; this happens before sorting, so the sort
        // sees the replaced text.
        std::replace(piece.begin(), piece.end(), '/', ',');
        if (count != 1) piece += std::to_string(count);
        pieces.push_back(std::move(piece));
    }
    // Sorts whole pieces as strings, so for C, Cl and H2 the result is CClH2; an empty input gives
    // an empty string.
    std::stable_sort(pieces.begin(), pieces.end());
    std::string text;
    for (const std::string& piece : pieces) text += piece;
    return text;
}

}  // namespace morphalyst
