#pragma once
// One model fitted to one atom arrangement under one pairing of atoms with model vertices:
// the model's axis, the order of atoms within belts and the orientation are settled, then
// optimisation cycles adjust the orientation and every free parameter in turn until the
// distortion delta stops improving.
//
// delta = 100 * sqrt((sum of squared vertex-to-atom distances [+ |C - G|^2 when the central
// atom is compared with the model centre]) / total squared distance of the atoms from their
// centroid). A fit whose geometry turns out degenerate (coinciding vectors, a vertex on the
// axis where its direction is needed) ends with delta = +inf.

#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/fitting/fit_environment.hpp"
#include "core/fitting/parameter_searches.hpp"
#include "core/models/model_precursor.hpp"
#include "core/models/tree_node.hpp"
#include "core/base/warnings.hpp"

namespace morphalyst {

class ModelFit;

// What a fit may start from instead of the prototype and its initial values.
struct ModelFitOptions {
    std::vector<double> parameter_values;  // in the precursor's value order; empty: initial values
    const ModelFit* parent_model = nullptr;  // the fit the pairing came from; nullptr: none
    std::shared_ptr<std::vector<Warning>> warnings;  // nullptr: a new sequence of its own
    Vec3 model_axis = ZERO_VEC;
    std::vector<Vec3> model_vertices;  // flat, belt by belt; empty: the prototype
    double delta = std::numeric_limits<double>::infinity();
    double delta_taxed = std::numeric_limits<double>::infinity();
};

class ModelFit {
public:
    static constexpr double INF = std::numeric_limits<double>::infinity();

    using Options = ModelFitOptions;

    // belts_real must have the model's belt sizes and map_belts the same shape; otherwise
    // std::invalid_argument. The environment and precursor must outlive the fit.
    ModelFit(const FitEnvironment& environment, const ModelPrecursor& precursor,
             const std::vector<std::vector<Vec3>>& belts_real, const std::vector<std::vector<int>>& map_belts,
             Options options = {});
    // The fit made again, in place, for another pairing (and model) of the same arrangement,
    // as the constructor makes it from the prototype: a candidate series reuses one fit's
    // storage for the candidates it discards.
    void restart(const ModelPrecursor& precursor, const std::vector<std::vector<Vec3>>& belts_real,
                 const std::vector<std::vector<int>>& map_belts, const ModelFit* parent_model);
    ModelFit(const ModelFit&) = default;
    ModelFit& operator=(const ModelFit&) = default;
    ModelFit(ModelFit&&) = default;
    ModelFit& operator=(ModelFit&&) = default;

    // Axis, initial orientation, order within belts.
    void prepare();
    // Cycles of orientation and parameter steps until delta improves by less than 3e-06
    // (after at least min_cycles), gets worse, or loop_count reaches max_cycles.
    void optimize(int max_cycles, int min_cycles = 1);
    // Centring correction, taxed delta, reference twist and constrained parameter values.
    void round_out_model();
    // Same records and precursor, copies of the real belts, map, values and vertices, the same
    // axis and deltas, the same parent and the same (shared) warning sequence.
    ModelFit copy() const;
    // The same model carried over to another pairing of the same vectors: vertex i (flat,
    // belt by belt) takes vectors[map[i]]. Vertices, axis, parameter values and parent stay;
    // the cycle count starts again, delta is +inf until measured, warnings start empty.
    // Throws std::invalid_argument when the map does not name one vector per vertex.
    ModelFit with_pairing(std::span<const Vec3> vectors, std::span<const int> map) const;
    // As with_pairing, but from the prototype and the initial parameter values, turned by the
    // rotation (rows) about the centre, the axis with it.
    ModelFit with_pairing_from_prototype(std::span<const Vec3> vectors, std::span<const int> map,
                                         const Mat3& rotation) const;

    // The steps, public for the arrangement and for tests.
    void find_initial_model_axis();
    void rock_model();
    void match_real_vecs_to_single_belt_model();
    void match_real_vecs_to_model();
    void optimize_orientation();
    void kabsch_rotation();
    void fixed_axis_rotation();
    void find_beneficial_permutations();
    void adjust_phi();
    void adjust_sc();
    void adjust_w();
    void adjust_h();
    void adjust_bundles();
    double measure_delta();
    double get_squared_belt_deviations() const;
    void correct_centering();

