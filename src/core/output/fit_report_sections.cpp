/*
 * Builds the per-fit sections of both reports and pairs model vertices with the arrangement's
 * fitted atoms. Both sections open with the model line and warnings. The general section adds
 * delta and S, hull size, averages over the vertex pairs, the belt records, and the free and
 * constrained parameters. The atom-specific section gives, for each model vertex, the paired atom
 * and the split of its vector along and across the model axis. Every per-vertex loop runs over the
 * shorter of model_vertices and real_vectors.
 */
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "core/output/arrangement_reports.hpp"
#include "core/output/report_format.hpp"
#include "core/base/text_forms.hpp"
#include "core/structures/angles.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

// Printed only when delta exceeds 32 and the fit carries no warning of its own.
constexpr std::string_view POOR_FIT_WARNING =
    "WARNING: This model fits the selected atoms very poorly. While an actually good fit can mostly be ruled out, "
    "it cannot be guaranteed that this fit is optimal.";

// A zero vector has no direction, so it is returned as ZERO_VEC instead of being passed to unit.
Vec3 unit_or_zero(const Vec3& v) { return get_squared_length(v) > 0.0 ? unit(v) : ZERO_VEC; }

// The model line, one paragraph per warning, and the poor-fit paragraph for a bad fit
// without a warning.
void append_model_heading(std::vector<std::string>& lines, const FitReportData& fit) {
    // fit.precursor is dereferenced unchecked here and in every section, so it must point to a
    // live precursor.
    lines.push_back("model: " + fit.adjusted_name + " | point group: " + fit.precursor->dict_info.point_group);
    for (const Warning& warning : fit.warnings) {
        lines.push_back("\nWARNING: " + std::string(get_registry_entry(warning.key).fit_sentence) + "\n");
    }
    // A fit with warnings never gets the poor-fit paragraph: delta 40 with one warning shows only
    // that warning, while delta 40 with none shows this paragraph.
    if (fit.delta > 32.0 && fit.warnings.empty()) lines.push_back("\n" + std::string(POOR_FIT_WARNING) + "\n");
}

// A completed belt record as a map in literal form: keys and texts quoted, numbers plain.
std::string belt_record_text(const BeltRecord& belt) {
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : belt) {
        if (!first) text += ", ";
        first = false;
        text += quoted_text(key) + ": ";
        // Texts are quoted, integers printed with to_string, and every other value goes through
        // double_literal_text.
        if (value.is_text()) {
            text += quoted_text(value.as_text());
        } else if (value.is_int()) {
            text += std::to_string(value.as_int());
        } else {
            text += double_literal_text(value.as_number());
        }
    }
    return text + "}";
}

// A parameter absent from the map is reported as MISSING_VALUE instead of failing, so a fit with
// incomplete values still yields a section.
double value_or_missing(const OrderedMap<std::string, double>& values, const std::string& name) {
    const double* value = values.find_value(name);
    return value != nullptr ? *value : MISSING_VALUE;
}

// Drops one leading minus, e.g. "-h1" becomes "h1"; a name without one is returned unchanged.
std::string strip_sign(const std::string& name) { return !name.empty() && name.front() == '-' ? name.substr(1) : name; }

