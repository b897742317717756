#include "core/structures/cell_subdivision.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <span>
#include <string>
#include <vector>

using namespace morphalyst;

namespace {

struct Item {
    std::string label;
    Vec3 vec_cart;
};

std::vector<std::string> labels_of(const std::vector<Item*>& items) {
    std::vector<std::string> labels;
    for (const Item* item : items) labels.push_back(item->label);
    return labels;
}

}  // namespace

TEST(CellSubdivision, VisitingOrderAndInclusiveRadius) {
    std::deque<Item> storage = {
        {"far", {9.0, 0.0, 0.0}},   {"high_z", {0.5, 0.5, 2.5}}, {"origin", {0.0, 0.0, 0.0}},
        {"edge", {0.0, 0.0, -2.0}}, {"low_x", {-1.5, 0.5, 0.5}}, {"twin", {0.1, 0.1, 0.1}},
    };
    std::vector<Item*> items;
    for (Item& item : storage) items.push_back(&item);
    CellSubdivision<Item> grid(1.0);
    grid.fill_subcells(items);
    EXPECT_EQ(grid.get_subcell_key({-1.5, 0.5, 2.5}), (SubcellKey{-2, 0, 2}));
    // Subcells x, then y, then z ascending; filing order within one subcell ("origin" before
    // "twin"); "edge" lies at exactly r = 2 and is included, the query point itself too.
    EXPECT_EQ(labels_of(grid.generate_neighborhood({0.0, 0.0, 0.0}, 2.0)),
              (std::vector<std::string>{"low_x", "edge", "origin", "twin"}));
    // A radius far beyond the grid walks the filled subcells in the same order.
    EXPECT_EQ(labels_of(grid.generate_neighborhood({0.0, 0.0, 0.0}, 1e12)),
              (std::vector<std::string>{"low_x", "edge", "origin", "twin", "high_z", "far"}));
    EXPECT_TRUE(grid.generate_neighborhood({100.0, 0.0, 0.0}, 1.0).empty());
    EXPECT_TRUE(grid.generate_neighborhood({0.0, 0.0, 0.0}, std::numeric_limits<double>::quiet_NaN()).empty());
    grid.clear();
    EXPECT_TRUE(grid.generate_neighborhood({0.0, 0.0, 0.0}, 2.0).empty());
}

TEST(CellSubdivision, LaterFilingsAndScatteredItemsKeepTheVisitingOrder) {
    // "lone" lies so far out that the grid's box is far too sparse for its tables: queries
    // take the searching path and must give the same order as in a compact grid.
    for (const double far_out : {9.0, 1e9}) {
        std::deque<Item> storage = {
            {"b_second", {0.5, 0.5, 0.5}}, {"a_low_y", {0.5, -0.5, 0.5}}, {"lone", {far_out, far_out, far_out}},
            {"b_third", {0.6, 0.6, 0.6}},  {"b_first", {0.4, 0.4, 0.4}},  {"c_high_z", {0.5, 0.5, 1.5}},
        };
        std::vector<Item*> items;
        for (Item& item : storage) items.push_back(&item);
        CellSubdivision<Item> grid(1.0);
        // Two filings: the second batch goes after the first within a shared subcell.
        grid.fill_subcells(std::span<Item* const>(items).first(3));
        grid.fill_subcells(std::span<Item* const>(items).subspan(3));
        EXPECT_EQ(grid.size(), items.size());
        EXPECT_EQ(labels_of(grid.generate_neighborhood({0.5, 0.5, 0.5}, 1.5)),
                  (std::vector<std::string>{"a_low_y", "b_second", "b_third", "b_first", "c_high_z"}))
            << far_out;
        EXPECT_EQ(labels_of(grid.generate_neighborhood({0.5, 0.5, 0.5}, 3.0 * far_out)),
                  (std::vector<std::string>{"a_low_y", "b_second", "b_third", "b_first", "c_high_z", "lone"}))
            << far_out;
        EXPECT_EQ(labels_of(grid.generate_neighborhood({far_out, far_out, far_out}, 0.0)),
                  (std::vector<std::string>{"lone"}));
    }
}

TEST(CellSubdivision, RejectsSubcellSizesThatAreNotPositive) {
    for (double size : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(CellSubdivision<Item>{size}, std::invalid_argument) << size;
    }
}
