#include "core/structures/crystal_placement.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/structures/combination_generators.hpp"

using namespace morphalyst;

namespace {
struct Item {
    std::string name;
    Vec3 vec_fract;
};

std::vector<int> values(const TranslationTuple& tuple) { return {tuple.begin(), tuple.end()}; }
}  // namespace

TEST(CrystalPlacement, TranslationTuplesAndShiftPerAxis) {
    struct Case {
        double low, high;
        std::vector<int> tuple;
        double shift;
    };
    const Case cases[] = {
        {-0.3, 0.5, {0}, 0.3 + 1e-07},      // pushed up into the cell
        {-0.3, 1.2, {-1, 0, 1}, 0.0},       // spans more than a cell: every cell touched
        {0.2, 1.3, {0, 1}, 0.0},            //
        {0.4, 1.3, {0}, 1.0 - 1.3 - 1e-07},  // pushed down into the cell
        {0.1, 0.9, {0}, 0.0},               // already inside
        {0.0, 1.0, {0, 1}, 0.0},            // exactly one cell width
        {-1.0, 0.5, {-2, -1, 0}, 0.0},      // an exact negative integer still steps one lower
        {2.25, 3.5, {2, 3}, 0.0},           // away from the home cell
    };
    for (const auto& [low, high, tuple, shift] : cases) {
        SCOPED_TRACE(testing::Message() << "x from " << low << " to " << high);
        const std::vector<Vec3> points{{high, 0.5, 0.5}, {low, 0.25, 0.5}};
        const auto [tuples, cell_shift] = get_translation_tuples_and_cell_shift_vector(points);
        EXPECT_EQ(values(tuples[0]), tuple);
        EXPECT_EQ(cell_shift[0], shift);
        EXPECT_TRUE(tuples[1].is_home_only());
        EXPECT_EQ(cell_shift[1], 0.0);
    }
    const auto empty = get_translation_tuples_and_cell_shift_vector(std::vector<Vec3>{});
    EXPECT_EQ(empty.translation_tuples, ZERO_TRANSLATION_TUPLES);
    EXPECT_EQ(empty.cell_shift_vector, ZERO_VEC);
    EXPECT_THROW(get_translation_tuples_and_cell_shift_vector(std::vector<Vec3>{{0, 0, 0}, {0, 0, 5e9}}),
                 std::out_of_range);
    EXPECT_THROW(get_translation_tuples_and_cell_shift_vector(std::vector<Vec3>{{0, 0, 0}, {0, std::nan(""), 0}}),
                 std::out_of_range);
}

TEST(CrystalPlacement, TranslationTuplesFeedTheCuboidalWalk) {
    const std::vector<Item> atoms{{"Si1", {-0.3, 0.1, 0.2}}, {"O1", {1.2, 0.3, 1.4}}};
    const auto placement = get_translation_tuples_and_cell_shift_vector(atoms);
    const auto& [tx, ty, tz] = placement.translation_tuples;
    std::vector<std::array<int, 3>> cells;
    iterate_cuboidal_combinations(tx, ty, tz, [&](int x, int y, int z) { cells.push_back({x, y, z}); });
    EXPECT_EQ(cells, (std::vector<std::array<int, 3>>{
                         {-1, 0, 0}, {-1, 0, 1}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}));
    EXPECT_EQ(placement.cell_shift_vector, ZERO_VEC);
}

TEST(CrystalPlacement, InfiniteDirectionsFromTheReferenceAtom) {
    // The reference is Cu1 at (0.1, 0.1, 0.1) (smallest largest coordinate, first of equals);
    // its equivalent at +1 along a makes a infinite, the one at +1 along b and c together
    // (a non-axial translation) does not, and O1 at +1 along c has another name.
    const std::vector<Item> chain{
        {"O1", {0.1, 0.2, 0.3}},    {"Cu1", {0.1, 0.1, 0.1}}, {"Cu1", {-0.1, 0.1, 0.1}},
        {"Cu1", {1.1, 0.1, 0.1}},   {"Cu1", {0.1, 1.1, 1.1}}, {"O1", {0.1, 0.1, 1.1}},
        {"Cu1", {0.1, 0.1, 1.1005}},  // squared distance 2.5e-07 from the c image: counts
    };
    EXPECT_EQ(get_infinite_directions(chain), (BoolTriplet{true, false, true}));
    const std::vector<Item> molecule{{"C1", {0.2, 0.3, 0.4}}, {"C1", {0.5, 0.3, 0.4}}};
    EXPECT_EQ(get_infinite_directions(molecule), FALSE_TRIPLET);
    EXPECT_EQ(get_infinite_directions(std::vector<Item>{}), FALSE_TRIPLET);

    // Items held by pointer, or read through explicit projections.
    std::vector<std::unique_ptr<Item>> owned;
    for (const Item& item : chain) owned.push_back(std::make_unique<Item>(item));
    EXPECT_EQ(get_infinite_directions(owned), (BoolTriplet{true, false, true}));
    EXPECT_EQ(get_infinite_directions(chain, &Item::vec_fract, &Item::name), (BoolTriplet{true, false, true}));
}
