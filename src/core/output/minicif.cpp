/*
 * Builds the text of the two mini-CIF files of one fit. Both entry points start with a
 * "data_minimal" line and a P1 cell block from cell_lines, then append the lines of atom_blocks.
 * The two texts differ only in the centroid coordinates and the two placement callbacks they hand
 * to atom_blocks. The Cartesian text shifts atoms to the centroid, turns them with get_turn_to_c
 * and maps them into the cubic box. The fractional text writes each atom's own fractional
 * coordinates and converts fit vectors with the arrangement's matrix before adding the fractional
 * centroid.
 */
#include "core/output/minicif.hpp"

#include <algorithm>
#include <functional>

#include "core/output/arrangement_reports.hpp"
#include "core/output/report_format.hpp"
#include "core/base/text_forms.hpp"
#include "core/structures/angles.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/structures/rotation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

// Rounds to 8 decimal places first; how the number is then spelled is left to double_literal_text.
std::string plain8(double x) { return double_literal_text(round_to_decimals(x, 8)); }

std::string plain_vec8(const Vec3& v) { return plain8(v[0]) + " " + plain8(v[1]) + " " + plain8(v[2]); }

std::string vertex_letter(const RunSettings& settings) { return settings.create_molecules ? "A" : "L"; }

std::string cell_lines(const CellParameters& cell) {
    // Cell angles are held in radians and written in degrees rounded to 4 decimals, so pi/2
    // becomes 90; lengths are written unrounded.
    const auto angle = [](double radians) { return double_literal_text(round_to_decimals(deg(radians), 4)); };
    return "loop_\n_cell_length_a " + double_literal_text(cell[0]) + "\n_cell_length_b " +
           double_literal_text(cell[1]) + "\n_cell_length_c " + double_literal_text(cell[2]) +
           "\n_cell_angle_alpha " + angle(cell[3]) + "\n_cell_angle_beta " + angle(cell[4]) +
           "\n_cell_angle_gamma " + angle(cell[5]) +
           "\n_symmetry_Int_Tables_number 1\nloop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n"
           "1 'x, y, z'";
}

// Each element once, in order of first appearance among the fitted atoms, then Z, the
// vertex letter and, when fitted, Vor.
std::string get_element_string(const RunSettings& settings, const ArrangementReportData& arrangement) {
    std::vector<std::string> elements;
    const auto add = [&](const std::string& element) {
        // A linear search keeps the order of first appearance: fitted atoms O, Si, O with
        // create_molecules off and fit_voronoi on give O, Si, Z, L, Vor.
        if (std::find(elements.begin(), elements.end(), element) == elements.end()) elements.push_back(element);
    };
    for (const ReportAtom& atom : arrangement.fitted_atoms) add(atom.element);
    add("Z");
    add(vertex_letter(settings));
    // "Vor" is listed only when the labels in atom_blocks use it as an element, that is, when
    // Voronoi vectors are fitted.
    if (settings.fit_voronoi) add("Vor");
    return join_lines(elements);
}

// The elements from the element list on; `place_atom` writes the coordinates of a fitted
// atom, `place_vector` those of a vector about the centroid.
std::vector<std::string> atom_blocks(const RunSettings& settings, const ArrangementReportData& arrangement,
                                     const FitReportData& fit, const std::string& centroid_coordinates,
                                     const std::function<std::string(const ReportAtom&)>& place_atom,
                                     const std::function<std::string(const Vec3&)>& place_vector) {
    std::vector<std::string> lines;
    lines.push_back("loop_\n_atom_type_symbol\n" + get_element_string(settings, arrangement));
    lines.push_back(
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z");
    lines.push_back("Z Z " + centroid_coordinates);
    // When a central atom is assigned, or molecules are built with fitted central atoms, the
    // fitted atoms are left out; the file then holds only Z, the paired vectors and the model
    // vertices.
    const bool lists_fitted_atoms = !fit.precursor->dict_info.central_atom_is_assigned &&
                                    !(settings.create_molecules && settings.fit_central_atoms);
    if (lists_fitted_atoms) {
        for (const ReportAtom& atom : arrangement.fitted_atoms) {
            lines.push_back(atom.name + " " + atom.element + " " + place_atom(atom));
        }
    }
    const std::string letter = vertex_letter(settings);
    for (std::size_t k = 0; k < fit.real_vectors.size(); ++k) {
        const std::string number = std::to_string(k + 1);
        std::string label = "Vor" + number;
        std::string element = "Vor";
        if (!settings.fit_voronoi) {
            // Uses the pairing from map_indices where it has an entry and otherwise pairs vector k
            // with atom k; with map_indices {4, 0}, k = 2 falls back to 2.
            const int map_index = k < fit.map_indices.size() ? fit.map_indices[k] : static_cast<int>(k);
            const ReportAtom& atom = get_paired_atom(arrangement, fit, map_index);
            // Names the atom and its vertex: atom "O3" with letter "A" and k = 0 gives "O3_A1".
            label = atom.name + "_" + letter + number;
            element = atom.element;
        }
        lines.push_back(label + " " + element + " " + place_vector(fit.real_vectors[k]));
    }
    // Vertices use the vertex letter as label stem and as element, e.g. "L1 L x y z", matching the
    // entry added by get_element_string.
    for (std::size_t k = 0; k < fit.model_vertices.size(); ++k) {
        lines.push_back(letter + std::to_string(k + 1) + " " + letter + " " + place_vector(fit.model_vertices[k]));
    }
    return lines;
}

}  // namespace

