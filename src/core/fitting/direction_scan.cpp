/*
 * Sorts the scanning unit vectors along a fixed set of directions: the half-sphere scanning
 * directions and then the three eigenvectors. It caches these orders in one flat, direction-major
 * array. get_splits cuts the orders into belts for each requested layout of belt lengths, removes
 * duplicate splits, and caches the layout. get_costs then prices each split of such a layout with
 * an estimator and caches the table for each estimator. The extended orders add directions taken
 * from the atoms themselves and are built lazily for the atom-axis search.
 */
#include "core/fitting/direction_scan.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>

#include "core/fitting/assignment_cost.hpp"
#include "core/fitting/atom_axis_directions.hpp"
#include "core/fitting/scanning_directions.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

namespace {

// orders_ holds n indices for each of these directions, so comparing orders_.size() with
// N_DIRECTIONS times n tells whether the orders have been computed.
constexpr std::size_t N_DIRECTIONS = SCANNING_DIRECTIONS_HALF_SPHERE.size() + 3;

// An order cut into consecutive belts, each belt sorted.
void cut_into_belts(std::span<const int> order, std::span<const int> belt_lengths, std::vector<int>& out) {
    // Lengths are clamped to zero and to what remains, so indices past the sum of the lengths stay
    // in scan order. For example, order [3,0,2,1] with lengths [2,2] gives [0,3,1,2].
    out.assign(order.begin(), order.end());
    std::size_t start = 0;
    for (const int length : belt_lengths) {
        const std::size_t end = std::min(out.size(), start + static_cast<std::size_t>(std::max(length, 0)));
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.begin() + static_cast<std::ptrdiff_t>(end));
        start = end;
    }
}

// The belts of a split in reverse order.
void reverse_belts(std::span<const int> split, std::span<const int> belt_lengths, std::vector<int>& out) {
    // Each belt keeps its inner order; only the belts move. For example, [0,3,1,2] with lengths
    // [2,2] becomes [1,2,0,3].
    out.resize(split.size());
    std::size_t from = 0;
    std::size_t to = split.size();
    for (const int length : belt_lengths) {
        const std::size_t n = std::min(static_cast<std::size_t>(std::max(length, 0)), split.size() - from);
        to -= n;
        std::copy_n(split.begin() + static_cast<std::ptrdiff_t>(from), n, out.begin() + static_cast<std::ptrdiff_t>(to));
        from += n;
    }
}

}  // namespace

// Keeps spans, which are views, so the caller's vector containers must outlive the scan.
DirectionScan::DirectionScan(std::span<const Vec3> scanning_unit_vectors, std::span<const Vec3> assignment_vectors,
                             const std::array<Vec3, 3>& eigenvectors)
    : units_(scanning_unit_vectors), vectors_(assignment_vectors), eigenvectors_(eigenvectors) {}

