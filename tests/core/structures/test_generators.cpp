/*
 * Checks the neighbour and combination generators by recording every tuple or selection a visitor
 * receives and comparing the whole list, so each test fixes both the content and the order of
 * visits. Visitors return nothing to run to the end, or a bool to stop early. Each generator whose
 * result is checked returns true when it ran to the end and false when a visitor returned false.
 * Table-driven cases cover empty inputs, one item, a headstart at the end and a selection of 28
 * indices, with SCOPED_TRACE naming the failing case.
 */
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "core/structures/combination_generators.hpp"
#include "core/structures/neighbour_generators.hpp"

using namespace morphalyst;

namespace {

using Tuples = std::vector<std::vector<std::string>>;
const std::vector<std::string> ABC{"A", "B", "C"};
const std::vector<std::string> ABCD{"A", "B", "C", "D"};

// Copies any range a selection exposes through begin/end into a vector of strings, so a selection
// compares directly with one row of Tuples.
template <class Selection>
std::vector<std::string> items_of(const Selection& selection) {
    return {selection.begin(), selection.end()};
}

}  // namespace

// Each tuple ends at index i, for i from headstart to size-1, and takes its earlier members
// cyclically from before i. For ABC and headstart 0, i=0 gives the pair (C,A) and the triple
// (B,C,A), so the wrapped tuples come first. With headstart 1 only (C,A) is dropped. A headstart
// equal to the size gives nothing, and a single item pairs with itself.
TEST(NeighbourGenerators, PairsAndTriplesWrapAroundFromTheHeadstart) {
    struct Case {
        std::vector<std::string> s;
        std::size_t headstart;
        Tuples pairs, triples;
    };
    const Case cases[] = {
        {ABC, 0, {{"C", "A"}, {"A", "B"}, {"B", "C"}}, {{"B", "C", "A"}, {"C", "A", "B"}, {"A", "B", "C"}}},
        {ABC, 1, {{"A", "B"}, {"B", "C"}}, {{"C", "A", "B"}, {"A", "B", "C"}}},
        {ABCD, 2, {{"B", "C"}, {"C", "D"}}, {{"A", "B", "C"}, {"B", "C", "D"}}},
        {ABC, 3, {}, {}},
        {{"A"}, 0, {{"A", "A"}}, {{"A", "A", "A"}}},
        {{}, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s.size() << " items, headstart " << c.headstart);
        Tuples pairs, triples;
        // A visitor that returns nothing never stops the run, so the pairwise generator is
        // expected to report completion. The triple generator's result is not checked.
        EXPECT_TRUE(iterate_pairwise(c.s, c.headstart, [&](const auto& a, const auto& b) { pairs.push_back({a, b}); }));
        iterate_tripletwise(c.s, c.headstart, [&](const auto& a, const auto& b, const auto& d) {
            triples.push_back({a, b, d});
        });
        EXPECT_EQ(pairs, c.pairs);
        EXPECT_EQ(triples, c.triples);
    }
}

// Dyads are all pairs i<j, outer index first, so four items give 6. In the second run the visitor
// returns false at (A,D), the third pair. That visit still counts, and nothing after it is
// visited.
TEST(NeighbourGenerators, DyadsRunOuterIndexFirstAndStopOnRequest) {
    Tuples dyads;
    iterate_dyads(ABCD, [&](const auto& a, const auto& b) { dyads.push_back({a, b}); });
    EXPECT_EQ(dyads, (Tuples{{"A", "B"}, {"A", "C"}, {"A", "D"}, {"B", "C"}, {"B", "D"}, {"C", "D"}}));

    int visits = 0;
    const bool completed = iterate_dyads(ABCD, [&](const auto& a, const auto& b) {
        ++visits;
        return !(a == "A" && b == "D");  // stop at the third pair
    });
    EXPECT_FALSE(completed);
    EXPECT_EQ(visits, 3);
}

