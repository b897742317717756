/*
 * Checks that PairingSet stores integer sequences of one length, fixed by its last clear. Each of
 * the 120 orderings of five indices is accepted exactly once per round, and all are still found
 * after the set has grown. Sequences of another length are refused until the set is cleared for
 * that length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "core/fitting/pairing_set.hpp"

namespace morphalyst {
namespace {

TEST(PairingSet, HoldsEveryPermutationOnceAcrossGrowthAndClearing) {
    PairingSet set;
    EXPECT_FALSE(set.contains(std::vector<int>{0}));  // never cleared: empty
    for (int round = 0; round < 2; ++round) {
        // Clearing at the start of each round makes the second round start empty; without it,
        // every first insert there would report a duplicate.
        set.clear(5);
        std::vector<int> pairing(5);
        std::iota(pairing.begin(), pairing.end(), 0);
        std::size_t n = 0;
        do {
            // The first insert of a permutation reports it as new, and the immediate second insert
            // reports a duplicate.
            EXPECT_TRUE(set.insert(pairing));
            EXPECT_FALSE(set.insert(pairing));
            ++n;
        } while (std::next_permutation(pairing.begin(), pairing.end()));
        EXPECT_EQ(set.size(), n);
        EXPECT_EQ(n, 120u);
        // Every one of them is still found after the table grew past its first size.
        std::iota(pairing.begin(), pairing.end(), 0);
        do {
            EXPECT_TRUE(set.contains(pairing));
            EXPECT_FALSE(set.insert(pairing));
        } while (std::next_permutation(pairing.begin(), pairing.end()));
        // Has a repeated index and was never inserted.
        EXPECT_FALSE(set.contains(std::vector<int>{0, 1, 2, 3, 3}));
    }
    const std::vector<int> other_length{0, 1, 2};
    // Length 3 does not match the length 5 set by the last clear(5), so the insert is refused.
    EXPECT_FALSE(set.insert(other_length));
    set.clear(3);
    // After clear(3) the same sequence is accepted, and it is the only entry, since the 120
    // five-element permutations went with the clear.
    EXPECT_TRUE(set.insert(other_length));
    EXPECT_EQ(set.size(), 1u);
}

}  // namespace
}  // namespace morphalyst
