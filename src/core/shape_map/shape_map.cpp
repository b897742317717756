/*
 * Builds shape maps from fitted arrangements. An arrangement's fits are first copied into
 * ArrangementMeasures (name and S = delta²/100 per fit). The arrangement is kept only if it was
 * fitted with A or B, and then its best S for each model goes to ShapeMap::add. add turns
 * arrangements with both measures into points and the rest into gaps flagged by the missing side.
 * Each point's deviation and coordinate are computed from the map's s_ab and deviation_max at the
 * moment it is added, so both must be set before the first add.
 */
#include "core/shape_map/shape_map.hpp"

#include <algorithm>
#include <utility>

#include "core/models/general_symmetree.hpp"

namespace morphalyst {

void ShapeMap::add(std::string filename, std::string identifier, std::optional<double> s_a,
                   std::optional<double> s_b, std::size_t source) {
    // A missing measure makes a gap instead of a point; when both are missing, both flags are set.
    if (!s_a || !s_b) {
        gaps.push_back({std::move(filename), std::move(identifier), !s_a, !s_b, source});
        return;
    }
    ShapeMapPoint& point = points.emplace_back();
    point.filename = std::move(filename);
    point.identifier = std::move(identifier);
    point.s_a = *s_a;
    point.s_b = *s_b;
    // NaN when s_ab is 0, in which case the coordinate below is also absent.
    point.deviation = get_path_deviation(*s_a, *s_b, s_ab);
    point.coordinate = get_interconversion_coordinate(*s_a, *s_b, s_ab, deviation_max);
    point.source = source;
}

bool is_fit_of_model(const std::string& fit_full_name, const std::string& model) {
    if (fit_full_name == model) return true;
    // A model named with a hand accepts only the exact fit name already tested above. For example,
    // model "x[dextro]" matches neither "x[laevo]" nor "x". The ends_with(']') test is a cheap
    // pre-check before the three suffix tests.
    if (model.ends_with(']') && (model.ends_with("[dextro]") || model.ends_with("[laevo]") || model.ends_with("[racemic]"))) {
        return false;
    }
    std::string base = fit_full_name;
    // "[racemic]" is 9 characters and is cut off here directly, so "x[racemic]" becomes "x" and
    // matches model "x"; other names go through strip_chiral_suffix.
    if (base.ends_with("[racemic]")) {
        base.resize(base.size() - 9);
    } else {
        base = strip_chiral_suffix(base);
    }
    return base == model;
}

ArrangementMeasures get_arrangement_measures(const std::string& filename, const AtomArrangement& arrangement) {
    ArrangementMeasures measures{.filename = filename, .identifier = arrangement.identifier,
                                 .matching_model_names = arrangement.matching_model_names, .fits = {}};
    measures.fits.reserve(arrangement.model_objects.size());
    for (const ModelFit* fit : arrangement.model_objects) {
        // S = delta²/100; for example, delta 5 gives 0.01 * 25 = 0.25. Fits keep the order of
        // model_objects.
        measures.fits.emplace_back(fit->adjusted_name(), 0.01 * fit->delta() * fit->delta());
    }
    return measures;
}

std::optional<double> get_best_shape_measure(const ArrangementMeasures& arrangement, const std::string& model) {
    std::optional<double> best;
    for (const auto& [name, s] : arrangement.fits) {
        // The strict < keeps the first of equal values; the result is empty when no fit belongs to
        // the model.
        if (is_fit_of_model(name, model) && (!best || s < *best)) best = s;
    }
    return best;
}

bool is_on_shape_map(const ArrangementMeasures& arrangement, const std::string& model_a, const std::string& model_b) {
    // The map's model is passed as the fit name here. A map model "x[dextro]" thus counts when the
    // arrangement was fitted with "x": the suffix is stripped and "x" == "x".
    return std::any_of(arrangement.matching_model_names.begin(), arrangement.matching_model_names.end(),
                       [&](const std::string& name) { return is_fit_of_model(model_a, name) || is_fit_of_model(model_b, name); });
}

void add_to_shape_map(ShapeMap& map, const ArrangementMeasures& arrangement, std::size_t source) {
    // Arrangements fitted with neither model are dropped outright and do not become gaps.
    if (!is_on_shape_map(arrangement, map.model_a, map.model_b)) return;
    map.add(arrangement.filename, arrangement.identifier, get_best_shape_measure(arrangement, map.model_a),
            get_best_shape_measure(arrangement, map.model_b), source);
}

void add_to_shape_map(ShapeMap& map, const std::string& filename, const AtomArrangement& arrangement,
                      std::size_t source) {
    add_to_shape_map(map, get_arrangement_measures(filename, arrangement), source);
}

}  // namespace morphalyst
