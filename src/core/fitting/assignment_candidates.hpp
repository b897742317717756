#pragma once
// Candidate pairings of an arrangement's vectors with the belts of the model being fitted:
// pairings carried over from fitted parents (and, through unfitted parents, from further
// ancestors) along the vertex maps of the relation table, the four best splits of a scan
// from 49 directions ranked by a cost estimate, or a single ordering along one axis for
// special shapes and a user-given axis. Candidates come one by one through a visitor that
// returns false to stop (a perfect fit needs no further candidate).

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/fitting/assignment_cost.hpp"
#include "core/fitting/direction_scan.hpp"
#include "core/fitting/pairing_set.hpp"
#include "core/models/model_precursor.hpp"
#include "core/base/vector_types.hpp"
#include "library/model_tables.hpp"

namespace morphalyst {

class ModelFit;

using BeltMap = std::vector<std::vector<int>>;
using RealBelts = std::vector<std::vector<Vec3>>;

struct AssignmentCandidate {
    RealBelts real_belts;
    BeltMap belt_map;
    const ModelFit* parent_fit = nullptr;  // the fit the pairing came from; nullptr: from scratch
};

// A fit stored by the arrangement, as the pairing search reads it.
struct StoredPairing {
    const ModelFit* fit = nullptr;
    double delta = 0.0;
    std::span<const int> flat_map;  // its belt maps concatenated in belt order
};

// Finds the arrangement's stored fit under a full model name.
using StoredFitLookup = std::function<std::optional<StoredPairing>(const std::string&)>;

// Shapes whose candidates come from one ordering along one axis.
inline const std::set<std::string> SET_SPECIAL_SHAPE_TYPES{"linear", "regular", "planar", "prolate", "oblate"};

// Everything the candidates of one model read. The spans and pointers must outlive the
// generator.
struct AssignmentSource {
    const ModelPrecursor* precursor = nullptr;
    // vecs_to_fit when the central atom is a vertex of the model, else the ligands about
    // their own centroid.
    std::span<const Vec3> assignment_vectors;
    std::span<const Vec3> scanning_unit_vectors;
    std::array<Vec3, 3> eigenvectors{Z_AXIS, X_AXIS, Y_AXIS};  // shortest, middle, longest
    bool has_custom_axis = false;
    Vec3 custom_axis = ZERO_VEC;
    const ModelRelations* relations = nullptr;
    StoredFitLookup find_stored_fit;
    // The arrangement's scan of these vectors, shared by its models; nullptr: the generator
    // scans on its own.
    DirectionScan* scan = nullptr;
};

using CandidateVisitor = std::function<bool(const AssignmentCandidate&)>;
using ParentMapVisitor = std::function<bool(const StoredPairing&, const BeltMap&)>;
using ParentFitVisitor = std::function<bool(const StoredPairing&)>;

// Candidates of one model; one generator per candidate series, so that candidates of equal
// estimated cost are fitted once.
class AssignmentGenerator {
public:
    explicit AssignmentGenerator(AssignmentSource source);

    // Parents' pairings in order of first storage, then the scan (or the axis ordering).
    // Returns false when the visitor stopped the series.
    bool generate_assignments(const CandidateVisitor& visitor);
    // (parent fit, traced belt map) for every parent map of the model `name`, parents with a
    // delta above bound left out; unfitted parents pass their ancestors' pairings on.
    bool generate_parent_models_and_maps(const std::string& name, double bound, const ParentMapVisitor& visitor) const;
    // The stored fits of the model's parents; in place of the first unfitted parent the fits
    // its own parents yield, and nothing after it.
    bool generate_parent_models(const std::string& name, const ParentFitVisitor& visitor) const;
    // The four distinct scan candidates of lowest estimated cost, lowest first.
    bool generate_belt_assignments_from_scratch(const CandidateVisitor& visitor);
    // Every distinct split of the 49-direction scan, in scan order.
    bool generate_spherical_assignments(const CandidateVisitor& visitor) const;
    bool generate_special_axis_assignments(const CandidateVisitor& visitor) const;
    // Up to four further splits, for a poor fit of a large cage (twelve atoms or more) whose
    // orientation the fixed directions miss, from scanning along the fixed directions and the
    // arrangement's own atoms, edges and faces (atom_axis_directions.hpp). Ranked by how well
    // the heights and radii about the direction match the model's prototype (the ring
    // estimate above cannot rank cages whose belts are mirror pairs off the axis); splits
    // generate_assignments has handed out are left out. Nothing for special shapes or a
    // user-given axis.
    bool generate_atom_axis_assignments(const CandidateVisitor& visitor);

    double get_assignment_cost_estimate(const RealBelts& real_belts) const;
    // The real belts a map names, or nothing when the map does not fit the model's belts or
    // the assignment vectors.
    std::optional<RealBelts> build_real_belts(const BeltMap& map) const;

    const std::vector<int>& belt_lengths() const { return belt_lengths_; }

private:
    bool visit_parent_maps(const std::string& name, double bound, std::vector<std::string>& path,
                           const ParentMapVisitor& visitor) const;
    bool visit_parent_fits(const std::string& name, std::vector<std::string>& path,
                           const ParentFitVisitor& visitor) const;
    // Whether n vectors (and the assignment vectors) pair with the model's vertices.
    bool fits_model(std::size_t n_vectors) const;
    const ParentRelations* find_relations(const std::string& name) const;
    // Cuts an ordering of indices into consecutive belts.
    BeltMap cut_into_belts(const std::vector<int>& order, bool sort_within_belts) const;
    AssignmentCandidate make_candidate(BeltMap map) const;
    // The candidate of a scan split, in storage the next call reuses.
    const AssignmentCandidate& make_candidate(std::span<const int> split) const;
    // (height, radius) of the model's prototype vertices belt by belt, highest first within
    // each belt; nothing when the prototype does not have the belts' lengths.
    std::optional<std::vector<Vec2>> get_belt_profile() const;
    // How far the vectors, split along a direction into belts (order: indices by descending
    // height), lie from the profile's heights and radii at the best common scale; a share of
    // their total squared length.
    double get_profile_misfit(std::span<const Vec2> profile, const Vec3& direction, const std::vector<int>& order) const;

    AssignmentSource source_;
    std::vector<int> belt_lengths_;
    std::unique_ptr<DirectionScan> own_scan_;
    DirectionScan* scan_ = nullptr;
    mutable AssignmentCostEstimator estimator_;
    mutable std::vector<Vec3> picked_;  // working storage of the estimates
    // dict_assignments_by_estimated_cost: the parents' pairings by cost -> position in the
    // insertion-ordered list, and the costs the scan stored after them.
    std::unordered_map<double, std::size_t> cost_index_;
    std::vector<double> scan_costs_;
    struct CostEntry {
        double cost;
        double parent_delta;
        AssignmentCandidate candidate;
    };
    std::vector<CostEntry> candidates_by_cost_;
    // The splits this series has handed out (get_split_signature), whatever their estimates.
    PairingSet tried_splits_;
    std::vector<int> signature_;  // working storage
    mutable AssignmentCandidate scan_candidate_;
    // A belt map's indices belt after belt, each belt in ascending order: the split as such,
    // whatever order within the belts it came in.
    static void get_split_signature(const BeltMap& map, std::vector<int>& signature);
    // Stores a candidate under a new cost; false when the cost is already taken.
    bool store_candidate(double cost, double parent_delta, AssignmentCandidate candidate);
    bool is_cost_stored(double cost) const;
};

}  // namespace morphalyst