// With the same sequence on all three axes, the cubic product of {0,1} gives 2^3 = 8 triples with
// z changing fastest, like counting in binary. The cuboidal form takes three different container
// types: 2*1*2 = 4 triples. An empty axis gives no visits but still counts as a completed run.
TEST(CombinationGenerators, CuboidalAndCubicProductsRunXOutermost) {
    std::vector<std::array<int, 3>> corners;
    iterate_cubic_combinations(std::array{0, 1}, [&](int x, int y, int z) { corners.push_back({x, y, z}); });
    EXPECT_EQ(corners, (std::vector<std::array<int, 3>>{
                           {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}));

    std::vector<std::array<int, 3>> box;
    iterate_cuboidal_combinations(std::vector{-1, 0}, std::deque{5}, std::array{7, 8},
                                  [&](int x, int y, int z) { box.push_back({x, y, z}); });
    EXPECT_EQ(box, (std::vector<std::array<int, 3>>{{-1, 5, 7}, {-1, 5, 8}, {0, 5, 7}, {0, 5, 8}}));

    int visits = 0;
    EXPECT_TRUE(iterate_cuboidal_combinations(std::vector<int>{}, std::vector{1}, std::vector{1},
                                              [&](int, int, int) { ++visits; }));
    EXPECT_EQ(visits, 0);
}

// Unlike the cuboidal product, the first list changes fastest. {0,1} x {10,11,12} gives
// (0,10),(1,10),(0,11)... An empty list anywhere, or no lists at all, gives no product, not one
// empty product.
TEST(CombinationGenerators, VariableCombinationsVaryTheFirstSequenceFastest) {
    using Lists = std::vector<std::vector<int>>;
    using Products = std::vector<std::vector<int>>;
    struct Case {
        Lists lists;
        Products expected;
    };
    const Case cases[] = {
        {{{0, 1}, {10, 11, 12}}, {{0, 10}, {1, 10}, {0, 11}, {1, 11}, {0, 12}, {1, 12}}},
        {{{0, 1}, {5}, {7, 8}}, {{0, 5, 7}, {1, 5, 7}, {0, 5, 8}, {1, 5, 8}}},
        {{{4, 5, 6}}, {{4}, {5}, {6}}},
        {{{0, 1}, {}, {2}}, {}},
        {{}, {}},
    };
    for (const auto& [lists, expected] : cases) {
        SCOPED_TRACE(testing::Message() << lists.size() << " lists");
        Products products;
        iterate_variable_combinations(lists, [&](const auto& selection) {
            products.emplace_back(selection.begin(), selection.end());
        });
        EXPECT_EQ(products, expected);
    }

    // A fixed number of sequences of different types, as separate visitor arguments.
    const std::vector<int> numbers{0, 1};
    const std::array<std::string, 3> words{"x", "y", "z"};
    Tuples pairs;
    // std::tie passes the sequences by reference as a tuple of different types. Each element then
    // reaches the visitor as its own argument, in the same first-fastest order.
    iterate_variable_combinations(std::tie(numbers, words), [&](int n, const std::string& w) {
        pairs.push_back({std::to_string(n), w});
    });
    EXPECT_EQ(pairs, (Tuples{{"0", "x"}, {"1", "x"}, {"0", "y"}, {"1", "y"}, {"0", "z"}, {"1", "z"}}));

    int visits = 0;
    // The visits are (0,x), (1,x), then (0,y). That third visit returns false, so the run stops
    // after 3 visits and reports false.
    EXPECT_FALSE(iterate_variable_combinations(std::tie(numbers, words), [&](int, const std::string& w) {
        ++visits;
        return w != "y";
    }));
    EXPECT_EQ(visits, 3);
}

// Colexicographic order: each index tuple is ascending, and the tuples are ordered by their last
// index, then the one before. For 4 choose 2, every pair inside {0,1,2} comes before any pair
// using 3. k>n, n=0 and k=0 all give no visits; k=0 does not give one empty selection.
TEST(CombinationGenerators, NChooseKRunsInColexicographicOrder) {
    using IndexTuples = std::vector<std::vector<std::size_t>>;
    struct Case {
        std::size_t n, k;
        IndexTuples expected;
    };
    const Case cases[] = {
        {4, 2, {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}}},
        {5, 3, {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}, {0, 1, 4}, {0, 2, 4}, {1, 2, 4}, {0, 3, 4}, {1, 3, 4},
                {2, 3, 4}}},
        {3, 1, {{0}, {1}, {2}}},
        {4, 4, {{0, 1, 2, 3}}},
        {3, 4, {}},
        {0, 1, {}},
        {3, 0, {}},
    };
    for (const auto& [n, k, expected] : cases) {
        SCOPED_TRACE(testing::Message() << n << " choose " << k);
        // Items are 100+i so an item can never equal its index. The check below would catch an
        // operator[] that returned the index.
        std::vector<int> items(n);
        for (std::size_t i = 0; i < n; ++i) items[i] = 100 + static_cast<int>(i);
        IndexTuples indices;
        iterate_n_choose_k(items, k, [&](const auto& selection) {
            indices.emplace_back(selection.indices().begin(), selection.indices().end());
            for (std::size_t i = 0; i < selection.size(); ++i) {
                EXPECT_EQ(selection[i], items[selection.indices()[i]]);
            }
        });
        EXPECT_EQ(indices, expected);
    }
}

// ABCD choose 3 gives the items themselves, in the same colex order as the index tuples.
TEST(CombinationGenerators, NChooseKYieldsItemsCountsLargeCasesAndStops) {
    Tuples combos;
    iterate_n_choose_k(ABCD, 3, [&](const auto& selection) { combos.push_back(items_of(selection)); });
    EXPECT_EQ(combos, (Tuples{{"A", "B", "C"}, {"A", "B", "D"}, {"A", "C", "D"}, {"B", "C", "D"}}));

    // Beyond the inline index storage: 30 choose 28 = 435 combinations, the last being the top indices.
    std::vector<int> thirty(30);
    std::size_t count = 0;
    std::vector<std::size_t> last;
    // 30 choose 28 equals 30 choose 2 = 30*29/2 = 435. Colex order ends on the 28 highest indices,
    // 2..29.
    iterate_n_choose_k(thirty, 28, [&](const auto& selection) {
        ++count;
        last.assign(selection.indices().begin(), selection.indices().end());
    });
    EXPECT_EQ(count, 435u);
    ASSERT_EQ(last.size(), 28u);
    EXPECT_EQ(last.front(), 2u);
    EXPECT_EQ(last.back(), 29u);

    count = 0;
    // The colex pairs of 30 begin (0,1),(0,2),(1,2),(0,3). The fourth pair is the first with
    // indices()[1] == 3, so 4 visits are made and the run reports false.
    EXPECT_FALSE(iterate_n_choose_k(thirty, 2, [&](const auto& selection) {
        ++count;
        return selection.indices()[1] < 3;  // stop at the first pair that uses index 3
    }));
    EXPECT_EQ(count, 4u);
}
