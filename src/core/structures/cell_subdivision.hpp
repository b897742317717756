#pragma once
// The neighbour grid: items (anything with a vec_cart, such as atoms and clusters) filed
// into cubic subcells, so that a neighbourhood query looks only at nearby subcells.
//
// The filed items sit in one flat list sorted by subcell key (x, then y, then z), in filing
// order within a subcell. A query walks the rows (x, y) of its box; the subcells of one row
// are one contiguous stretch of the list. A table of where each row starts makes that walk
// free of searches wherever the filled block is compact (crystals, molecules); scattered
// items (absurd coordinates) fall back to binary searches and never cost memory beyond the
// items themselves.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

using SubcellKey = std::array<std::int64_t, 3>;

template <class Item>
class CellSubdivision {
public:
    // The subcell edge in Å; it must be positive and finite.
    explicit CellSubdivision(double subcell_size_) : subcell_size(subcell_size_) {
        if (!(subcell_size > 0.0) || !std::isfinite(subcell_size)) {
            throw std::invalid_argument("the subcell size of a neighbour grid must be positive");
        }
    }

    double subcell_size;

    // (floor(x/s), floor(y/s), floor(z/s)); far-out coordinates are clamped instead of overflowing.
    std::int64_t get_subcell_index(double coordinate) const {
        const double k = std::floor(coordinate / subcell_size);
        return static_cast<std::int64_t>(std::clamp(std::isnan(k) ? 0.0 : k, -LIMIT, LIMIT));
    }
    SubcellKey get_subcell_key(const Vec3& p) const {
        return {get_subcell_index(p[0]), get_subcell_index(p[1]), get_subcell_index(p[2])};
    }

    // Appends items to their subcells in the given order (after the items filed before).
    void fill_subcells(std::span<Item* const> items) {
        if (items.empty()) return;
        entries_.reserve(entries_.size() + items.size());
        for (Item* item : items) entries_.push_back({get_subcell_key(item->vec_cart), item});
        find_box();
        // Both sorts are stable: the earlier filed item stays first within its subcell.
        if (!sort_by_counting()) std::stable_sort(entries_.begin(), entries_.end(), key_less);
        index_rows();
    }
    void clear() {
        entries_.clear();
        row_starts_.clear();
    }
    // The number of filed items.
    std::size_t size() const { return entries_.size(); }

    // Calls visitor(item) for every item at distance at most r from p (p itself included):
    // subcells x outermost, then y, then z, each ascending; within a subcell in filing order.
    // Sorting by distance elsewhere is stable, so this order decides ties.
    template <class Visitor>
    void visit_neighborhood(const Vec3& p, double r, Visitor&& visitor) const {
        if (entries_.empty()) return;
        SubcellKey low{}, high{};
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = std::max(get_subcell_index(p[k] - r), low_[k]);
            high[k] = std::min(get_subcell_index(p[k] + r), high_[k]);
            if (low[k] > high[k]) return;
        }
        // Visits the entries from `first` on that lie in row (x, y) within the z range of the box.
        const auto visit_row = [&](std::size_t first, std::size_t end, std::int64_t x, std::int64_t y) {
            auto entry = std::lower_bound(entries_.begin() + static_cast<std::ptrdiff_t>(first),
                                          entries_.begin() + static_cast<std::ptrdiff_t>(end), SubcellKey{x, y, low[2]},
                                          [](const Entry& e, const SubcellKey& key) { return e.key < key; });
            const auto stop = entries_.begin() + static_cast<std::ptrdiff_t>(end);
            for (; entry != stop && entry->key[0] == x && entry->key[1] == y && entry->key[2] <= high[2]; ++entry) {
                if (get_distance(p, entry->item->vec_cart) <= r) visitor(entry->item);
            }
        };
        if (!row_starts_.empty()) {
            for (std::int64_t x = low[0]; x <= high[0]; ++x) {
                for (std::int64_t y = low[1]; y <= high[1]; ++y) {
                    const std::size_t row = row_index(x, y);
                    if (row_starts_[row] < row_starts_[row + 1]) visit_row(row_starts_[row], row_starts_[row + 1], x, y);
                }
            }
            return;
        }
        const double n_rows = static_cast<double>(high[0] - low[0] + 1) * static_cast<double>(high[1] - low[1] + 1);
        if (n_rows <= static_cast<double>(entries_.size())) {
            for (std::int64_t x = low[0]; x <= high[0]; ++x) {
                for (std::int64_t y = low[1]; y <= high[1]; ++y) visit_row(0, entries_.size(), x, y);
            }
            return;
        }
        // More rows in the box than items in the grid: one pass over the items, in the same order.
        for (const Entry& entry : entries_) {
            const SubcellKey& key = entry.key;
            if (key[0] >= low[0] && key[0] <= high[0] && key[1] >= low[1] && key[1] <= high[1] && key[2] >= low[2] &&
                key[2] <= high[2] && get_distance(p, entry.item->vec_cart) <= r) {
                visitor(entry.item);
            }
        }
    }

    std::vector<Item*> generate_neighborhood(const Vec3& p, double r) const {
        std::vector<Item*> found;
        visit_neighborhood(p, r, [&](Item* item) { found.push_back(item); });
        return found;
    }

