#pragma once
// How a finite group of atoms (a molecule, a cluster, a ligand shell) lies relative to the
// unit cell: the cell translations it touches, the shift that moves it into the cell, and the
// cell axes along which it repeats itself without end. Written for any range of items that
// carry a fractional vector and a name; by default read as item.vec_fract and item.name
// (also through pointers), or pass projections such as &Atom::vec_fract.

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// The consecutive cell translations used along one axis, lowest to highest; a range of int.
struct TranslationTuple {
    int first = 0;
    int last = 0;  // inclusive

    constexpr std::size_t size() const { return static_cast<std::size_t>(last - first) + 1; }
    constexpr int operator[](std::size_t i) const { return first + static_cast<int>(i); }
    // A plain counting iterator (not std::ranges::iota_view, which clang 14 cannot compile with
    // GCC 12's standard library, and the fuzz build uses clang).
    struct Iterator {
        using iterator_concept = std::forward_iterator_tag;
        using value_type = int;
        using difference_type = std::ptrdiff_t;
        int value = 0;
        constexpr int operator*() const { return value; }
        constexpr Iterator& operator++() {
            ++value;
            return *this;
        }
        constexpr Iterator operator++(int) { return {value++}; }
        constexpr bool operator==(const Iterator&) const = default;
    };
    constexpr Iterator begin() const { return {first}; }
    constexpr Iterator end() const { return {last + 1}; }
    constexpr bool is_home_only() const { return first == 0 && last == 0; }
    constexpr bool operator==(const TranslationTuple&) const = default;
};

using TranslationTuples = std::array<TranslationTuple, 3>;

// Only the home cell: ((0), (0), (0)).
inline constexpr TranslationTuples ZERO_TRANSLATION_TUPLES{};

struct CellPlacement {
    TranslationTuples translation_tuples = ZERO_TRANSLATION_TUPLES;
    Vec3 cell_shift_vector = ZERO_VEC;
};

namespace detail {

template <class T>
concept PointerLike = requires(const T& t) { *t; };

struct VecFractOf {
    template <class Item>
    const Vec3& operator()(const Item& item) const {
        if constexpr (std::is_convertible_v<const Item&, const Vec3&>) {
            return item;
        } else if constexpr (PointerLike<Item>) {
            return (*item).vec_fract;
        } else {
            return item.vec_fract;
        }
    }
};

struct NameOf {
    template <class Item>
    const auto& operator()(const Item& item) const {
        if constexpr (PointerLike<Item>) {
            return (*item).name;
        } else {
            return item.name;
        }
    }
};

// Beyond this the cell indices of a coordinate no longer fit an int.
inline constexpr double MAX_CELL_COORDINATE = 1e9;

[[noreturn]] inline void throw_coordinates_out_of_reach(std::size_t axis, double low, double high) {
    throw std::out_of_range("A group of atoms reaches fractional coordinates from " + std::to_string(low) + " to " +
                            std::to_string(high) + " along cell axis " + "abc"[axis] +
                            ", too far to list the unit cells it touches.");
}

[[noreturn]] inline void throw_coordinate_not_finite(std::size_t axis) {
    throw std::out_of_range(std::string("A group of atoms has a fractional coordinate along cell axis ") + "abc"[axis] +
                            " that is not a finite number.");
}

}  // namespace detail

// Per axis, over the items' fractional coordinates from min to max: when the group spans a
// whole cell width or more (max - min >= 1) the translations L..U, L = trunc(min) - 1 for a
// negative min and trunc(min) otherwise, U = trunc(max), and no shift; otherwise the single
// translation 0 and the shift that brings every coordinate inside the cell with a margin of
// 1e-07 (-min + 1e-07 for a negative min, 1 - max - 1e-07 for max >= 1, else 0).
// No items give only the home cell and no shift; coordinates that are not finite or lie
// beyond a billion cells throw std::out_of_range.
template <std::ranges::input_range Range, class FractProjection = detail::VecFractOf>
CellPlacement get_translation_tuples_and_cell_shift_vector(const Range& items, FractProjection fract = {}) {
    CellPlacement placement;
    bool any = false;
    Vec3 low{}, high{};
    for (const auto& item : items) {
        const Vec3& v = std::invoke(fract, item);
        for (std::size_t k = 0; k < 3; ++k) {
            if (!std::isfinite(v[k])) detail::throw_coordinate_not_finite(k);
            if (!any || v[k] < low[k]) low[k] = v[k];
            if (!any || v[k] > high[k]) high[k] = v[k];
        }
        any = true;
    }
    if (!any) return placement;
    for (std::size_t k = 0; k < 3; ++k) {
        if (std::fabs(low[k]) >= detail::MAX_CELL_COORDINATE || std::fabs(high[k]) >= detail::MAX_CELL_COORDINATE) {
            detail::throw_coordinates_out_of_reach(k, low[k], high[k]);
        }
        if (high[k] - low[k] >= 1.0) {
            const int lowest = static_cast<int>(std::trunc(low[k])) - (low[k] < 0.0 ? 1 : 0);
            placement.translation_tuples[k] = {lowest, static_cast<int>(std::trunc(high[k]))};
        } else if (low[k] < 0.0) {
            placement.cell_shift_vector[k] = -low[k] + 1e-07;
        } else if (high[k] >= 1.0) {
            placement.cell_shift_vector[k] = 1.0 - high[k] - 1e-07;
        }
    }
    return placement;
}

// The cell axes along which the group repeats itself: the reference item is the first whose
// largest absolute fractional coordinate is smallest; axis k is infinite when an item of the
// same name lies within a squared fractional distance of 1e-06 of the reference position
// moved by +1 along k. Repetition along a non-axial lattice vector alone is not detected.
template <std::ranges::forward_range Range, class FractProjection = detail::VecFractOf,
          class NameProjection = detail::NameOf>
BoolTriplet get_infinite_directions(const Range& items, FractProjection fract = {}, NameProjection name = {}) {
    BoolTriplet infinite = FALSE_TRIPLET;
    auto reference = std::ranges::end(items);
    double reference_reach = 0.0;
    for (auto it = std::ranges::begin(items); it != std::ranges::end(items); ++it) {
        const Vec3& v = std::invoke(fract, *it);
        const double reach = std::fmax(std::fabs(v[0]), std::fmax(std::fabs(v[1]), std::fabs(v[2])));
        if (reference == std::ranges::end(items) || reach < reference_reach) {
            reference = it;
            reference_reach = reach;
        }
    }
    if (reference == std::ranges::end(items)) return infinite;
    const Vec3 origin = std::invoke(fract, *reference);
    const auto& reference_name = std::invoke(name, *reference);
    for (const auto& item : items) {
        if (!(std::invoke(name, item) == reference_name)) continue;
        const Vec3& v = std::invoke(fract, item);
        for (std::size_t k = 0; k < 3; ++k) {
            Vec3 target = origin;
            target[k] += 1.0;
            if (get_squared_distance(v, target) < 1e-06) infinite[k] = true;
        }
        if (infinite[0] && infinite[1] && infinite[2]) break;
    }
    return infinite;
}

}  // namespace morphalyst
