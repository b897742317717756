/*
 * Builds the two text reports of an arrangement from its ArrangementReportData. Each function
 * collects lines in a vector and joins them at the end. The layout is single-centre only when
 * has_single_center is set and a central atom exists; otherwise it is multi-centre. The general
 * report adds the generic deltas, the automatic connectivity's atoms when that method is set, and
 * every setting named in OUTPUT_KEYS. Both reports then append a separator and one section per
 * written fit, built by get_general_fit_section or get_atom_specific_fit_section. Lengths are in
 * Angstrom unless a line multiplies by 100 to print pm.
 */
#include "core/output/arrangement_reports.hpp"

#include "core/output/report_format.hpp"
#include "core/settings/settings_keys.hpp"
#include "core/base/text_forms.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

// Voronoi figures appear when the Voronoi vertices are fitted or when the Voronoi method decides
// connectivity. With neither, the voronoi fields of the data are not printed at all.
bool reports_voronoi_polyhedron(const RunSettings& settings) {
    return settings.fit_voronoi || settings.connectivity == "voronoi";
}

// One Cartesian distance per atom, in the list's order. An empty list gives an empty vector, which
// is handed as is to avg_with_std_deviation_text.
std::vector<double> distances_from(const std::vector<ReportAtom>& atoms, const Vec3& point) {
    std::vector<double> distances;
    distances.reserve(atoms.size());
    for (const ReportAtom& atom : atoms) distances.push_back(get_distance(atom.vec_cart, point));
    return distances;
}

// With fit_metric "delta" the three generic deltas are printed unchanged. Any other metric prints
// S = 0.01 * delta^2 under the label "S", e.g. delta 10 gives S 1.0, each rounded to five
// decimals.
std::string deltas_line(const RunSettings& settings, const ArrangementReportData& arrangement) {
    const bool is_delta = settings.fit_metric == "delta";
    const std::string metric = is_delta ? "delta" : "S";
    const auto value = [&](double delta) { return rounded_string(is_delta ? delta : 0.01 * delta * delta, 5); };
    return metric + "(linear) = " + value(arrangement.delta_linear) + " | " + metric +
           "(planar) = " + value(arrangement.delta_planar) + " | " + metric +
           "(spherical) = " + value(arrangement.delta_spherical);
}

// Each fit section is preceded by a separator line, and make_section is called once per fit in the
// given order. An empty fit list adds nothing.
void append_sections(std::vector<std::string>& lines, const std::vector<FitReportData>& fits,
                     const auto& make_section) {
    for (const FitReportData& fit : fits) {
        lines.push_back(section_separator());
        lines.push_back(make_section(fit));
    }
}

// Numbered lines start with prefix and a one-based index (Lig1, Lig2, ...), while unnumbered lines
// show only the name. Positions are printed fractional, but the distance is measured in Cartesian
// space from the given centroid.
void append_atom_lines(std::vector<std::string>& lines, const std::vector<ReportAtom>& atoms, std::string_view prefix,
                       const Vec3& centroid, bool numbered) {
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        const ReportAtom& atom = atoms[k];
        std::string line = "    ";
        if (numbered) line += std::string(prefix) + std::to_string(k + 1) + ": ";
        line += atom.name + " | coordinates: " + rounded_vec_string(atom.vec_fract, 5) +
                " | distance from centroid = " + rounded_string(get_distance(atom.vec_cart, centroid), 5) +
                " Angstrom";
        lines.push_back(std::move(line));
    }
}

