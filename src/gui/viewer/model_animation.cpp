/*
 * Animates a model shape built from belts of points. The constructor reads the precursor once. It
 * gathers which belt keys act as deformations (scaling last), the order and on/off state of each
 * parameter, correction factors, initial values, the at-rest values of formula-constrained
 * parameters and the rest points, then takes a first step. Each step sways every parameter about
 * its initial value by a phase-driven sine, balances the phi* rotation, evaluates the auxiliary
 * and bundle formulas and deforms the prototype into points_. The free functions label the points
 * and pack them, with edges fixed at creation, into a model DisplayScene.
 */
#include "gui/viewer/model_animation.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "core/base/text_forms.hpp"
#include "core/structures/rotation.hpp"

namespace morphalyst::gui {

namespace {

constexpr double PI = std::numbers::pi;
// Each step adds 0.6 to a moving parameter's phase; for the first parameter, with cos 0 = 1, the
// sine's argument grows by 0.06, so one full swing takes about 105 steps.
constexpr double PHASE_STEP = 0.6;
// Base of the zoom-1 scale of a model display, and the scale used on its own when the model is
// refused.
constexpr double MODEL_BASE_SCALE = 0.3;
// Belt values that mark balanced belts: h* belts are shifted so the heights centre on zero, and
// phi* takes the opposite of the other belts' weighted rotation.
const std::string H_STAR = "h*";
const std::string PHI_STAR = "phi*";

// Drops one leading minus, so a belt carrying -w1 is driven by the same parameter w1.
std::string strip_sign(const std::string& text) { return text.starts_with('-') ? text.substr(1) : text; }

// The parameter a belt carries under a key, or the empty text.
std::string get_belt_parameter(const BeltRecord& belt, const std::string& key) {
    const BeltValue* value = belt.find(key);
    return value != nullptr && value->is_text() ? value->as_text() : std::string();
}

double value_or(const OrderedMap<std::string, double>& map, const std::string& key, double fallback) {
    const double* value = map.find_value(key);
    return value != nullptr ? *value : fallback;
}

}  // namespace

// Display ranges, per model name and bundle variable, that the animation sways across; built once
// on first call and intersected with the model's own domain in get_bundle_range.
const OrderedMap<std::string, OrderedMap<std::string, std::pair<double, double>>>& DICT_VISUAL_BUNDLE_DOMAINS() {
    static const OrderedMap<std::string, OrderedMap<std::string, std::pair<double, double>>> table{
        {"ethene_unit[dynamic]", {{"v1", {0.6, 1.4}}}},
        {"monocapped_trigonal_prism[dynamic]", {{"v1", {0.5, 1.3}}, {"v2", {0.5, 1.2}}, {"v3", {0.5, 1.0}}}},
        {"bicapped_trigonal_prism[dynamic]", {{"v1", {0.6, 1.4}}, {"v2", {0.5, 1.2}}, {"v3", {0.5, 1.0}}}},
        {"fulvalene_skeleton[dynamic]", {{"v1", {0.45, 0.75}}}},
        {"icosahedron[m-3]", {{"v1", {0.0, PI / 4}}}},
        {"elongated_gyrobifastigium[dynamic]",
         {{"v1", {0.6, 1.1}}, {"v2", {0.3, 0.6}}, {"v3", {0.6, 1.2}}, {"v4", {-0.15, 0.25}}}},
        {"twisted_biphenyl_skeleton[dynamic]", {{"v1", {0.2, 0.4}}}},
        {"truncated_hexagonal_trapezohedron[dynamic]", {{"v1", {0.2, 0.6}}, {"v2", {1.0, 2.4}}, {"v3", {1.4, 3.2}}}},
        {"twisted_rhombicuboctahedron[432]", {{"v1", {0.0, PI / 4}}, {"v2", {0.0, PI / 4}}}},
        {"porphyrin_skeleton[dynamic]", {{"v1", {0.2, 0.5}}}},
    };
    return table;
}

ModelAnimation::ModelAnimation(const ModelPrecursor& precursor, bool show_central_point) : precursor_(precursor) {
    const InfoRecord& info = precursor_.dict_info;
    // A central point is shown only on request, and only for models that are not molecule-only and
    // do not assign their central atom; in those two cases the points keep the prototype's
    // indices.
    has_central_point_ = show_central_point && !info.mol_exclusive && !info.central_atom_is_assigned;
    for (std::size_t b = 0; b < precursor_.belt_dicts.size(); ++b) {
        const BeltRecord& belt = precursor_.belt_dicts[b];
        const int n = belt.n();
        // n_max_ is the largest belt size, which sets the swing of phi parameters; the star counts
        // add up the vertices of belts marked h* or phi*.
        n_max_ = std::max(n_max_, n);
        if (get_belt_parameter(belt, "h") == H_STAR) n_h_star_vertices_ += n;
        if (get_belt_parameter(belt, "phi") == PHI_STAR) n_phi_star_vertices_ += n;
        for (const auto& [key, value] : belt) {
            // A key counts as a deformation when its value is text and it is sc or has factors in
            // this belt; each type is kept once, in first-seen order.
            const bool is_parameter_key = key == "sc" || (b < precursor_.belt_factors.size() && precursor_.belt_factors[b].contains(key));
            if (!value.is_text() || !is_parameter_key) continue;
            if (std::find(deformation_types_.begin(), deformation_types_.end(), key) == deformation_types_.end()) {
                deformation_types_.push_back(key);
            }
        }
    }
    // Scaling last: the scale parameter enlarges the deformed shape as a whole.
    std::stable_partition(deformation_types_.begin(), deformation_types_.end(), [](const std::string& t) { return t != "sc"; });

    for (const auto& [type, names] : precursor_.dict_parameters_by_type) {
        // Any non-empty b group marks the model as bundled, which skips the height and width
        // factors and initial values in get_corr_factors and the correction and h* centring in
        // deform.
        if (type == "b" && !names.empty()) has_bundles_ = true;
        for (const std::string& name : names) {
            parameter_order_.push_back(name);
            // A lone scale parameter only resizes the picture, which the zoom does better.
            dict_param_movements_.insert_or_assign(name, ParameterMovement{name != "sc1", 0.0});
        }
    }
    dict_parameter_values_ = precursor_.dict_parameter_values;
    // Runs after has_bundles_ is known, since bundled models skip most of it; it also fixes
    // dict_initial_values_.
    get_corr_factors();
    // Formulas run on a copy of the initial values; only on success are the at-rest values of
    // constrained parameters kept, otherwise initial_value gives them 0.
    OrderedMap<std::string, double> at_rest = dict_initial_values_;
    if (evaluate_formulas(at_rest)) {
        for (const auto& [parameter, formula] : precursor_.dict_function_strings_by_constrained_parameter) {
            if (const double* value = at_rest.find_value(parameter)) {
                dict_constrained_initial_values_.insert_or_assign(parameter, *value);
            }
        }
    }
    // Rest points come first; step then replaces them unless the formulas fail, so a new animation
    // already shows one step of motion.
    points_ = get_rest_points();
    step();
}

void ModelAnimation::get_corr_factors() {
    if (const auto* scales = precursor_.dict_parameters_by_type.find_value("sc")) {
        // Scale parameters in order get 1, 1.16, 1.32 and so on.
        for (std::size_t i = 0; i < scales->size(); ++i) dict_corr_factors_.insert_or_assign((*scales)[i], 1.0 + 0.16 * i);
    }
    if (!has_bundles_) {
        const BeltRecords& belts = precursor_.belt_dicts;
        const double n_belts = static_cast<double>(belts.size());
        if (const auto* heights = precursor_.dict_parameters_by_type.find_value("h")) {
            const double k = static_cast<double>(heights->size());
            // Height factors apply only with at least one height parameter and no more than half
            // as many as belts; with 4 belts and 2 heights the base is 1.0, giving 1.0 for the
            // first and 1 - 0.5^1.4, about 0.62, for the second.
            if (k > 0 && k <= n_belts / 2) {
                for (std::size_t i = 0; i < heights->size(); ++i) {
                    dict_corr_factors_.insert_or_assign((*heights)[i],
                                                        (0.4 + 0.15 * n_belts) * (1.0 - std::pow(i / k, 1.4)));
                }
            }
        }
        if (belts.size() > 1) {
            for (std::size_t j = 0; j < belts.size(); ++j) {
                const std::string parameter = strip_sign(get_belt_parameter(belts[j], "w"));
                if (parameter.empty() || dict_corr_factors_.contains(parameter)) continue;
                // The spread runs linearly from 0.8 at the first belt to -0.8 at the last; with 3
                // belts of 4 points the factors are about 0.82, 1.2 and 0.82. A parameter keeps
                // the factor of the first belt that names it.
                const double spread = 0.8 - 1.6 * static_cast<double>(j) / (n_belts - 1);
                dict_corr_factors_.insert_or_assign(
                    parameter, std::sqrt(0.6 + 0.15 * belts[j].n()) * std::sqrt(1.2 - spread * spread));
            }
        }
        // Where a belt gives a numeric h_init or w_init, its absolute value becomes the starting
        // value of that belt's parameter; a later belt naming the same parameter overrides an
        // earlier one.
        for (const std::string key : {"h", "w"}) {
            for (const BeltRecord& belt : belts) {
                const std::string parameter = strip_sign(get_belt_parameter(belt, key));
                const BeltValue* initial = belt.find(key + "_init");
                if (parameter.empty() || initial == nullptr || !initial->is_number()) continue;
                dict_parameter_values_.insert_or_assign(parameter, std::fabs(initial->as_number()));
            }
        }
    }
    // Every step restarts from these values, so deflections never accumulate.
    dict_initial_values_ = dict_parameter_values_;
}

std::pair<double, double> ModelAnimation::get_bundle_range(const std::string& variable) const {
    const BundleDomain* domain = precursor_.dict_info.bundle_domains.find_value(variable);
    const auto* visual_ranges = DICT_VISUAL_BUNDLE_DOMAINS().find_value(precursor_.name);
    const std::pair<double, double>* visual = visual_ranges != nullptr ? visual_ranges->find_value(variable) : nullptr;
    // Without a model domain the display range is used, or 0 to 0 when there is none.
    if (domain == nullptr) return visual != nullptr ? *visual : std::pair<double, double>{0.0, 0.0};
    if (visual != nullptr) {
        // The display's range narrows the swing; it never carries the model beyond its domain.
        const double lower = std::max(visual->first, domain->minimum);
        const double upper = std::min(visual->second, domain->maximum);
        // An empty intersection falls back on the full domain; a display range of 0 to π/4 against
        // a domain of 0.2 to 2 gives 0.2 to π/4.
        if (lower < upper) return {lower, upper};
    }
    return {domain->minimum, domain->maximum};
}

double ModelAnimation::deflect(const std::string& parameter, const std::string& type, double s, double value) const {
    // Untyped parameters, which include every bundle variable, ignore their value and sweep the
    // whole range: s = -1 gives the lower end, 0 the midpoint and 1 the upper end.
    if (type.empty()) {
        const auto [lower, upper] = get_bundle_range(parameter);
        return (lower + upper) / 2 + s * (upper - lower) / 2;
    }
    // With n_max_ = 6 a phi parameter swings up to π/6, about 0.52 rad, either way; a type ending
    // in ~phi swings half as far.
    if (type == "phi") return value + s * PI / n_max_;
    if (type.ends_with("~phi")) return value + s * PI / (2 * n_max_);
    if (type.starts_with('~')) return value + 0.25 * s;
    // Other types starting with ~ swing by up to 0.25 and the rest by up to 0.2 around their
    // value.
    return value + 0.2 * s;
}

void ModelAnimation::step() {
    OrderedMap<std::string, double> values = dict_initial_values_;
    const auto* bundle_variables = precursor_.dict_parameters_by_type.find_value("b");
    // m counts every parameter in order, moving or not, so a parameter's rate does not change when
    // another is stopped.
    int m = 0;
    for (const std::string& parameter : parameter_order_) {
        // at cannot throw, since the constructor gave every name in parameter_order_ a movement; a
        // stopped parameter keeps its phase and so holds its current deflection.
        ParameterMovement& movement = dict_param_movements_.at(parameter);
        if (movement.is_moving) movement.phase += PHASE_STEP;
        // cos m gives every parameter its own rate (m = 0 fastest; cos m may be negative).
        const double s = std::sin(0.1 * movement.phase * std::cos(static_cast<double>(m)));
        const bool is_bundle_variable = bundle_variables != nullptr &&
                                        std::find(bundle_variables->begin(), bundle_variables->end(), parameter) !=
                                            bundle_variables->end();
        const std::string* type = precursor_.dict_types_by_parameter.find_value(parameter);
        const std::string type_text = is_bundle_variable || type == nullptr ? std::string() : *type;
        values.insert_or_assign(parameter, deflect(parameter, type_text, s, value_or(values, parameter, 0.0)));
        ++m;
    }
    // phi* takes minus the vertex-weighted sum of the other belts' phi values over the phi* vertex
    // count: one belt of 4 at 0.1 against 2 phi* vertices gives -0.2, so the weighted rotations
    // cancel.
    if (values.contains(PHI_STAR) && n_phi_star_vertices_ > 0) {
        double sum = 0.0;
        for (const BeltRecord& belt : precursor_.belt_dicts) {
            const std::string parameter = get_belt_parameter(belt, "phi");
            if (parameter.empty() || parameter == PHI_STAR) continue;
            sum += belt.n() * value_or(values, strip_sign(parameter), 0.0);
        }
        values.insert_or_assign(PHI_STAR, -sum / n_phi_star_vertices_);
    }
    // When the formulas fail, this step changes neither the values nor the points, though the
    // phases have already advanced.
    if (!evaluate_formulas(values)) return;
    dict_parameter_values_ = std::move(values);
    points_ = deform(dict_parameter_values_);
}

std::vector<Vec3> ModelAnimation::get_rest_points() const {
    OrderedMap<std::string, double> values = dict_initial_values_;
    // The result is not checked: the rest shape uses whatever values the evaluation left.
    evaluate_formulas(values);
    return deform(values);
}

void ModelAnimation::toggle_param(const std::string& name) {
    // Names without a movement are ignored.
    auto it = dict_param_movements_.find(name);
    if (it != dict_param_movements_.end()) it->second.is_moving = !it->second.is_moving;
}

bool ModelAnimation::has_moving_parameters() const {
    return std::any_of(dict_param_movements_.begin(), dict_param_movements_.end(),
                       [](const auto& entry) { return entry.second.is_moving; });
}

bool ModelAnimation::evaluate_formulas(OrderedMap<std::string, double>& values) const {
    // With no formulas of either kind the values are left as they are.
    if (precursor_.aux_formulas.empty() && precursor_.bundle_layouts.empty()) return true;
    std::vector<double> slots(precursor_.value_names.size(), 0.0);
    // Slots follow value_names; names missing from values start at 0.
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = value_or(values, precursor_.value_names[i], 0.0);
    try {
        // Auxiliary formulas run in order and write back into their slot, so a later formula sees
        // an earlier one's result.
        for (const auto& [slot, formula] : precursor_.aux_formulas) {
            const auto index = static_cast<std::size_t>(slot);
            slots[index] = formula.evaluate(slots);
            values.insert_or_assign(precursor_.value_names[index], slots[index]);
        }
        // Bundle formulas read the slots but write only into values, so their results feed no
        // other formula; a non-finite result stops with false.
        for (const BundleLayout& bundle : precursor_.bundle_layouts) {
            for (std::size_t k = 0; k < bundle.constrained.size() && k < bundle.formulas.size(); ++k) {
                const double value = bundle.formulas[k].evaluate(slots);
                if (!std::isfinite(value)) return false;
                values.insert_or_assign(bundle.constrained[k].name, value);
            }
        }
    } catch (const std::exception&) {
        // On false, values may already hold part of the results.
        return false;
    }
    return true;
}

// Free parameters come from the initial values, constrained ones from their at-rest values,
// anything else from 0.
double ModelAnimation::initial_value(const std::string& parameter) const {
    if (const double* value = dict_initial_values_.find_value(parameter)) return *value;
    return value_or(dict_constrained_initial_values_, parameter, 0.0);
}

std::vector<Vec3> ModelAnimation::deform(const OrderedMap<std::string, double>& values) const {
    // Works on a copy of the prototype per belt; types run in their gathered order with sc last,
    // and a belt that names no parameter for a type is left alone.
    std::vector<std::vector<Vec3>> belts = precursor_.prototype;
    const BeltRecords& records = precursor_.belt_dicts;
    for (const std::string& type : deformation_types_) {
        for (std::size_t b = 0; b < belts.size() && b < records.size(); ++b) {
            const std::string parameter = strip_sign(get_belt_parameter(records[b], type));
            const double* value = parameter.empty() ? nullptr : values.find_value(parameter);
            if (value == nullptr) continue;
            // d is the distance from rest, so at the initial values every deformation is zero.
            double d = *value - initial_value(parameter);
            const std::string scale_parameter = strip_sign(get_belt_parameter(records[b], "sc"));
            // For a formula-constrained parameter in a belt with a scale parameter, d is
            // multiplied by that scale parameter's value in the precursor (1 if absent), unless
            // the type ends in phi.
            if (!scale_parameter.empty() && precursor_.dict_function_strings_by_constrained_parameter.contains(parameter) &&
                !type.ends_with("phi")) {
                d *= value_or(precursor_.dict_parameter_values, scale_parameter, 1.0);
            }
            std::vector<Vec3>& points = belts[b];
            if (type == "sc") {
                // d = 0.2 enlarges the belt by 1.2 about the origin.
                for (Vec3& p : points) p = scale(p, 1.0 + d);
                continue;
            }
            const std::vector<double>* factors =
                b < precursor_.belt_factors.size() ? precursor_.belt_factors[b].find_value(type) : nullptr;
            if (factors == nullptr) continue;
            // Each point moves by d times its own factor: along z for h types, radially in the xy
            // plane for w types (points on the z axis stay), or by a rotation about z for phi
            // types.
            for (std::size_t i = 0; i < points.size() && i < factors->size(); ++i) {
                Vec3& p = points[i];
                const double amount = d * (*factors)[i];
                if (type.ends_with('h')) {
                    p[2] += amount;
                } else if (type.ends_with('w')) {
                    const double radius = std::hypot(p[0], p[1]);
                    if (radius > 0.0) {
                        p[0] += amount * p[0] / radius;
                        p[1] += amount * p[1] / radius;
                    }
                } else if (type.ends_with("phi")) {
                    p = rotate(p, Z_AXIS, amount);
                }
            }
        }
    }
    if (!has_bundles_) {
        for (std::size_t b = 0; b < belts.size() && b < records.size(); ++b) {
            auto corr = [&](const std::string& key) {
                return value_or(dict_corr_factors_, strip_sign(get_belt_parameter(records[b], key)), 1.0);
            };
            // Unbundled models scale each belt by its correction factors, width times scale
            // horizontally and height times scale vertically; a missing factor counts as 1.
            const double horizontal = corr("w") * corr("sc");
            const double vertical = corr("h") * corr("sc");
            for (Vec3& p : belts[b]) p = {p[0] * horizontal, p[1] * horizontal, p[2] * vertical};
        }
        // h* belts absorb the heights: the sum of all z values is spread over the h* vertices, so
        // a sum of 3 over 6 such vertices lowers each by 0.5, leaving the total z at 0.
        if (values.contains(H_STAR) && n_h_star_vertices_ > 0) {
            double sum = 0.0;
            for (const auto& belt : belts) {
                for (const Vec3& p : belt) sum += p[2];
            }
            for (std::size_t b = 0; b < belts.size() && b < records.size(); ++b) {
                if (get_belt_parameter(records[b], "h") != H_STAR) continue;
                for (Vec3& p : belts[b]) p[2] -= sum / n_h_star_vertices_;
            }
        }
    }
    std::vector<Vec3> points;
    // The central point, when shown, is index 0 and the belts follow in order; labels and centred
    // edges rely on this layout.
    if (has_central_point_) points.push_back(ZERO_VEC);
    for (const auto& belt : belts) points.insert(points.end(), belt.begin(), belt.end());
    return points;
}

std::vector<std::string> get_model_labels(const InfoRecord& info, bool has_central_point, const std::vector<Vec3>& points) {
    const std::size_t n = points.size();
    std::vector<std::string> labels;
    labels.reserve(n);
    // Molecule-only models number every point as A1, A2 and so on.
    if (info.mol_exclusive) {
        for (std::size_t i = 0; i < n; ++i) labels.push_back("A" + std::to_string(i + 1));
        return labels;
    }
    // Without a central point, shown or assigned, every point is a ligand L1, L2 and so on.
    if (!has_central_point && !info.central_atom_is_assigned) {
        for (std::size_t i = 0; i < n; ++i) labels.push_back("L" + std::to_string(i + 1));
        return labels;
    }
    // Otherwise the point nearest the origin is Z (the first one on a tie) and the others are
    // numbered from L1 in order, skipping it.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (get_length(points[i]) < get_length(points[nearest])) nearest = i;
    }
    int ligand = 0;
    for (std::size_t i = 0; i < n; ++i) labels.push_back(i == nearest ? "Z" : "L" + std::to_string(++ligand));
    return labels;
}

