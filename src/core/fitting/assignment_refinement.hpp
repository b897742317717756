#pragma once
// Refinement of a finished fit over the pairings of atoms with model vertices. The regular
// candidate series proposes a handful of pairings by belts; the pairing that gives the lowest
// delta may be none of them, most often for weak fits far from the model. Two steps look for
// a better one, and a fit is only ever replaced by one of lower delta:
// 1. Re-pairing: every atom goes to a placed model vertex by the minimum-cost assignment on
//    squared distances; the model is refitted to that pairing (carried over, not prepared
//    again), and this repeats until the pairing no longer changes or delta stops falling.
// 2. Further starts: the fitted shape is laid onto the atoms in other orientations (its
//    principal axes onto theirs in every proper way, then a spread of rotations), each one
//    settled by alternating assignment and best rotation; a pairing whose rigid deviation
//    promises a lower delta is refitted and re-paired as in step 1.
//
// One refinement object serves one arrangement's fits in turn (it only holds working
// storage); separate arrangements use separate objects, so threads do not share one.

#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "core/fitting/min_cost_assignment.hpp"
#include "core/fitting/model_fit.hpp"
#include "core/fitting/rigid_alignment.hpp"

namespace morphalyst {

class AssignmentRefinement {
public:
    // A replacement must lower delta by more than this, so that a fit that already had the
    // best pairing keeps its every digit.
    static constexpr double MARGIN = 1e-4;

    // How far the search goes; the defaults are measured (see the tests' exhaustive oracle).
    struct Limits {
        int n_spread_starts = 48;  // rotations spread over all orientations, after the axis ones
        int max_refits = 8;        // refits to other pairings per fit, besides re-pairing
        int max_settle_steps = 12;
        int max_repairs = 10;
    };

    AssignmentRefinement() = default;
    explicit AssignmentRefinement(Limits limits) : limits_(limits) {}

    // The fit's map indexes vectors: the arrangement's assignment vectors of its model.
    // Returns a fit of lower delta, or nothing when no better pairing was found.
    std::optional<ModelFit> refine(const ModelFit& fit, std::span<const Vec3> vectors);

    // Fits refitted to another pairing so far, and fits replaced.
    int n_refits() const { return n_refits_; }
    int n_improved() const { return n_improved_; }

private:
    struct PairingHash {
        std::size_t operator()(const std::vector<int>& pairing) const;
    };

    // Step 1 from a fit: the improved fit, or nothing.
    std::optional<ModelFit> repair(const ModelFit& fit);
    // The minimum-cost pairing of placed model points with the vectors, into pairing_.
    bool assign(std::span<const Vec3> placed);
    // From the shape turned by start: alternate assignment and rigid alignment until the
    // pairing repeats. False when the start joins a pairing seen before (its way on is known).
    bool settle_start(const Mat3& start);
    // The starting rotations of step 2 for the shape, in the order they are tried.
    void collect_starts(std::span<const Vec3> shape);
    double rigid_delta(double residual) const;
    // Records a pairing as seen, in the form shared by all its symmetric images; false when
    // it had been seen.
    bool insert_seen(const std::vector<int>& pairing);

    Limits limits_;
    std::span<const Vec3> vectors_;
    double vector_squares_ = 0.0;
    double shape_squares_ = 0.0;
    double normaliser_ = 0.0;
    double extra_squares_ = 0.0;
    std::vector<Vec3> shape_;
    std::vector<Vec3> placed_;
    std::vector<double> cost_;
    std::vector<int> pairing_;
    std::vector<int> previous_pairing_;
    std::vector<Mat3> starts_;
    std::unordered_set<std::vector<int>, PairingHash> seen_;
    std::vector<std::vector<int>> symmetries_;  // of the shape laid in step 2
    std::vector<int> canonical_;
    MinCostAssignmentScratch scratch_;
    RigidAlignment alignment_;
    int n_refits_ = 0;
    int n_improved_ = 0;
};

}  // namespace morphalyst
