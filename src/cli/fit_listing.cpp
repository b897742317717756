/*
 * Turns an arrangement's fit tree into the rows that analyse and shape report. list_fits walks
 * fits_in_tree_order and keeps the current path, so each fit knows its tree parent. It keeps only
 * the fits the arrangement selects to write, and each full name only once. write_arrangement_table
 * and arrangement_json both read that list. The table indents by depth and shows delta or S, while
 * the JSON always carries both values, plus parameters, warnings and the arrangement's atoms. An
 * arrangement with no listed fits gets a reason from get_no_fit_reason.
 */
#include "cli/fit_listing.hpp"

#include <algorithm>
#include <iomanip>
#include <vector>

#include "core/base/text_forms.hpp"
#include "core/output/connectivity_description.hpp"

namespace morphalyst::cli {
namespace {

// S = delta² / 100, so delta 10 gives 1.0 and delta 3 gives 0.09. Any metric name other than "csm"
// reports delta unchanged.
double reported_value(double delta, const std::string& fit_metric) {
    return fit_metric == "csm" ? 0.01 * delta * delta : delta;
}

Json parameters_json(const OrderedMap<std::string, double>& values) {
    Json object = Json::object();
    for (const auto& [name, value] : values) object.add(name, value);
    return object;
}

}  // namespace

std::vector<ListedFit> list_fits(const AtomArrangement& arrangement) {
    std::vector<ListedFit> listed;
    std::vector<const ModelFit*> path;
    std::vector<std::string> seen;
    const std::vector<const ModelFit*> written = arrangement.select_models_to_write();
    for (const auto& [fit, depth] : arrangement.fits_in_tree_order()) {
        // fits_in_tree_order gives 1-based depths, and path holds the ancestors at depths 1 to
        // depth-1. Resizing drops the previous branch, leaving the parent last. For depths 1, 2,
        // 2, 1, the second depth-2 fit gets the first fit as its parent, and the last fit gets
        // nullptr. The path is updated before the skips below, so a fit that is not listed can
        // still be named as a listed child's parent.
        path.resize(static_cast<std::size_t>(depth - 1));
        const ModelFit* parent = path.empty() ? nullptr : path.back();
        path.push_back(fit);
        // For a repeated full name, the first occurrence in tree order wins. Both lookups are
        // linear scans.
        if (std::find(seen.begin(), seen.end(), fit->full_name()) != seen.end()) continue;
        if (std::find(written.begin(), written.end(), fit) == written.end()) continue;
        seen.push_back(fit->full_name());
        // The depth is stored 0-based, so top-level fits get depth 0.
        listed.push_back({fit, depth - 1, parent});
    }
    return listed;
}

std::string get_no_fit_reason(const AtomArrangement& arrangement) {
    const std::string vertices = std::to_string(arrangement.geometry.n_atoms_to_fit) + " vertices";
    // The number of matching model names is the number of models tried.
    const std::size_t n_tried = arrangement.matching_model_names.size();
    if (n_tried == 0) {
        return "no model with " + vertices + " is in the library and within the model criteria";
    }
    // For example, 3 tried models with 6 atoms give "3 models with 6 vertices were tried; none
    // came within delta_max".
    return std::to_string(n_tried) + " model" + (n_tried == 1 ? "" : "s") + " with " + vertices + " " +
           (n_tried == 1 ? "was" : "were") + " tried; none came within delta_max";
}

void write_arrangement_table(std::ostream& out, const AtomArrangement& arrangement, const std::string& fit_metric) {
    out << "  " << arrangement.identifier << "  (" << arrangement.geometry.n_atoms_to_fit << " atoms to fit)\n";
    const std::vector<ListedFit> fits = list_fits(arrangement);
    if (fits.empty()) {
        out << "      no model fits: " << get_no_fit_reason(arrangement) << "\n";
        return;
    }
    const char* label = fit_metric == "csm" ? "S" : "delta";
    for (const ListedFit& listed : fits) {
        // Each depth level adds two spaces of indent. setw(48) pads but never truncates, so a
        // longer name pushes the value to the right. std::left stays set on the stream after this
        // returns.
        std::string name = std::string(2 * static_cast<std::size_t>(listed.depth), ' ') + listed.fit->adjusted_name();
        out << "      " << std::left << std::setw(48) << name << ' ' << label << ' '
            << rounded_string(reported_value(listed.fit->delta(), fit_metric), 3) << '\n';
    }
}

Json arrangement_json(const AtomArrangement& arrangement, const RunSettings* settings) {
    Json object = Json::object();
    object.add("identifier", arrangement.identifier);
    object.add("composition", arrangement.composition);
    object.add("n_atoms_to_fit", arrangement.geometry.n_atoms_to_fit);
    // Shape calls this without settings, so its JSON has no "connectivity" key.
    if (settings != nullptr) object.add("connectivity", describe_connectivity(*settings, arrangement.structure()));
    Json atoms = Json::array();
    for (const ArrangementAtomLine& line : list_arrangement_atoms(arrangement)) {
        Json atom = Json::object();
        atom.add("label", line.label);
        atom.add("element", line.element);
        atom.add("central", line.is_central);
        atom.add("distance", line.distance);
        Json cartesian = Json::array();
        for (const double x : line.cartesian) cartesian.push_back(x);
        atom.add("cartesian", std::move(cartesian));
        atoms.push_back(std::move(atom));
    }
    object.add("atoms", std::move(atoms));
    const GenericDeltas& d = arrangement.geometry.generic_deltas;
    object.add("delta_linear", d.delta_linear);
    object.add("delta_planar", d.delta_planar);
    object.add("delta_spherical", d.delta_spherical);
    object.add("real_volume", arrangement.real_hull.volume());
    Json fits = Json::array();
    for (const ListedFit& listed : list_fits(arrangement)) {
        const ModelFit& fit = *listed.fit;
        Json entry = Json::object();
        entry.add("adjusted_name", fit.adjusted_name());
        entry.add("full_name", fit.full_name());
        entry.add("delta", fit.delta());
        // "S" is always present, whatever the run's metric, and uses the same formula as
        // reported_value.
        entry.add("S", 0.01 * fit.delta() * fit.delta());
        entry.add("delta_taxed", fit.delta_taxed());
        entry.add("n_variables", fit.n_variables());
        // Top-level fits get null. The named parent may be a fit that is not itself listed.
        entry.add("parent", listed.parent != nullptr ? Json(listed.parent->full_name()) : Json());
        entry.add("depth", listed.depth);
        entry.add("parameters", parameters_json(fit.dict_parameter_values()));
        entry.add("constrained_parameters", parameters_json(fit.dict_constrained_parameter_values()));
        Json warnings = Json::array();
        // Warnings are written by their registry name.
        for (const Warning& warning : fit.warnings()) warnings.push_back(std::string(get_registry_entry(warning.key).name));
        entry.add("warnings", std::move(warnings));
        fits.push_back(std::move(entry));
    }
    object.add("fits", std::move(fits));
    return object;
}

}  // namespace morphalyst::cli
