#pragma once
// Refinement of a finished fit over the pairings of atoms with model vertices. The regular
// candidate series proposes a handful of pairings by belts; the pairing that gives the lowest
// delta may be none of them, most often for weak fits far from the model. Two steps look for
// a better one, and a fit is only ever replaced by one of lower delta:
// 1. Re-pairing: every atom goes to a placed model vertex by the minimum-cost assignment on
//    squared distances; the model is refitted to that pairing (carried over, not prepared
//    again), and this repeats until the pairing no longer changes or delta stops falling.
// 2. Further starts, for fits still above a delta that the regular series reliably reaches:
//    the fitted shape (and, for a model with free parameters, its prototype) is laid onto the
//    atoms in other ways. Up to six vertices every pairing is weighed by its rigid deviation
//    (one of each set that a symmetry of the shape makes alike); above that the shape is laid
//    from starting orientations (principal axes onto principal axes, a model vertex pair onto
//    each atom pair, a spread of rotations) and each settled by alternating assignment and
//    best rotation. Pairings whose rigid deviation promises a lower delta are refitted and
//    re-paired as in step 1, the most promising first.
//
// One refinement object serves one arrangement's fits in turn (it only holds working
// storage); separate arrangements use separate objects, so threads never share one.

#include <optional>
#include <span>
#include <vector>

#include "core/fitting/min_cost_assignment.hpp"
#include "core/fitting/model_fit.hpp"
#include "core/fitting/pairing_set.hpp"
#include "core/fitting/rigid_alignment.hpp"

namespace morphalyst {

class AssignmentRefinement {
public:
    // A replacement must lower delta by more than this, so that a fit that already had the
    // best pairing keeps its every digit.
    static constexpr double MARGIN = 1e-4;

    // How far the search goes. The defaults are measured against an exhaustive search (see
    // the tests) and against the cost of the regular series.
    struct Limits {
        double starts_above_delta = 10.0;         // step 2 only for fits above this delta
        std::size_t max_exhaustive_vertices = 6;  // every pairing up to this many vertices
        std::size_t max_all_pairs_vertices = 8;   // a start per atom pair up to here ...
        int pair_starts_per_atom = 2;             // ... then this many per atom, best matched first
        std::size_t max_pair_start_vertices = 11; // above: principal axes only
        int n_spread_starts = 24;                 // at six vertices, doubled per further vertex;
                                                  // shared among the shape's symmetric views
        int max_refits = 8;                       // refits per shape laid in step 2
        int max_settle_steps = 12;
        int max_repairs = 10;
    };

    AssignmentRefinement() = default;
    explicit AssignmentRefinement(Limits limits) : limits_(limits) {}

    // The fit's map indexes vectors: the arrangement's assignment vectors of its model.
    // Returns a fit of lower delta, or nothing when no better pairing was found.
    std::optional<ModelFit> refine(const ModelFit& fit, std::span<const Vec3> vectors);

    // Fits refitted to another pairing so far.
    int n_refits() const { return n_refits_; }

private:
    struct Settled {
        double promise;  // the rigid delta of the pairing
        Mat3 rotation;   // that lays the shape onto it (identity where not needed)
        std::vector<int> pairing;
    };

    // Step 1 from a fit: the improved fit, or nothing.
    std::optional<ModelFit> repair(const ModelFit& fit);
    // Step 2 for one shape; best and improved follow every replacement.
    // similar_prototype: a prototype the shape is a turned and scaled copy of (its remembered
    // symmetries are the shape's), or nothing.
    void search_from_shape(std::span<const Vec3> shape, bool is_prototype,
                           std::optional<std::span<const Vec3>> similar_prototype, const ModelFit*& best,
                           std::optional<ModelFit>& improved);
    // Whether any pairing of the shape could promise a delta below threshold, by the largest
    // overlap the lengths of shape and vectors allow.
    bool can_promise_below(double threshold);
    // Every pairing of the shape (few vertices), the promising ones into settled_.
    void weigh_every_pairing(double threshold);
    // The starting rotations for the shape, in the order they are tried.
    void collect_starts(bool is_prototype);
    void add_pair_starts();
    const std::vector<Mat3>& get_spread_rotations(int n);
    // From the shape turned by start: alternate assignment and rigid alignment until the
    // pairing repeats. False when the start joins a pairing seen before (its way on is known).
    bool settle_start(const Mat3& start);
    // Refits the settled pairings, most promising first, while they promise a lower delta.
    void refit_settled(bool is_prototype, const ModelFit*& best, std::optional<ModelFit>& improved);
    // The minimum-cost pairing of placed model points with the vectors, into pairing_.
    bool assign(std::span<const Vec3> placed);
    // Records a pairing as seen, in the form shared by all its images under the shape's
    // symmetries; false when it had been seen.
    bool insert_seen(std::span<const int> pairing);
    void reset_seen(const ModelFit& fit);
    double rigid_delta(double residual) const;

    Limits limits_;
    std::span<const Vec3> vectors_;
    double vector_squares_ = 0.0;
    double normaliser_ = 0.0;
    double extra_squares_ = 0.0;
    // The shape laid in step 2, its symmetries, and the search's working storage.
    std::vector<Vec3> shape_;
    double shape_squares_ = 0.0;
    std::vector<std::vector<int>> symmetries_;
    std::vector<Mat3> symmetry_rotations_;
    std::vector<Mat3> starts_;
    std::vector<std::vector<Mat3>> spread_rotations_;  // by count, made on first use
    std::vector<Settled> settled_;
    PairingSet seen_;
    std::vector<int> canonical_;
    std::vector<Vec3> placed_;
    std::vector<double> cost_;
    std::vector<int> pairing_;
    std::vector<int> previous_pairing_;
    std::vector<std::pair<double, std::pair<int, int>>> ranked_pairs_;
    std::vector<double> lengths_;
    std::vector<double> shape_lengths_;
    std::vector<double> pair_angles_;  // n x n, -1 where a pair gives no frame
    std::vector<std::size_t> heap_counter_;
    std::vector<std::size_t> positions_;  // the vertices whose vectors the enumeration orders
    MinCostAssignmentScratch scratch_;
    RigidAlignment alignment_;
    int n_refits_ = 0;
};

}  // namespace morphalyst