    // Adds a warning whose detail text is already complete (raised about the fit by its
    // arrangement).
    void add_warning(Warning warning) { warnings_->push_back(std::move(warning)); }

    // Names.
    const std::string& name() const { return precursor_->name; }
    const std::string& full_name() const { return precursor_->full_name; }
    // name + "[racemic]" for a chiral model in a racemic structure, else full_name.
    std::string adjusted_name() const;

    // State.
    double delta() const { return delta_; }
    double delta_taxed() const { return delta_taxed_; }
    bool is_true() const { return delta_ < INF; }  // delta is finite
    bool is_degenerate() const { return is_degenerate_; }
    int loop_count() const { return loop_count_; }
    int n_variables() const { return precursor_->dict_info.n_variables; }
    const Vec3& model_axis() const { return model_axis_; }
    bool central_atom_is_retrofitted() const { return central_atom_is_retrofitted_; }
    const ModelFit& parent_model() const { return parent_model_ ? *parent_model_ : *this; }
    bool is_own_parent() const { return parent_model_ == nullptr; }
    const ModelPrecursor& precursor() const { return *precursor_; }
    const FitEnvironment& environment() const { return *environment_; }
    const InfoRecord& dict_info() const { return precursor_->dict_info; }
    const std::vector<Warning>& warnings() const { return *warnings_; }

    // Vertices, real vectors and map, flat (belt by belt) and regrouped into belts.
    std::span<const Vec3> model_vertices() const { return model_; }
    std::span<const Vec3> real_vectors() const { return real_; }
    std::span<const int> map_indices() const { return map_; }
    std::vector<std::vector<Vec3>> belts_model() const;
    std::vector<std::vector<Vec3>> belts_real() const;
    std::vector<std::vector<int>> map_belts() const;

    // Parameter values by name: free parameters and bundle variables (with auxiliary
    // quantities where the model has them), and the constrained ones once rounded out.
    OrderedMap<std::string, double> dict_parameter_values() const;
    const OrderedMap<std::string, double>& dict_constrained_parameter_values() const {
        return constrained_values_;
    }
    std::span<const double> parameter_values() const { return values_; }
    // Throws std::out_of_range for a name the model does not have.
    double get_parameter_value(const std::string& parameter) const;

private:
    void run_cycles(int max_cycles, int min_cycles);
    void take_pairing(const std::vector<std::vector<Vec3>>& belts_real, const std::vector<std::vector<int>>& map_belts);
    void take_prototype();
    void check_sizes();
    void end_as_degenerate();
    void add_warning(WarningKey key, const std::string& detail);
    void evaluate_aux_formulas(std::vector<double>& working) const;

    const FitEnvironment* environment_;
    const ModelPrecursor* precursor_;
    const ModelFit* parent_model_ = nullptr;
    std::shared_ptr<std::vector<Warning>> warnings_;

    std::vector<Vec3> model_;
    std::vector<Vec3> real_;
    std::vector<int> map_;
    std::vector<double> values_;
    OrderedMap<std::string, double> constrained_values_;
    Vec3 model_axis_ = ZERO_VEC;
    double delta_ = INF;
    double delta_taxed_ = INF;
    int loop_count_ = 0;
    bool central_atom_is_retrofitted_ = false;
    bool is_degenerate_ = false;

    // Working storage of the steps, one set per thread: neither a fit nor its copies carry
    // buffers of their own, so fits cost no allocation for it.
    struct Scratch {
        std::vector<Vec3> real;
        std::vector<Vec3> model;
        std::vector<double> values;
        std::vector<double> factors;
        std::vector<Vec3> directions;
        std::vector<RotationSample> samples;
        std::vector<double> working;
        std::vector<Vec3> cylindrical;
        std::vector<Vec2> unturned;  // cos and sin of each vertex's own angle
        std::vector<Vec3> shifts;
        std::vector<Vec3> frame_real;
        std::vector<Vec3> belt_centroids;
    };
    static Scratch& scratch();
};

// The attribute by which an arrangement's tree of fits is sorted: a node's fit's delta, +inf
// for a node without a fit.
double get_fit_delta(const TreeNode& node);

}  // namespace morphalyst
