/*
 * Flattens an atom arrangement and its structure record into one ArrangementReportData value,
 * which the report writers read in place of the arrangement. report_atoms turns each list of Atom
 * pointers into ReportAtom values holding name, element and both coordinate vectors.
 * get_arrangement_report_data fills the remaining fields from the structure, the arrangement, its
 * geometry and its generic deltas.
 */
#include "core/output/arrangement_report_data.hpp"

namespace morphalyst {
namespace {

// Keeps the input order. The reports number atoms by position, and get_paired_atom indexes
// fitted_atoms by map index, so reordering here would mislabel atoms.
std::vector<ReportAtom> report_atoms(const std::vector<const Atom*>& atoms) {
    std::vector<ReportAtom> copies;
    copies.reserve(atoms.size());
    for (const Atom* atom : atoms) copies.push_back({atom->name, atom->element, atom->vec_cart, atom->vec_fract});
    return copies;
}

}  // namespace

ArrangementReportData get_arrangement_report_data(const AtomArrangement& arrangement) {
    const StructureRecord& structure = arrangement.structure();
    const ArrangementGeometry& geometry = arrangement.geometry;
    ArrangementReportData data;
    data.filename = structure.filename;
    data.abbreviated_filename = structure.abbreviated_filename;
    // A structure counts as a crystal exactly when it lists symmetry matrices. The atom-specific
    // fit section then prints fractional positions instead of Cartesian ones.
    data.is_crystal = !structure.symmetry_matrices.empty();
    data.matrix_to_fract = structure.matrix_to_fract;
    data.cell_parameters = structure.cell_parameters;

    data.central_atoms = report_atoms(arrangement.central_atoms);
    data.ligand_atoms = report_atoms(arrangement.ligand_atoms);
    data.voronoi_atoms = report_atoms(arrangement.voronoi_atoms);
    data.fitted_atoms = report_atoms(arrangement.fitted_atoms);

    data.identifier = arrangement.identifier;
    data.composition = arrangement.composition;
    data.has_single_center = arrangement.has_single_center;
    data.real_hull_surface_area = arrangement.real_hull.surface_area();
    data.real_hull_volume = arrangement.real_hull.volume();
    data.voronoi_surface_area = arrangement.dict_arrangement.voronoi_surface_area;
    data.voronoi_volume = arrangement.dict_arrangement.voronoi_volume;
    data.fitted_centroid_cart = geometry.fitted_centroid_cart;
    data.fitted_centroid_fract = arrangement.fitted_centroid_fract;
    data.vec_from_centroid_to_central_atom = geometry.vec_from_centroid_to_central_atom;
    data.vecs_to_assign = geometry.vecs_to_assign;
    data.delta_linear = geometry.generic_deltas.delta_linear;
    data.delta_planar = geometry.generic_deltas.delta_planar;
    data.delta_spherical = geometry.generic_deltas.delta_spherical;
    return data;
}

}  // namespace morphalyst
