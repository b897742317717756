#pragma once
// Small arrangements and fits for the report and mini-CIF tests. The numbers in the expected
// texts were computed independently with python3 (round-half-even formatting).

#include "core/output/report_data.hpp"
#include "core/settings/run_settings.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst::testing {

// A flat square of one belt with a scale parameter.
inline const ModelPrecursor& square_precursor() {
    static const ModelPrecursor precursor(ModelRecord{
        .name = "square[test]",
        .info = {.point_group = "4/mmm", .axis = "4", .n_vertices = 4, .n_variables = 1},
        .belts = {{{"n", 4}, {"w_init", 1.0}, {"h_init", 0.0}, {"sc", "sc1"}}},
        .synonyms = {}});
    return precursor;
}

inline ReportAtom atom(std::string name, std::string element, Vec3 cart, double cell_length) {
    return {std::move(name), std::move(element), cart,
            {cart[0] / cell_length, cart[1] / cell_length, cart[2] / cell_length}};
}

// Fe1 at (0, 0, 0.1) in a cubic 10 Angstrom cell with four O at unit distance in the plane
// z = 0; the central atom is fitted but no model vertex (retrofitted).
inline ArrangementReportData square_environment() {
    ArrangementReportData a;
    a.filename = "square.cif";
    a.abbreviated_filename = "square";
    a.is_crystal = true;
    a.matrix_to_fract = {{{0.1, 0.0, 0.0}, {0.0, 0.1, 0.0}, {0.0, 0.0, 0.1}}};
    a.cell_parameters = {10.0, 10.0, 10.0, std::numbers::pi / 2, std::numbers::pi / 2, std::numbers::pi / 2};
    a.central_atoms = {atom("Fe1", "Fe", {0.0, 0.0, 0.1}, 10.0)};
    a.ligand_atoms = {atom("O1", "O", {1.0, 0.0, 0.0}, 10.0), atom("O2", "O", {0.0, 1.0, 0.0}, 10.0),
                      atom("O3", "O", {-1.0, 0.0, 0.0}, 10.0), atom("O4", "O", {0.0, -1.0, 0.0}, 10.0)};
    a.fitted_atoms = a.central_atoms;
    a.fitted_atoms.insert(a.fitted_atoms.end(), a.ligand_atoms.begin(), a.ligand_atoms.end());
    a.identifier = "Fe1_FeO4";
    a.composition = "FeO4";
    a.has_single_center = true;
    a.real_hull_surface_area = 4.0;
    a.real_hull_volume = 0.13333;
    a.fitted_centroid_cart = {0.0, 0.0, 0.02};
    a.fitted_centroid_fract = {0.0, 0.0, 0.002};
    a.vec_from_centroid_to_central_atom = {0.0, 0.0, 0.08};
    for (const ReportAtom& ligand : a.ligand_atoms) a.vecs_to_assign.push_back(diff(ligand.vec_cart, {0.0, 0.0, 0.02}));
    a.delta_linear = 70.0;
    a.delta_planar = 3.0;
    a.delta_spherical = 0.5;
    return a;
}

inline FitReportData square_fit(const ArrangementReportData& arrangement) {
    FitReportData fit;
    fit.adjusted_name = "square[test]";
    fit.precursor = &square_precursor();
    fit.delta = 4.577999981688001;
    fit.hull_surface_area = 3.9204;
    fit.hull_volume = 0.0;
    fit.model_vertices = {{0.99, 0.0, 0.0}, {0.0, 0.99, 0.0}, {-0.99, 0.0, 0.0}, {0.0, -0.99, 0.0}};
    fit.real_vectors = arrangement.vecs_to_assign;
    fit.map_indices = {0, 1, 2, 3};
    fit.model_axis = Z_AXIS;
    fit.central_atom_is_retrofitted = true;
    fit.parameter_values.insert_or_assign("sc1", 0.99);
    return fit;
}

// Four carbon atoms of a molecule read from an .xyz file (no cell): a square with one
// corner pushed out; every atom is a central atom and fitted.
inline ArrangementReportData xyz_molecule() {
    ArrangementReportData a;
    a.filename = "ring.xyz";
    a.abbreviated_filename = "ring";
    a.central_atoms = {atom("C1", "C", {1.0, 0.0, 0.0}, 1.0), atom("C2", "C", {0.0, 1.0, 0.0}, 1.0),
                       atom("C3", "C", {-1.0, 0.0, 0.0}, 1.0), atom("C4", "C", {0.0, -1.2, 0.0}, 1.0)};
    a.fitted_atoms = a.central_atoms;
    a.identifier = "Mol_C4";
    a.composition = "C4";
    a.real_hull_surface_area = 4.4;
    a.fitted_centroid_cart = get_centroid(a.fitted_atoms, &ReportAtom::vec_cart);
    a.fitted_centroid_fract = a.fitted_centroid_cart;
    for (const ReportAtom& c : a.fitted_atoms) a.vecs_to_assign.push_back(diff(c.vec_cart, a.fitted_centroid_cart));
    a.delta_linear = 60.0;
    a.delta_planar = 0.0;
    a.delta_spherical = 5.0;
    return a;
}

// The square fitted to the molecule, vertex k paired with atom map[k].
inline FitReportData molecule_fit(const ArrangementReportData& arrangement) {
    FitReportData fit;
    fit.adjusted_name = "square[test]";
    fit.precursor = &square_precursor();
    fit.delta = 7.5;
    fit.model_vertices = {{0.0, 1.1, 0.0}, {1.1, 0.0, 0.0}, {0.0, -1.1, 0.0}, {-1.1, 0.0, 0.0}};
    fit.map_indices = {1, 0, 3, 2};
    for (const int i : fit.map_indices) fit.real_vectors.push_back(arrangement.vecs_to_assign[static_cast<std::size_t>(i)]);
    fit.model_axis = Z_AXIS;
    fit.parameter_values.insert_or_assign("sc1", 1.1);
    return fit;
}

// The Voronoi polyhedron of Fe1: its four vertices are fitted, neither Fe1 nor ligands.
inline ArrangementReportData voronoi_polyhedron() {
    ArrangementReportData a = square_environment();
    a.central_atoms = {atom("Fe1", "Fe", {0.0, 0.0, 0.0}, 10.0)};
    a.ligand_atoms.clear();
    a.voronoi_atoms = {atom("Vor1", "Vor", {1.5, 0.0, 0.0}, 10.0), atom("Vor2", "Vor", {0.0, 1.5, 0.0}, 10.0),
                       atom("Vor3", "Vor", {-1.5, 0.0, 0.0}, 10.0), atom("Vor4", "Vor", {0.0, -1.5, 0.0}, 10.0)};
    a.fitted_atoms = a.voronoi_atoms;
    a.identifier = "Fe1_Vor4";
    a.composition = "Vor4";
    a.real_hull_surface_area = 0.0;
    a.real_hull_volume = 0.0;
    a.voronoi_surface_area = 9.0;
    a.voronoi_volume = 0.0;
    a.fitted_centroid_cart = ZERO_VEC;
    a.fitted_centroid_fract = ZERO_VEC;
    a.vec_from_centroid_to_central_atom = ZERO_VEC;
    a.vecs_to_assign.clear();
    for (const ReportAtom& v : a.voronoi_atoms) a.vecs_to_assign.push_back(v.vec_cart);
    return a;
}

}  // namespace morphalyst::testing