// The turn axis is model_axis × z, normalised, and the angle is the one between the axis and z.
// When the cross product vanishes (axis along ±z), the rotation is about the model axis itself,
// which leaves that axis in place.
Mat3 get_turn_to_c(const Vec3& model_axis) {
    const Vec3 perpendicular = cross(model_axis, Z_AXIS);
    const Vec3 turn_axis = get_squared_length(perpendicular) > 0.0 ? unit(perpendicular) : model_axis;
    return get_rotation_matrix(turn_axis, get_angle(model_axis, Z_AXIS));
}

std::string minicart_vec_string(const Vec3& v) {
    // The factor 0.05 is 1/20, turning Angstrom offsets into fractions of the 20 Angstrom cube
    // centred at 0.5: v = (2, 0, -4) gives "0.5 0.5 0.3" plus 0.1 on x, i.e. "0.6 0.5 0.3".
    return plain8(0.5 + 0.05 * v[0]) + " " + plain8(0.5 + 0.05 * v[1]) + " " + plain8(0.5 + 0.05 * v[2]);
}

std::string minifract_vec_string(const Vec3& v) { return plain_vec8(v); }

std::string get_minicif_cart_text(const RunSettings& settings, const ArrangementReportData& arrangement,
                                  const FitReportData& fit) {
    const Mat3 turn = get_turn_to_c(fit.model_axis);
    const Vec3& centroid = arrangement.fitted_centroid_cart;
    // The centroid sits at the box centre, so fitted atoms are first shifted by the Cartesian
    // centroid; fit vectors and vertices are already relative to it and are only turned.
    std::vector<std::string> lines{"\ndata_minimal", "\n" + cell_lines(CELL_PARAMETERS_MINICIF_CART)};
    const auto blocks = atom_blocks(
        settings, arrangement, fit, "0.5 0.5 0.5",
        [&](const ReportAtom& atom) { return minicart_vec_string(apply_matrix(diff(atom.vec_cart, centroid), turn)); },
        [&](const Vec3& v) { return minicart_vec_string(apply_matrix(v, turn)); });
    lines.insert(lines.end(), blocks.begin(), blocks.end());
    return join_lines(lines);
}

std::string get_minicif_fract_text(const RunSettings& settings, const ArrangementReportData& arrangement,
                                   const FitReportData& fit) {
    const Mat3& to_fract = arrangement.matrix_to_fract;
    const Vec3& centroid = arrangement.fitted_centroid_fract;
    std::vector<std::string> lines{"\ndata_minimal", cell_lines(arrangement.cell_parameters)};
    const auto blocks = atom_blocks(
        settings, arrangement, fit, minifract_vec_string(centroid),
        [&](const ReportAtom& atom) { return minifract_vec_string(atom.vec_fract); },
        [&](const Vec3& v) { return minifract_vec_string(add_vec(coordinate_transformation(v, to_fract), centroid)); });
    lines.insert(lines.end(), blocks.begin(), blocks.end());
    return join_lines(lines);
}

}  // namespace morphalyst
