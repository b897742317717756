#pragma once
// Cartesian products and k-element combinations, walked lazily in fixed orders that the
// callers rely on (cell translations, neighbourhood boxes, ring and vertex candidates).
// See generator_visits.hpp for the visitor convention.

#include <cstddef>
#include <iterator>
#include <ranges>
#include <tuple>
#include <utility>

#include "core/structures/generator_visits.hpp"
#include "core/structures/index_selection.hpp"

namespace morphalyst {

// The Cartesian product sx x sy x sz as visitor(x, y, z), x outermost, z innermost.
template <std::ranges::forward_range SequenceX, std::ranges::forward_range SequenceY,
          std::ranges::forward_range SequenceZ, class Visitor>
bool iterate_cuboidal_combinations(const SequenceX& sx, const SequenceY& sy, const SequenceZ& sz, Visitor visitor) {
    for (const auto& x : sx) {
        for (const auto& y : sy) {
            for (const auto& z : sz) {
                if (!detail::visit_item(visitor, x, y, z)) return false;
            }
        }
    }
    return true;
}

// All ordered triples of s x s x s as visitor(x, y, z), x outermost, z innermost.
template <std::ranges::forward_range Sequence, class Visitor>
bool iterate_cubic_combinations(const Sequence& s, Visitor visitor) {
    return iterate_cuboidal_combinations(s, s, s, std::move(visitor));
}

// The Cartesian product of a run-time list of m sequences (a random-access range of
// random-access ranges) with the FIRST position varying fastest, like an odometer whose
// least significant digit is the first sequence. The visitor receives an IndexSelection
// whose item i comes from sequence i. Nothing is visited when any sequence is empty, nor
// when the list itself is empty.
template <std::ranges::random_access_range Sequences, class Visitor>
    requires std::ranges::random_access_range<std::ranges::range_value_t<Sequences>>
bool iterate_variable_combinations(const Sequences& sequences, Visitor visitor) {
    const auto lists = std::ranges::begin(sequences);
    const std::size_t m = static_cast<std::size_t>(std::ranges::distance(sequences));
    if (m == 0) return true;
    for (std::size_t i = 0; i < m; ++i) {
        if (std::ranges::empty(lists[i])) return true;
    }
    detail::IndexBuffer buffer(m);
    const auto digits = buffer.span();
    const auto accessor = [lists](std::size_t position, std::size_t index) -> decltype(auto) {
        return std::ranges::begin(lists[position])[index];
    };
    const IndexSelection<decltype(accessor)> selection(accessor, digits);
    while (true) {
        if (!detail::visit_item(visitor, selection)) return false;
        std::size_t position = 0;
        while (position < m && ++digits[position] == static_cast<std::size_t>(std::ranges::size(lists[position]))) {
            digits[position] = 0;
            ++position;
        }
        if (position == m) return true;
    }
}

namespace detail {
template <std::size_t Position, class Tuple, class Visitor, class... Chosen>
bool walk_fixed_product(const Tuple& sequences, Visitor& visitor, Chosen&&... chosen) {
    if constexpr (Position == 0) {
        return visit_item(visitor, std::forward<Chosen>(chosen)...);
    } else {
        for (const auto& item : std::get<Position - 1>(sequences)) {
            if (!walk_fixed_product<Position - 1>(sequences, visitor, item, std::forward<Chosen>(chosen)...)) {
                return false;
            }
        }
        return true;
    }
}
}  // namespace detail

// The same order for a fixed number of sequences of any types, passed as a tuple
// (std::tie(s1, s2, ...)); the visitor receives one argument per sequence, in order.
template <class... Sequences, class Visitor>
bool iterate_variable_combinations(const std::tuple<Sequences...>& sequences, Visitor visitor) {
    static_assert(sizeof...(Sequences) >= 1, "a product needs at least one sequence");
    return detail::walk_fixed_product<sizeof...(Sequences)>(sequences, visitor);
}

// All k-element combinations of s by index in co-lexicographic order (by the largest index,
// then the next largest, ...): for n = 4, k = 2 the indices (0,1), (0,2), (1,2), (0,3),
// (1,3), (2,3). The visitor receives an IndexSelection of the items at those indices, in
// ascending index order. Nothing is visited when k > n or k = 0.
template <std::ranges::random_access_range Sequence, class Visitor>
bool iterate_n_choose_k(const Sequence& s, std::size_t k, Visitor visitor) {
    const auto items = std::ranges::begin(s);
    const std::size_t n = static_cast<std::size_t>(std::ranges::distance(s));
    if (k == 0 || k > n) return true;
    detail::IndexBuffer buffer(k);
    const auto chosen = buffer.span();
    for (std::size_t i = 0; i < k; ++i) chosen[i] = i;
    const auto accessor = [items](std::size_t, std::size_t index) -> decltype(auto) { return items[index]; };
    const IndexSelection<decltype(accessor)> selection(accessor, chosen);
    while (true) {
        if (!detail::visit_item(visitor, selection)) return false;
        // Advance the lowest index that can move up without meeting the next one; the
        // indices below it restart from 0, 1, 2, ...
        std::size_t j = 0;
        while (j + 1 < k && chosen[j] + 1 == chosen[j + 1]) ++j;
        if (chosen[j] + 1 == (j + 1 < k ? chosen[j + 1] : n)) return true;
        ++chosen[j];
        for (std::size_t i = 0; i < j; ++i) chosen[i] = i;
    }
}

}  // namespace morphalyst