private:
    static constexpr double LIMIT = 1e15;
    // Tables (of rows, or of cells for sorting) larger than this many entries per item, plus a
    // fixed allowance, are not built.
    static constexpr double TABLE_ENTRIES_PER_ITEM = 4.0;
    static constexpr double TABLE_ALLOWANCE = 4096.0;

    struct Entry {
        SubcellKey key;
        Item* item;
    };
    static bool key_less(const Entry& a, const Entry& b) { return a.key < b.key; }

    std::vector<Entry> entries_;  // by key, filing order within a key
    SubcellKey low_{}, high_{};   // the box of the filled subcells
    // Index of the first entry of every row (x, y) of the box, and one past the last; empty
    // when the box has too many rows for the items.
    std::vector<std::size_t> row_starts_;

    std::size_t row_index(std::int64_t x, std::int64_t y) const {
        return static_cast<std::size_t>(x - low_[0]) * static_cast<std::size_t>(high_[1] - low_[1] + 1) +
               static_cast<std::size_t>(y - low_[1]);
    }

    // The number of cells of the box as a double (it may exceed every integer type).
    double count_box_cells(std::size_t n_axes) const {
        double cells = 1.0;
        for (std::size_t k = 0; k < n_axes; ++k) cells *= static_cast<double>(high_[k]) - static_cast<double>(low_[k]) + 1.0;
        return cells;
    }
    // Whether a table of that many cells or rows is small next to the items.
    bool is_small_table(double n_cells) const {
        return n_cells <= TABLE_ENTRIES_PER_ITEM * static_cast<double>(entries_.size()) + TABLE_ALLOWANCE;
    }

    void find_box() {
        low_ = high_ = entries_.front().key;
        for (const Entry& entry : entries_) {
            for (std::size_t k = 0; k < 3; ++k) {
                low_[k] = std::min(low_[k], entry.key[k]);
                high_[k] = std::max(high_[k], entry.key[k]);
            }
        }
    }

    // A counting sort over the cells of a compact box; false when the box is too sparse for it.
    bool sort_by_counting() {
        if (!is_small_table(count_box_cells(3))) return false;
        const auto ny = static_cast<std::size_t>(high_[1] - low_[1] + 1);
        const auto nz = static_cast<std::size_t>(high_[2] - low_[2] + 1);
        const auto cell_of = [&](const SubcellKey& key) {
            return (static_cast<std::size_t>(key[0] - low_[0]) * ny + static_cast<std::size_t>(key[1] - low_[1])) * nz +
                   static_cast<std::size_t>(key[2] - low_[2]);
        };
        std::vector<std::size_t> starts(static_cast<std::size_t>(count_box_cells(3)) + 1, 0);
        for (const Entry& entry : entries_) ++starts[cell_of(entry.key) + 1];
        for (std::size_t c = 1; c < starts.size(); ++c) starts[c] += starts[c - 1];
        std::vector<Entry> sorted(entries_.size());
        for (const Entry& entry : entries_) sorted[starts[cell_of(entry.key)]++] = entry;
        entries_ = std::move(sorted);
        return true;
    }

    void index_rows() {
        row_starts_.clear();
        const double n_rows = count_box_cells(2);
        if (!is_small_table(n_rows)) return;
        row_starts_.assign(static_cast<std::size_t>(n_rows) + 1, entries_.size());
        // Filled from the back, so that an empty row starts where the next filled one does.
        for (std::size_t i = entries_.size(); i-- > 0;) row_starts_[row_index(entries_[i].key[0], entries_[i].key[1])] = i;
        for (std::size_t row = row_starts_.size() - 1; row-- > 0;) {
            row_starts_[row] = std::min(row_starts_[row], row_starts_[row + 1]);
        }
    }
};

}  // namespace morphalyst
