#pragma once
// A model in motion: every free parameter and bundle variable of a precursor swings to and
// fro at its own rate, one step per frame, so that the viewer shows which deformations the
// model allows. Free of Qt and of timing: a step is a step, whoever calls it.

#include <string>
#include <utility>
#include <vector>

#include "core/models/model_precursor.hpp"
#include "gui/viewer/display_scene.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst::gui {

struct ParameterMovement {
    bool is_moving = true;
    double phase = 0.0;
};

// Per model name, the range over which the display swings some bundle variables.
const OrderedMap<std::string, OrderedMap<std::string, std::pair<double, double>>>& DICT_VISUAL_BUNDLE_DOMAINS();

class ModelAnimation {
public:
    // Copies what it needs of the precursor and takes the first step.
    ModelAnimation(const ModelPrecursor& precursor, bool show_central_point);

    // One frame: moving parameters advance their phase, the model is deformed anew from its
    // prototype. A formula that cannot be evaluated at this deflection keeps the last points.
    void step();
    // Stops or restarts a parameter; its phase is kept.
    void toggle_param(const std::string& name);
    bool has_moving_parameters() const;

    // The model points of this frame (the central point first when shown).
    const std::vector<Vec3>& points() const { return points_; }
    bool has_central_point() const { return has_central_point_; }
    const ModelPrecursor& precursor() const { return precursor_; }
    const OrderedMap<std::string, ParameterMovement>& dict_param_movements() const { return dict_param_movements_; }
    // This frame's values of free parameters, bundle variables, auxiliaries and constrained parameters.
    const OrderedMap<std::string, double>& dict_parameter_values() const { return dict_parameter_values_; }
    const OrderedMap<std::string, double>& dict_initial_values() const { return dict_initial_values_; }
    const OrderedMap<std::string, double>& dict_corr_factors() const { return dict_corr_factors_; }
    // The range a bundle variable swings through: the display's range where it lies within the
    // model's own domain, otherwise the model's domain.
    std::pair<double, double> get_bundle_range(const std::string& variable) const;
    // The points the model would have with no deflection (for comparisons).
    std::vector<Vec3> get_rest_points() const;

private:
    void get_corr_factors();
    double deflect(const std::string& parameter, const std::string& type, double s, double value) const;
    bool evaluate_formulas(OrderedMap<std::string, double>& values) const;
    std::vector<Vec3> deform(const OrderedMap<std::string, double>& values) const;
    double initial_value(const std::string& parameter) const;

    ModelPrecursor precursor_;
    bool has_central_point_ = false;
    bool has_bundles_ = false;
    int n_max_ = 1;
    int n_h_star_vertices_ = 0;
    int n_phi_star_vertices_ = 0;
    std::vector<std::string> parameter_order_;  // type by type, as the precursor lists them
    std::vector<std::string> deformation_types_;
    OrderedMap<std::string, ParameterMovement> dict_param_movements_;
    OrderedMap<std::string, double> dict_parameter_values_;
    OrderedMap<std::string, double> dict_initial_values_;
    OrderedMap<std::string, double> dict_constrained_initial_values_;
    OrderedMap<std::string, double> dict_corr_factors_;
    std::vector<Vec3> points_;
};

// Edges of the model's faces: the hull of its undeformed prototype (after the central point
// when shown), so that a deflected frame's triangulation never cuts a face in two.
EdgeSet get_model_hull_edges(const ModelPrecursor& precursor, bool has_central_point);

// The scene of an animated model: labels, edges fixed at creation, scale.
// numbered_vertices labels the vertices 1 ... n (the relations editor's view).
DisplayScene build_model_scene(const ModelAnimation& animation, bool numbered_vertices);
// Model point labels: "A1" ... for molecules, "Z" at the point nearest the centre and "L1" ...
// for the others when a centre is shown or assigned, else "L1" ...
std::vector<std::string> get_model_labels(const InfoRecord& info, bool has_central_point, const std::vector<Vec3>& points);

}  // namespace morphalyst::gui