void append_parameters(std::vector<std::string>& lines, const FitReportData& fit) {
    const ModelPrecursor& precursor = *fit.precursor;
    lines.push_back("\nfree parameters:");
    // Types are printed in this fixed order, and a type with no names is skipped. Values of "phi"
    // type are converted with deg and labelled in degrees; the rest are labelled in Angstrom.
    for (const char* type : {"sc", "h", "w", "phi"}) {
        const std::vector<std::string>* names = precursor.dict_parameters_by_type.find_value(type);
        if (names == nullptr || names->empty()) continue;
        const bool is_twist = std::string_view(type) == "phi";
        std::string line = "    " + std::string(type) + "-type: ";
        for (std::size_t i = 0; i < names->size(); ++i) {
            if (i > 0) line += " | ";
            const double value = value_or_missing(fit.parameter_values, (*names)[i]);
            line += (*names)[i] + " = " + rounded_string(is_twist ? deg(value) : value, 5) +
                    (is_twist ? " deg" : " Angstrom");
        }
        lines.push_back(std::move(line));
    }

    const InfoRecord& info = precursor.dict_info;
    const std::vector<std::string>* variables = precursor.dict_parameters_by_type.find_value("b");
    // Without "b" variables there are no constrained parameters, so the function ends before
    // printing that heading.
    if (variables == nullptr || variables->empty()) return;
    lines.push_back("\nconstrained parameters:");
    const auto plain5 = [](double x) { return double_literal_text(round_to_decimals(x, 5)); };
    for (const std::string& variable : *variables) {
        const BundleDomain* domain = info.bundle_domains.find_value(variable);
        // A variable with no domain entry prints the bounds of a default BundleDomain.
        const BundleDomain bounds = domain != nullptr ? *domain : BundleDomain{};
        lines.push_back("    variable: " + variable + " | domain: " + plain5(bounds.minimum) + " <= " + variable +
                        " <= " + plain5(bounds.maximum) + " | initial value: " + plain5(bounds.initial) +
                        " | optimized value: " + rounded_string(value_or_missing(fit.parameter_values, variable), 5));
    }
    for (const auto& [name, formula] : info.bundle_aux) {
        lines.push_back("    auxiliary: " + name + " = " + formula + " = " +
                        double_literal_text(value_or_missing(fit.parameter_values, name)));
    }
    // Constrained parameter keys may carry a leading minus. The printed name and the type lookup
    // use it without the sign, while the value is looked up under the signed key.
    for (const auto& [parameter, formula] : precursor.dict_function_strings_by_constrained_parameter) {
        const std::string name = strip_sign(parameter);
        const std::string* key = precursor.dict_types_by_parameter.find_value(name);
        // Twist parameters are recognised by a type key ending in "phi", or by the bare name when
        // no type is recorded. They are printed in degrees with three decimals.
        const bool is_twist = (key != nullptr ? *key : name).ends_with("phi");
        const double value = value_or_missing(fit.constrained_values, parameter);
        lines.push_back("        " + name + " = " + formula + " = " +
                        (is_twist ? rounded_string(deg(value), 3) + " deg" : rounded_string(value, 5) + " Angstrom"));
    }
}

}  // namespace

// When the central atom is retrofitted, fitted_atoms index 0 is skipped, so map index k names
// fitted_atoms[k + 1]: index 0 then gives fitted_atoms[1]. Negative indices and indices past the
// end throw.
const ReportAtom& get_paired_atom(const ArrangementReportData& arrangement, const FitReportData& fit, int map_index) {
    // Widened to long so that adding one to the largest int cannot overflow before the bound
    // check.
    const long index = static_cast<long>(map_index) + (fit.central_atom_is_retrofitted ? 1 : 0);
    if (map_index < 0 || index >= static_cast<long>(arrangement.fitted_atoms.size())) {
        throw std::out_of_range("the fit of " + fit.adjusted_name + " pairs a model vertex with no atom of " +
                                arrangement.identifier + ".");
    }
    return arrangement.fitted_atoms[static_cast<std::size_t>(index)];
}

