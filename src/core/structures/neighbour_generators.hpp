#pragma once
// Generators over neighbouring items of one sequence: cyclic or open pairs and triples, and
// all unordered pairs. They read the sequence by index and never copy it; see
// generator_visits.hpp for the visitor convention.

#include <cstddef>
#include <iterator>
#include <ranges>

#include "core/structures/generator_visits.hpp"

namespace morphalyst {

// For i from headstart to n-1: (s[i-1], s[i]), where s[-1] is the last item. Headstart 0
// gives the n cyclic pairs starting with (last, first), 1 the n-1 open pairs, 2 the pairs
// of a fan from the first item.
template <std::ranges::random_access_range Sequence, class Visitor>
bool iterate_pairwise(const Sequence& s, std::size_t headstart, Visitor visitor) {
    const auto items = std::ranges::begin(s);
    const std::size_t n = static_cast<std::size_t>(std::ranges::distance(s));
    for (std::size_t i = headstart; i < n; ++i) {
        const std::size_t previous = i == 0 ? n - 1 : i - 1;
        if (!detail::visit_item(visitor, items[previous], items[i])) return false;
    }
    return true;
}

// For i from headstart to n-1: (s[i-2], s[i-1], s[i]) with the same wrap-around; headstart
// 0 gives the n cyclic triples starting with (s[n-2], s[n-1], s[0]).
template <std::ranges::random_access_range Sequence, class Visitor>
bool iterate_tripletwise(const Sequence& s, std::size_t headstart, Visitor visitor) {
    const auto items = std::ranges::begin(s);
    const std::size_t n = static_cast<std::size_t>(std::ranges::distance(s));
    for (std::size_t i = headstart; i < n; ++i) {
        const std::size_t before_previous = (i + 2 * n - 2) % n;
        const std::size_t previous = (i + n - 1) % n;
        if (!detail::visit_item(visitor, items[before_previous], items[previous], items[i])) return false;
    }
    return true;
}

// All unordered pairs (s[i], s[j]) with i < j, i outer and j inner.
template <std::ranges::random_access_range Sequence, class Visitor>
bool iterate_dyads(const Sequence& s, Visitor visitor) {
    const auto items = std::ranges::begin(s);
    const std::size_t n = static_cast<std::size_t>(std::ranges::distance(s));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (!detail::visit_item(visitor, items[i], items[j])) return false;
        }
    }
    return true;
}

}  // namespace morphalyst
