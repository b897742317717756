#pragma once
// What the reports and mini-CIF files of one atom arrangement are made from: plain copies
// of the arrangement's atoms and geometry and of each written fit's result. The arrangement
// and fit classes fill them; the text operations read nothing else.

#include <string>
#include <vector>

#include "core/models/model_precursor.hpp"
#include "core/base/warnings.hpp"
#include "core/base/vector_types.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst {

struct ReportAtom {
    std::string name;  // the label
    std::string element;
    Vec3 vec_cart = ZERO_VEC;
    Vec3 vec_fract = ZERO_VEC;
};

struct ArrangementReportData {
    // Structure.
    std::string filename;
    std::string abbreviated_filename;
    bool is_crystal = false;  // read with symmetry: positions are reported fractional
    Mat3 matrix_to_fract = IDENTITY_MATRIX;
    CellParameters cell_parameters = BASIC_CELL_PARAMETERS;

    // Atoms.
    std::vector<ReportAtom> central_atoms;
    std::vector<ReportAtom> ligand_atoms;
    std::vector<ReportAtom> voronoi_atoms;
    std::vector<ReportAtom> fitted_atoms;

    // Geometry.
    std::string identifier;
    std::string composition;  // of the fitted atoms
    bool has_single_center = false;
    double real_hull_surface_area = 0.0;
    double real_hull_volume = 0.0;
    double voronoi_surface_area = 0.0;
    double voronoi_volume = 0.0;
    Vec3 fitted_centroid_cart = ZERO_VEC;
    Vec3 fitted_centroid_fract = ZERO_VEC;
    Vec3 vec_from_centroid_to_central_atom = ZERO_VEC;
    std::vector<Vec3> vecs_to_assign;
    double delta_linear = 0.0;
    double delta_planar = 0.0;
    double delta_spherical = 0.0;
};

struct FitReportData {
    std::string adjusted_name;
    // The model's precursor: info record, completed belts, parameters and formulas.
    const ModelPrecursor* precursor = &ZERO_PRECURSOR();
    std::vector<Warning> warnings;
    double delta = 0.0;
    // Hull of the model vertices; 0 when it was not built (the fit is not written) or failed.
    double hull_surface_area = 0.0;
    double hull_volume = 0.0;
    // Belt by belt: the model vertices, the paired real vectors (both about the centroid of
    // the fitted atoms) and, per real vector, its index among the assignment vectors.
    std::vector<Vec3> model_vertices;
    std::vector<Vec3> real_vectors;
    std::vector<int> map_indices;
    Vec3 model_axis = ZERO_VEC;
    bool central_atom_is_retrofitted = false;
    // Free parameters and bundle variables (with auxiliary quantities where the model has
    // them), twists in radians; constrained parameters once rounded out.
    OrderedMap<std::string, double> parameter_values;
    OrderedMap<std::string, double> constrained_values;
};

}  // namespace morphalyst