std::string get_general_fit_section(const RunSettings&, const ArrangementReportData& arrangement,
                                    const FitReportData& fit) {
    std::vector<std::string> lines;
    append_model_heading(lines, fit);
    // S is derived from delta as 0.01 * delta^2, e.g. delta 10.0 gives S = 1.0.
    lines.push_back("delta = " + rounded_string(fit.delta, 3) +
                    " | CSM-type: S = " + rounded_string(0.01 * fit.delta * fit.delta, 5));
    lines.push_back(surface_and_volume_text("convex hull", fit.hull_surface_area, fit.hull_volume));

    // n counts every fitted atom, including a retrofitted central atom, which has no vertex pair
    // in the loop below.
    const double n = static_cast<double>(arrangement.fitted_atoms.size());
    double sum_model = 0.0;
    double sum_real = 0.0;
    double sum_angles = 0.0;
    double sum_radial = 0.0;
    std::vector<double> distances;
    // One extra slot, for the retrofitted centre's offset appended after the loop.
    distances.reserve(fit.model_vertices.size() + 1);
    for (std::size_t i = 0; i < fit.model_vertices.size() && i < fit.real_vectors.size(); ++i) {
        const Vec3& m = fit.model_vertices[i];
        const Vec3& r = fit.real_vectors[i];
        sum_model += get_length(m);
        sum_real += get_length(r);
        distances.push_back(get_distance(m, r));
        sum_angles += get_angle(m, r);
        // Radial differences are summed as absolute values, so longer and shorter model vectors do
        // not cancel.
        sum_radial += std::fabs(get_length(m) - get_length(r));
    }
    // With a retrofitted centre, the length averages divide by n - 1 and so leave that atom out.
    // Its offset from the fitted centroid is added as one more pair distance and one more radial
    // difference.
    if (fit.central_atom_is_retrofitted) {
        lines.push_back("avg distance model vertices to model centroid: " + rounded_string(sum_model / (n - 1.0), 5) +
                        " Angstrom | avg distance ligands to model centroid: " +
                        rounded_string(sum_real / (n - 1.0), 5) + " Angstrom");
        const double excentricity = get_length(arrangement.vec_from_centroid_to_central_atom);
        sum_radial += excentricity;
        distances.push_back(excentricity);
    } else {
        lines.push_back("avg distance model vertices to model centroid: " + rounded_string(sum_model / n, 5) +
                        " Angstrom | avg distance atoms to model centroid: " + rounded_string(sum_real / n, 5) +
                        " Angstrom");
    }
    // Mean and standard deviation of the pair distances, scaled from Angstrom to pm by 100. The
    // radial and angular averages divide by n, so a retrofitted centre counts in the angular mean
    // with no angle of its own.
    const auto [mean, spread] = get_avg_with_std_deviation(distances);
    lines.push_back("avg distance real-model vertex pairs: " + rounded_string(100.0 * mean, 3) +
                    " pm | standard deviation thereof: " + rounded_string(100.0 * spread, 3) +
                    " pm\navg radial difference: " + rounded_string(100.0 * sum_radial / n, 3) +
                    " pm | avg angular difference: " + rounded_string(deg(sum_angles / n), 3) + " deg");

    lines.push_back("\nmodel constructor:");
    // Each belt record of the precursor is printed as one literal map, in the precursor's order.
    for (const BeltRecord& belt : fit.precursor->belt_dicts) lines.push_back("    " + belt_record_text(belt));
    append_parameters(lines, fit);
    return join_lines(lines);
}

