/*
 * Copies what the reports need from a ModelFit into a FitReportData value: name, warnings, delta,
 * the vertex, vector and map-index sequences, the axis and the parameter values, plus the hull
 * size the caller passes in. The precursor alone is kept as a pointer, so the fit's precursor must
 * outlive the report data.
 */
#include "core/output/fit_report_data.hpp"

namespace morphalyst {

FitReportData get_fit_report_data(const ModelFit& fit, HullSize model_hull) {
    FitReportData data;
    data.adjusted_name = fit.adjusted_name();
    data.precursor = &fit.precursor();
    data.warnings = fit.warnings();
    data.delta = fit.delta();
    data.hull_surface_area = model_hull.surface_area;
    data.hull_volume = model_hull.volume;
    data.model_vertices.assign(fit.model_vertices().begin(), fit.model_vertices().end());
    data.real_vectors.assign(fit.real_vectors().begin(), fit.real_vectors().end());
    data.map_indices.assign(fit.map_indices().begin(), fit.map_indices().end());
    data.model_axis = fit.model_axis();
    data.central_atom_is_retrofitted = fit.central_atom_is_retrofitted();
    data.parameter_values = fit.dict_parameter_values();
    data.constrained_values = fit.dict_constrained_parameter_values();
    return data;
}

}  // namespace morphalyst