namespace {

// The vectors' order along each direction: highest first, ties in index order.
void append_orders(std::span<const Vec3> units, std::span<const Vec3> directions, std::vector<int>& orders) {
    // Appends n indices per direction, so the block of direction d starts at offset d times n. The
    // comparator is a strict total order, so the result is the same on every run.
    const std::size_t n = units.size();
    std::vector<std::pair<double, int>> projections(n);
    for (const Vec3& direction : directions) {
        for (std::size_t i = 0; i < n; ++i) projections[i] = {dot(units[i], direction), static_cast<int>(i)};
        // Ties in index order, as a stable sort would leave them, without its heap buffer.
        std::sort(projections.begin(), projections.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
        for (std::size_t i = 0; i < n; ++i) orders.push_back(projections[i].second);
    }
}

}  // namespace

// The directions are in the same order that N_DIRECTIONS counts: the half-sphere directions first,
// then the eigenvectors.
void DirectionScan::compute_orders() {
    std::vector<Vec3> directions(SCANNING_DIRECTIONS_HALF_SPHERE.begin(), SCANNING_DIRECTIONS_HALF_SPHERE.end());
    directions.insert(directions.end(), eigenvectors_.begin(), eigenvectors_.end());
    orders_.clear();
    orders_.reserve(N_DIRECTIONS * units_.size());
    append_orders(units_, directions, orders_);
}

// Starts from a copy of orders_, so the first N_DIRECTIONS blocks match it, and the i-th block
// lines up with extended_directions_[i].
void DirectionScan::compute_extended_orders() {
    if (orders_.size() != N_DIRECTIONS * units_.size()) compute_orders();
    extended_directions_.assign(SCANNING_DIRECTIONS_HALF_SPHERE.begin(), SCANNING_DIRECTIONS_HALF_SPHERE.end());
    extended_directions_.insert(extended_directions_.end(), eigenvectors_.begin(), eigenvectors_.end());
    const std::vector<Vec3> own = get_atom_axis_directions(units_);
    extended_directions_.insert(extended_directions_.end(), own.begin(), own.end());
    extended_orders_ = orders_;
    append_orders(units_, own, extended_orders_);
}

// An empty list marks "not yet computed"; once computed it holds at least the fixed directions.
std::span<const Vec3> DirectionScan::get_extended_directions() {
    if (extended_directions_.empty()) compute_extended_orders();
    return extended_directions_;
}

std::span<const int> DirectionScan::get_extended_orders() {
    if (extended_directions_.empty()) compute_extended_orders();
    return extended_orders_;
}

// Returns the cached layout when the belt lengths, perspective count and mirror flag all match.
// Otherwise it builds a new layout whose indices hold the splits back to back, n per split.
const ScanSplits& DirectionScan::get_splits(std::span<const int> belt_lengths, int n_perspectives,
                                            bool has_pseudo_horizontal_mirror) {
    for (const ScanSplits& layout : layouts_) {
        if (std::ranges::equal(layout.belt_lengths, belt_lengths) && layout.n_perspectives == n_perspectives &&
            layout.has_pseudo_horizontal_mirror == has_pseudo_horizontal_mirror) {
            return layout;
        }
    }
    const std::size_t n = units_.size();
    if (orders_.size() != N_DIRECTIONS * n) compute_orders();
    ScanSplits& layout = layouts_.emplace_back();
    layout.belt_lengths.assign(belt_lengths.begin(), belt_lengths.end());
    layout.n_perspectives = n_perspectives;
    layout.has_pseudo_horizontal_mirror = has_pseudo_horizontal_mirror;
    layout.n_indices = n;
    if (n == 0) return layout;

    // Belt lengths such as [3,6,3] read the same backwards, so a split with its belts reversed is
    // again a split of those lengths.
    const bool is_palindrome = std::equal(belt_lengths.begin(), belt_lengths.end(), belt_lengths.rbegin());
    const bool fills_exactly = std::ranges::all_of(belt_lengths, [](int length) { return length >= 0; }) &&
                               std::accumulate(belt_lengths.begin(), belt_lengths.end(), std::size_t{0}) == n;
    // Each belt then fits in a 64-bit mask, and every index falls into exactly one belt, which is
    // what the bit-set path needs.
    if (fills_exactly && n <= 64) {
        collect_splits_by_sets(layout, is_palindrome);
        return layout;
    }
    seen_.clear(n);
    std::vector<int> order(n);
    for (std::size_t d = 0; d < N_DIRECTIONS; ++d) {
        std::copy_n(orders_.begin() + static_cast<std::ptrdiff_t>(d * n), n, order.begin());
        for (int perspective = 0; perspective < n_perspectives; ++perspective) {
            // The reversal happens only at perspective 1, so any later perspective repeats that
            // reversed order and seen_ drops it.
            if (perspective == 1) std::reverse(order.begin(), order.end());
            cut_into_belts(order, belt_lengths, cut_);
            if (!seen_.insert(cut_)) continue;
            reverse_belts(cut_, belt_lengths, reversed_);
            // Belts in reverse order only look like a split of these lengths when the lengths
            // read the same backwards; otherwise no split can equal them.
            if (is_palindrome) seen_.insert(reversed_);
            layout.indices.insert(layout.indices.end(), cut_.begin(), cut_.end());
            // With the mirror flag set, the split with its belts reversed is appended directly
            // after each new split.
            if (has_pseudo_horizontal_mirror) layout.indices.insert(layout.indices.end(), reversed_.begin(), reversed_.end());
        }
    }
    return layout;
}

// For example, order [3,0,2,1] with lengths [2,2] gives the masks 0b1001 and 0b0110, which expand
// to 0,3,1,2, the same as cut_into_belts.
void DirectionScan::collect_splits_by_sets(ScanSplits& layout, bool is_palindrome) {
    // A belt as the bit set of its vectors: two cuts are the same split when their sets are,
    // and reading the bits upwards lists each belt in ascending order, so nothing is sorted.
    // The splits come out as cut_into_belts would give them, in the same order.
    const std::size_t n = units_.size();
    const std::span<const int> lengths = layout.belt_lengths;
    const std::size_t n_belts = lengths.size();
    belt_sets_.resize(n_belts);
    reversed_sets_.resize(n_belts);
    seen_sets_.clear(n_belts);
    const auto append = [&](std::span<const std::uint64_t> sets) {
        for (std::uint64_t set : sets) {
            // set & (set-1) clears the lowest set bit, and countr_zero gives its index, so the
            // indices come out in ascending order.
            for (; set != 0; set &= set - 1) layout.indices.push_back(std::countr_zero(set));
        }
    };
    for (std::size_t d = 0; d < N_DIRECTIONS; ++d) {
        const int* const order = orders_.data() + d * n;
        for (int perspective = 0; perspective < layout.n_perspectives; ++perspective) {
            std::size_t at = 0;
            for (std::size_t b = 0; b < n_belts; ++b) {
                std::uint64_t set = 0;
                for (int k = 0; k < lengths[b]; ++k, ++at) {
                    // Later perspectives read the order from the far end.
                    const int index = perspective >= 1 ? order[n - 1 - at] : order[at];
                    set |= std::uint64_t{1} << index;
                }
                belt_sets_[b] = set;
            }
            // Skips a direction whose whole tuple of belt sets has already appeared, even if it
            // came from another direction.
            if (!seen_sets_.insert(belt_sets_)) continue;
            std::reverse_copy(belt_sets_.begin(), belt_sets_.end(), reversed_sets_.begin());
            if (is_palindrome) seen_sets_.insert(reversed_sets_);
            append(belt_sets_);
            if (layout.has_pseudo_horizontal_mirror) append(reversed_sets_);
        }
    }
}

// Only a layout that lives in this scan's layouts_ is found by its address; for any other layout
// the result is an empty span.
std::span<const double> DirectionScan::get_costs(const ScanSplits& splits, const AssignmentCostEstimator& estimator) {
    const auto own = std::find_if(layouts_.begin(), layouts_.end(), [&](const ScanSplits& l) { return &l == &splits; });
    if (own == layouts_.end()) return {};
    ScanSplits& layout = *own;
    for (const ScanSplits::CostTable& table : layout.cost_tables) {
        // Reuses a table whose estimator estimates like the one passed in, so each layout is
        // priced once for each kind of estimator.
        if (table.estimator.estimates_like(estimator)) return table.costs;
    }
    ScanSplits::CostTable& table = layout.cost_tables.emplace_back(ScanSplits::CostTable{estimator, {}});
    table.costs.reserve(layout.size());
    for (std::size_t k = 0; k < layout.size(); ++k) {
        picked_.clear();
        // Prices each split with the assignment vectors, not the unit vectors used for scanning;
        // picked_ is a buffer reused for every split.
        for (const int index : layout.split(k)) picked_.push_back(vectors_[static_cast<std::size_t>(index)]);
        table.costs.push_back(table.estimator.estimate(picked_));
    }
    return table.costs;
}

}  // namespace morphalyst
