#pragma once
// The neighbour grid: items (anything with a vec_cart, such as atoms and clusters) filed
// into cubic subcells, so that a neighbourhood query looks only at nearby subcells.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "core/structures/vector_types.hpp"

namespace morphalyst {

using SubcellKey = std::array<std::int64_t, 3>;

struct SubcellKeyHash {
    std::size_t operator()(const SubcellKey& key) const noexcept {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (const std::int64_t k : key) h ^= static_cast<std::uint64_t>(k) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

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
    std::unordered_map<SubcellKey, std::vector<Item*>, SubcellKeyHash> dict_subcells;

    // (floor(x/s), floor(y/s), floor(z/s)); far-out coordinates are clamped instead of overflowing.
    std::int64_t get_subcell_index(double coordinate) const {
        const double k = std::floor(coordinate / subcell_size);
        return static_cast<std::int64_t>(std::clamp(std::isnan(k) ? 0.0 : k, -LIMIT, LIMIT));
    }
    SubcellKey get_subcell_key(const Vec3& p) const {
        return {get_subcell_index(p[0]), get_subcell_index(p[1]), get_subcell_index(p[2])};
    }

    // Appends items to their subcells in the given order.
    void fill_subcells(std::span<Item* const> items) {
        for (Item* item : items) dict_subcells[get_subcell_key(item->vec_cart)].push_back(item);
    }
    void clear() { dict_subcells.clear(); }

    // Calls visitor(item) for every item at distance at most r from p (p itself included):
    // subcells x outermost, then y, then z, each ascending; within a subcell in filing order.
    // Sorting by distance elsewhere is stable, so this order decides ties.
    template <class Visitor>
    void visit_neighborhood(const Vec3& p, double r, Visitor&& visitor) const {
        SubcellKey low{}, high{};
        double box_size = 1.0;
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = get_subcell_index(p[k] - r);
            high[k] = get_subcell_index(p[k] + r);
            box_size *= static_cast<double>(high[k] - low[k] + 1);
        }
        const auto visit_subcell = [&](const std::vector<Item*>& items) {
            for (Item* item : items) {
                if (get_distance(p, item->vec_cart) <= r) visitor(item);
            }
        };
        if (box_size <= static_cast<double>(dict_subcells.size())) {
            SubcellKey key{};
            for (key[0] = low[0]; key[0] <= high[0]; ++key[0]) {
                for (key[1] = low[1]; key[1] <= high[1]; ++key[1]) {
                    for (key[2] = low[2]; key[2] <= high[2]; ++key[2]) {
                        const auto found = dict_subcells.find(key);
                        if (found != dict_subcells.end()) visit_subcell(found->second);
                    }
                }
            }
            return;
        }
        // A box larger than the filled part of the grid: walk the filled subcells instead,
        // in the same order, so that a huge radius costs no more than a full scan.
        std::vector<const std::pair<const SubcellKey, std::vector<Item*>>*> inside;
        for (const auto& entry : dict_subcells) {
            const SubcellKey& key = entry.first;
            if (key[0] >= low[0] && key[0] <= high[0] && key[1] >= low[1] && key[1] <= high[1] && key[2] >= low[2] &&
                key[2] <= high[2]) {
                inside.push_back(&entry);
            }
        }
        std::sort(inside.begin(), inside.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
        for (const auto* entry : inside) visit_subcell(entry->second);
    }

    std::vector<Item*> generate_neighborhood(const Vec3& p, double r) const {
        std::vector<Item*> found;
        visit_neighborhood(p, r, [&](Item* item) { found.push_back(item); });
        return found;
    }

private:
    static constexpr double LIMIT = 1e15;
};

}  // namespace morphalyst
