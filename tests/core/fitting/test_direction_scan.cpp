/*
 * Checks DirectionScan::get_splits against reference_splits, a plain rebuild of the splits from
 * their definition. Random unit vectors, with one forced tie, are scanned along the fixed
 * half-sphere directions and three eigenvectors. For each belt layout, perspective count and
 * mirror flag, the two must give the same splits in the same order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "core/fitting/direction_scan.hpp"
#include "core/fitting/scanning_directions.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

// The splits by their definition: each direction's order (highest first, ties by index),
// also read backwards for a second perspective, cut into belts sorted within; a cut met
// before, or met as the reversal of a palindromic layout, is left out.
std::vector<std::vector<int>> reference_splits(const std::vector<Vec3>& units, const std::array<Vec3, 3>& eigenvectors,
                                               const std::vector<int>& lengths, int n_perspectives, bool has_mirror) {
    // The fixed half-sphere directions come first and the three eigenvectors last, which sets the
    // order of the splits.
    std::vector<Vec3> directions(SCANNING_DIRECTIONS_HALF_SPHERE.begin(), SCANNING_DIRECTIONS_HALF_SPHERE.end());
    directions.insert(directions.end(), eigenvectors.begin(), eigenvectors.end());
    // A layout that reads the same backwards, such as {3,3,3} or {1,5,5,1}, is palindromic;
    // {2,4,3} is not.
    const bool is_palindrome = std::equal(lengths.begin(), lengths.end(), lengths.rbegin());
    std::set<std::vector<int>> seen;
    std::vector<std::vector<int>> splits;
    for (const Vec3& direction : directions) {
        std::vector<int> order(units.size());
        for (std::size_t i = 0; i < units.size(); ++i) order[i] = static_cast<int>(i);
        // stable_sort keeps tied projections in index order, matching the ties-by-index rule.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return dot(units[a], direction) > dot(units[b], direction); });
        for (int perspective = 0; perspective < n_perspectives; ++perspective) {
            // order is reversed in place, so the second perspective reads the same projection from
            // the lowest end.
            if (perspective == 1) std::reverse(order.begin(), order.end());
            std::vector<std::vector<int>> belts;
            std::size_t at = 0;
            for (const int length : lengths) {
                belts.emplace_back(order.begin() + static_cast<std::ptrdiff_t>(at),
                                   order.begin() + static_cast<std::ptrdiff_t>(at + length));
                std::sort(belts.back().begin(), belts.back().end());
                at += static_cast<std::size_t>(length);
            }
            std::vector<int> cut, reversed;
            for (const auto& belt : belts) cut.insert(cut.end(), belt.begin(), belt.end());
            for (auto belt = belts.rbegin(); belt != belts.rend(); ++belt) reversed.insert(reversed.end(), belt->begin(), belt->end());
            // A cut already met is dropped, along with its mirror.
            if (!seen.insert(cut).second) continue;
            // For a palindromic layout, the reversed belt sequence fits the same lengths, so it is
            // marked as met. For {1,5,5,1} with belts A,B,C,D, the cut D,C,B,A would otherwise
            // appear again later.
            if (is_palindrome) seen.insert(reversed);
            splits.push_back(cut);
            // With a mirror, each new cut is followed by its reversal. This happens even for a
            // non-palindromic layout, where the reversal has the lengths backwards.
            if (has_mirror) splits.push_back(reversed);
        }
    }
    return splits;
}

TEST(DirectionScan, SplitsFollowTheirDefinitionForEveryLayout) {
    struct Case {
        std::size_t n;
        std::vector<int> lengths;
        int n_perspectives;
        bool has_mirror;
    };
    // Up to 64 vectors a belt is kept as a bit set; above, as sorted indices.
    const std::vector<Case> cases{
        {9, {3, 3, 3}, 1, false},  {9, {3, 3, 3}, 2, true},  {9, {2, 4, 3}, 2, false}, {9, {2, 4, 3}, 1, true},
        {12, {1, 5, 5, 1}, 2, true}, {64, {16, 32, 16}, 2, true}, {66, {20, 26, 20}, 2, true}, {66, {10, 56}, 1, false},
    };
    // A fixed seed makes the random vectors the same on every run.
    std::mt19937 random(11);
    std::normal_distribution<double> normal;
    // The cases reach 64 and 66 vectors, so both belt storages are compared with the reference.
    for (const Case& c : cases) {
        std::vector<Vec3> units;
        for (std::size_t i = 0; i < c.n; ++i) units.push_back(unit(Vec3{normal(random), normal(random), normal(random)}));
        // Two equal vectors make ties, which go by index.
        units[c.n - 1] = units[0];
        const std::array<Vec3, 3> eigenvectors{Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
        DirectionScan scan(units, units, eigenvectors);
        const ScanSplits& splits = scan.get_splits(c.lengths, c.n_perspectives, c.has_mirror);
        const auto expected = reference_splits(units, eigenvectors, c.lengths, c.n_perspectives, c.has_mirror);
        ASSERT_EQ(splits.size(), expected.size()) << "n " << c.n;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const std::span<const int> split = splits.split(k);
            EXPECT_EQ(std::vector<int>(split.begin(), split.end()), expected[k]) << "n " << c.n << " split " << k;
        }
        // Every case yields more than one distinct split.
        EXPECT_GT(splits.size(), 1u);
    }
}

}  // namespace
}  // namespace morphalyst