// The atoms the automatic connectivity chose, with their distances from the central atom
// and Cartesian positions, so that the choice can be checked.
void append_chosen_atoms(std::vector<std::string>& lines, const ArrangementReportData& arrangement) {
    lines.push_back("\natoms chosen by the automatic connectivity (label | element | distance from central atom | "
                    "Cartesian coordinates in Angstrom):");
    // Distances are measured from the first central atom. With no central atom they are measured
    // from ZERO_VEC instead.
    const Vec3 centre = arrangement.central_atoms.empty() ? ZERO_VEC : arrangement.central_atoms.front().vec_cart;
    // Central atoms are listed before ligands, so when there is a central atom the first line is
    // the centre itself at distance 0.
    for (const auto* group : {&arrangement.central_atoms, &arrangement.ligand_atoms}) {
        for (const ReportAtom& atom : *group) {
            lines.push_back("    " + atom.name + " | " + atom.element + " | " +
                            rounded_string(get_distance(atom.vec_cart, centre), 5) + " | " +
                            rounded_vec_string(atom.vec_cart, 5));
        }
    }
}

}  // namespace

// The general report: a header that depends on the centre layout, the generic deltas, the
// automatic choice if any, the settings named by OUTPUT_KEYS, then one section per written fit.
std::string get_general_output_text(const RunSettings& settings, const ArrangementReportData& arrangement,
                                    const std::vector<FitReportData>& written_fits) {
    std::vector<std::string> lines;
    const std::string n_fitted = std::to_string(arrangement.fitted_atoms.size());
    const Vec3& centroid = arrangement.fitted_centroid_cart;
    // The single-centre layout reads the first central atom. An arrangement flagged single-centre
    // but holding no central atom falls through to the multi-centre layout.
    if (arrangement.has_single_center && !arrangement.central_atoms.empty()) {
        const ReportAtom& center = arrangement.central_atoms.front();
        lines.push_back("central atom: " + center.name + " | overall composition: " + arrangement.composition);
        lines.push_back("coordination number: " + std::to_string(arrangement.ligand_atoms.size()) +
                        " | number of fitted_vertices: " + n_fitted);
        lines.push_back("coordinates central atom: " + rounded_vec_string(center.vec_fract, 5));
        // This layout prints the fitted centroid, whereas the multi-centre layout prints the mean
        // of the central atoms instead.
        lines.push_back("centroid: " + rounded_vec_string(arrangement.fitted_centroid_fract, 5));
        lines.push_back(surface_and_volume_text("convex hull atoms", arrangement.real_hull_surface_area,
                                                arrangement.real_hull_volume));
        lines.push_back(avg_with_std_deviation_text("avg distance ligands from central atom",
                                                    distances_from(arrangement.ligand_atoms, center.vec_cart)));
        // The lengths of vecs_to_assign are reported as the ligands' distances from the centroid,
        // one per assignment vector.
        std::vector<double> lengths;
        lengths.reserve(arrangement.vecs_to_assign.size());
        for (const Vec3& v : arrangement.vecs_to_assign) lengths.push_back(get_length(v));
        lines.push_back(avg_with_std_deviation_text("avg distance ligands from centroid", lengths));
        if (reports_voronoi_polyhedron(settings)) {
            lines.push_back(surface_and_volume_text("voronoi polyhedron", arrangement.voronoi_surface_area,
                                                    arrangement.voronoi_volume));
            lines.push_back(avg_with_std_deviation_text("avg distance voronoi vertices from centroid",
                                                        distances_from(arrangement.voronoi_atoms, centroid)));
            lines.push_back(avg_with_std_deviation_text("avg distance voronoi vertices from central atom",
                                                        distances_from(arrangement.voronoi_atoms, center.vec_cart)));
        }
    } else {
        // Without a single centre the centroid printed is the mean Cartesian position of the
        // central atoms, converted to fractional coordinates with matrix_to_fract. With no central
        // atoms it stays ZERO_VEC.
        Vec3 center = ZERO_VEC;
        if (!arrangement.central_atoms.empty()) {
            center = get_centroid(arrangement.central_atoms, &ReportAtom::vec_cart);
        }
        lines.push_back("composition: " + arrangement.composition);
        lines.push_back("number of central atoms: " + std::to_string(arrangement.central_atoms.size()) +
                        " | number of fitted_vertices: " + n_fitted);
        lines.push_back("centroid: " +
                        rounded_vec_string(coordinate_transformation(center, arrangement.matrix_to_fract), 5));
        lines.push_back(surface_and_volume_text("convex hull atoms", arrangement.real_hull_surface_area,
                                                arrangement.real_hull_volume));
        lines.push_back(avg_with_std_deviation_text("avg distance central atoms from centroid",
                                                    distances_from(arrangement.central_atoms, center)));
        // A multi-centre arrangement reports only the Voronoi cluster's surface and volume, with
        // no distance averages.
        if (reports_voronoi_polyhedron(settings)) {
            lines.push_back(surface_and_volume_text("voronoi cluster", arrangement.voronoi_surface_area,
                                                    arrangement.voronoi_volume));
        }
    }
    lines.push_back(deltas_line(settings, arrangement));
    // The chosen atoms are listed only for the automatic method, since only there does the program
    // pick them.
    if (settings.connectivity == "automatic") append_chosen_atoms(lines, arrangement);
    lines.push_back("\ninstructions:");
    // Each setting named in OUTPUT_KEYS is printed with its value in literal form, in the order
    // OUTPUT_KEYS lists them.
    for (const std::string_view key : OUTPUT_KEYS) {
        lines.push_back("    " + std::string(key) + ": " + literal_text(get_setting(settings, key)));
    }
    append_sections(lines, written_fits,
                    [&](const FitReportData& fit) { return get_general_fit_section(settings, arrangement, fit); });
    return join_lines(lines);
}