// Per model vertex: the paired atom's label, its position beside the model vertex, the parts of
// the real vector along and across the model axis, and its radial, angular, phi and theta
// differences.
std::string get_atom_specific_fit_section(const RunSettings& settings, const ArrangementReportData& arrangement,
                                          const FitReportData& fit) {
    std::vector<std::string> lines;
    append_model_heading(lines, fit);
    const Vec3 axis = unit_or_zero(fit.model_axis);
    const Mat3& to_fract = arrangement.matrix_to_fract;
    const std::string& axis_symmetry = fit.precursor->dict_info.axis;
    // The axis is printed in fractional coordinates through matrix_to_fract. A model with no
    // recorded axis symmetry shows "?".
    lines.push_back("model axis: " + rounded_vec_string(coordinate_transformation(axis, to_fract), 5) +
                    " | model symmetry in this direction: " + (axis_symmetry.empty() ? "?" : axis_symmetry) + "\n");

    const bool is_crystal = arrangement.is_crystal;
    const Vec3& centroid_fract = arrangement.fitted_centroid_fract;
    // For crystals, vectors relative to the centroid become fractional positions by transforming
    // them and adding the fractional centroid; otherwise they are printed as they are. component
    // transforms without the offset, because a component is a direction, not a position.
    const auto position = [&](const Vec3& v) {
        return is_crystal ? add_vec(coordinate_transformation(v, to_fract), centroid_fract) : v;
    };
    const auto component = [&](const Vec3& v) { return is_crystal ? coordinate_transformation(v, to_fract) : v; };
    const int n_central = static_cast<int>(arrangement.central_atoms.size());

    for (std::size_t i = 0; i < fit.model_vertices.size() && i < fit.real_vectors.size(); ++i) {
        const Vec3& m = fit.model_vertices[i];
        const Vec3& r = fit.real_vectors[i];
        // When map_indices is shorter than the vertex list, vertex i falls back to map index i.
        const int map_index = i < fit.map_indices.size() ? fit.map_indices[i] : static_cast<int>(i);
        const ReportAtom& atom = get_paired_atom(arrangement, fit, map_index);
        const std::string word = atom.element == "Vor" ? "Voronoi vertex" : "atom";
        const std::string vertex = "model vertex " + std::to_string(i + 1) + " -- ";

        // With fit_voronoi the Vor label is printed, and an A or Lig line may follow it as well.
        if (settings.fit_voronoi) lines.push_back(vertex + "Vor" + std::to_string(map_index + 1) + ":");
        // With molecules and fitted central atoms, map indices below the central count name A
        // atoms and the rest name ligands numbered from one after them: with 2 central atoms, map
        // index 3 prints Lig2.
        if (settings.create_molecules) {
            if (settings.fit_central_atoms && map_index < n_central) {
                lines.push_back(vertex + "A" + std::to_string(map_index + 1) + ": " + atom.name);
            } else {
                const int offset = settings.fit_central_atoms ? n_central : 0;
                lines.push_back(vertex + "Lig" + std::to_string(map_index + 1 - offset) + ": " + atom.name);
            }
        } else if (settings.fit_ligands) {
            lines.push_back(vertex + "Lig" + std::to_string(map_index + 1) + ": " + atom.name);
        }

        // r is split into its projection on the unit axis and the remainder across it. With a zero
        // axis the vertical part is zero and the horizontal part is r itself.
        const Vec3 vertical = scale(axis, dot(r, axis));
        const Vec3 horizontal = diff(r, vertical);
        const Vec3 real_position = position(r);
        const Vec3 model_position = position(m);
        // theta compares the angles the model and real vectors make with the axis. A positive
        // value means the model vertex lies at the larger angle from the axis.
        const double theta = get_angle(m, axis) - get_angle(r, axis);
        // The dihedral of m about the axis is taken relative to r's direction. A zero r falls back
        // to X_AXIS as reference.
        const Vec3 reference = get_squared_length(r) > 0.0 ? unit(r) : X_AXIS;
        double phi = get_dihedral_angle(m, reference, axis);
        // Angles above pi are folded to 2pi - phi, so phi is reported as a magnitude: 270 deg
        // prints as 90 deg.
        if (phi > std::numbers::pi) phi = 2.0 * std::numbers::pi - phi;

        lines.push_back("    " + word + " coordinates: " + rounded_vec_string(real_position, 5) +
                        " | matching model vertex: " + rounded_vec_string(model_position, 5));
        lines.push_back("    vertical component: " + rounded_vec_string(component(vertical), 5) +
                        " | magnitude: " + rounded_string(get_length(vertical), 5) + " Angstrom");
        lines.push_back("    horizontal component: " + rounded_vec_string(component(horizontal), 5) +
                        " | magnitude: " + rounded_string(get_length(horizontal), 5) + " Angstrom");
        // The vector is the difference of the printed positions, fractional for crystals, while
        // its magnitude is the Cartesian distance in pm.
        lines.push_back("    vector from " + word +
                        " to model vertex: " + rounded_vec_string(diff(model_position, real_position), 5) +
                        " | magnitude: " + rounded_string(100.0 * get_distance(m, r), 3) + " pm");
        // The radial difference here is signed (model length minus real length, in pm), unlike the
        // absolute values summed in the general section.
        lines.push_back("    radial difference: " + rounded_string(100.0 * (get_length(m) - get_length(r)), 3) +
                        " pm | angular difference: " + rounded_string(deg(get_angle(r, m)), 3) +
                        " deg | phi difference: " + rounded_string(deg(phi), 3) +
                        " deg | theta difference: " + rounded_string(deg(theta), 3) + " deg");
    }
    return join_lines(lines);
}

}  // namespace morphalyst