EdgeSet get_model_hull_edges(const ModelPrecursor& precursor, bool has_central_point) {
    std::vector<Vec3> points;
    // The central point goes first at index 0, matching the layout of the animated points, so hull
    // indices address them directly.
    if (has_central_point) points.push_back(ZERO_VEC);
    const std::vector<Vec3> prototype = precursor.get_flat_prototype();
    points.insert(points.end(), prototype.begin(), prototype.end());
    return get_hull_edges(points);
}

DisplayScene build_model_scene(const ModelAnimation& animation, bool numbered_vertices) {
    DisplayScene scene;
    scene.kind = DisplayKind::model;
    const ModelPrecursor& precursor = animation.precursor();
    const InfoRecord& info = precursor.dict_info;
    const std::vector<Vec3>& points = animation.points();
    // Too many points leaves the scene without points, edges or texts, showing only the refusal.
    if (points.size() > MAX_DISPLAYED_ATOMS) {
        scene.base_scale_factor = MODEL_BASE_SCALE;
        scene.error_message = TOO_MANY_ATOMS_TEXT;
        return scene;
    }
    scene.model_vecs_copy = points;
    std::vector<std::string> labels;
    if (numbered_vertices) {
        // Numbered labels leave the central point blank and count the others from 1.
        if (animation.has_central_point()) labels.emplace_back();
        for (int i = 1; labels.size() < points.size(); ++i) labels.push_back(std::to_string(i));
    } else {
        labels = get_model_labels(info, animation.has_central_point(), points);
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Coordinate texts come from the points at creation, rounded to 4 places.
        scene.model_points.push_back({MODEL_POINT_COLOUR, labels[i], rounded_vec_string(points[i], 4)});
    }
    EdgeSet edges;
    // Edges are fixed at creation. Models with an assigned central atom and molecule-only models
    // never show a central point, so distance-rule edges on the flat prototype index the points
    // directly.
    if (info.central_atom_is_assigned || info.mol_exclusive) {
        edges = get_connections(precursor.get_flat_prototype());
    } else if (info.centered_exclusive && animation.has_central_point()) {
        // A centred model with its central point shown draws a star from point 0 to every other
        // point.
        for (std::size_t i = 1; i < points.size(); ++i) edges.edges.emplace_back(0, static_cast<int>(i));
    } else {
        edges = get_model_hull_edges(precursor, animation.has_central_point());
    }
    // A refusal keeps the points but leaves the edge list empty.
    if (edges.is_refused) scene.error_message = TOO_MANY_EDGES_TEXT;
    const int n = static_cast<int>(points.size());
    // Edges outside the point range are dropped.
    for (const auto& edge : edges.edges) {
        if (edge.first < n && edge.second < n) scene.model_edges.push_back(edge);
    }
    // The zoom-1 scale comes from the points at creation and is not recomputed as the model moves.
    scene.base_scale_factor = get_base_scale_factor(MODEL_BASE_SCALE, {&scene.model_vecs_copy});
    return scene;
}

}  // namespace morphalyst::gui