// The atom-specific report: centre and centroid positions, then every ligand or central atom with
// its distance from the fitted centroid, then the Voronoi vertices when there are any, then one
// per-vertex section per written fit.
std::string get_atom_specific_output_text(const RunSettings& settings, const ArrangementReportData& arrangement,
                                          const std::vector<FitReportData>& written_fits) {
    std::vector<std::string> lines;
    const Vec3& centroid = arrangement.fitted_centroid_cart;
    const Vec3& centroid_fract = arrangement.fitted_centroid_fract;
    if (arrangement.has_single_center && !arrangement.central_atoms.empty()) {
        const ReportAtom& center = arrangement.central_atoms.front();
        lines.push_back("central atom: " + center.name + " | coordinates: " + rounded_vec_string(center.vec_fract, 5));
        lines.push_back("centroid: " + rounded_vec_string(centroid_fract, 5));
        // The vector is a difference of fractional coordinates, while the distance is Cartesian in
        // Angstrom times 100, i.e. pm: an offset of 0.123 Angstrom becomes 12.3 pm.
        lines.push_back("vector from centroid to central atom: " +
                        rounded_vec_string(diff(center.vec_fract, centroid_fract), 5) +
                        " | distance centroid from central atom: " +
                        rounded_string(100.0 * get_distance(center.vec_cart, centroid), 3) + " pm");
        lines.push_back("\nligand atoms:");
        append_atom_lines(lines, arrangement.ligand_atoms, "Lig", centroid, true);
    } else {
        // Multi-centre arrangements list their central atoms as A1, A2, ... and count the fitted
        // atoms as vertices.
        lines.push_back("composition: " + arrangement.composition +
                        "\nnumber of vertices: " + std::to_string(arrangement.fitted_atoms.size()));
        lines.push_back("centroid: " + rounded_vec_string(centroid_fract, 5));
        lines.push_back("\natoms in central molecule:");
        append_atom_lines(lines, arrangement.central_atoms, "A", centroid, true);
    }
    // Voronoi vertices are listed, unnumbered, whenever the arrangement has any, whatever the
    // settings say.
    if (!arrangement.voronoi_atoms.empty()) {
        lines.push_back("\nVoronoi vertices:");
        append_atom_lines(lines, arrangement.voronoi_atoms, "", centroid, false);
    }
    append_sections(lines, written_fits, [&](const FitReportData& fit) {
        return get_atom_specific_fit_section(settings, arrangement, fit);
    });
    return join_lines(lines);
}

}  // namespace morphalyst
