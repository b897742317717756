#pragma once
// The scan of an arrangement from the 46 fixed directions and its three principal
// directions: along each, the order of the scanning vectors by height (highest first, ties
// in index order), and the distinct splits of those orders into belts of given lengths. The
// orders depend only on the arrangement and the splits only on the belt lengths, so both are
// computed once and shared by every model of the arrangement; so are the cost estimates of
// models that estimate alike. One scan belongs to one arrangement
// and is used by one thread at a time.

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "core/fitting/assignment_cost.hpp"
#include "core/fitting/pairing_set.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst {

// The distinct splits of one belt layout, in the order the scan meets them: each split is
// n indices, belt after belt, ascending within each belt.
struct ScanSplits {
    std::vector<int> belt_lengths;
    int n_perspectives = 1;
    bool has_pseudo_horizontal_mirror = false;
    std::size_t n_indices = 0;
    std::vector<int> indices;  // n_indices per split
    // Cost estimates of every split, one table per kind of estimate asked for.
    struct CostTable {
        AssignmentCostEstimator estimator;
        std::vector<double> costs;
    };
    std::vector<CostTable> cost_tables;

    std::size_t size() const { return n_indices == 0 ? 0 : indices.size() / n_indices; }
    std::span<const int> split(std::size_t k) const { return {indices.data() + k * n_indices, n_indices}; }
};

class DirectionScan {
public:
    // The vectors are read while the scan lives: scanning unit vectors (for the orders) and
    // the assignment vectors (for the cost estimates), of equal length.
    DirectionScan(std::span<const Vec3> scanning_unit_vectors, std::span<const Vec3> assignment_vectors,
                  const std::array<Vec3, 3>& eigenvectors);

    // The splits for a layout (belt lengths summing to the number of vectors), computed on
    // first request. When the model must also be tried upside down (two perspectives) each
    // order is also walked backwards; with a pseudo-horizontal mirror each split is followed
    // by its belts in reverse order. A split already met, or met in reverse belt order, is
    // left out.
    const ScanSplits& get_splits(std::span<const int> belt_lengths, int n_perspectives,
                                 bool has_pseudo_horizontal_mirror);
    // The estimates of the splits of a layout this scan handed out, in split order, by an
    // estimator of the layout's lengths; computed once for all estimators that estimate alike.
    std::span<const double> get_costs(const ScanSplits& splits, const AssignmentCostEstimator& estimator);

    std::size_t size() const { return units_.size(); }

    // The scan extended by the arrangement's own directions (get_atom_axis_directions): all
    // directions, fixed ones first, and the order of the vectors along each (size() indices
    // per direction, highest first, ties in index order).
    std::span<const Vec3> get_extended_directions();
    std::span<const int> get_extended_orders();

private:
    void compute_orders();
    void compute_extended_orders();
    // The splits of a layout whose belts hold every vector once, for at most 64 vectors.
    void collect_splits_by_sets(ScanSplits& layout, bool is_palindrome);

    std::span<const Vec3> units_;
    std::span<const Vec3> vectors_;
    std::array<Vec3, 3> eigenvectors_;
    std::vector<int> orders_;  // per direction, size() indices
    std::vector<Vec3> extended_directions_;
    std::vector<int> extended_orders_;
    std::deque<ScanSplits> layouts_;  // at stable addresses
    // Working storage.
    std::vector<int> cut_;
    std::vector<int> reversed_;
    PairingSet seen_;  // every split met and its reversal
    std::vector<std::uint64_t> belt_sets_;  // one bit per vector, belt by belt
    std::vector<std::uint64_t> reversed_sets_;
    BasicPairingSet<std::uint64_t> seen_sets_;
    std::vector<Vec3> picked_;
};

}  // namespace morphalyst
