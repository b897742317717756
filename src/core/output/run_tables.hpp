#pragma once
// The two comma-separated tables of a run: one row per atom arrangement
// (real_atom_arrangements.csv) and one row per fit (model_fits.csv).

#include <map>
#include <set>
#include <string>
#include <vector>

namespace morphalyst {

struct ArrangementTableRow {
    std::string filename;
    std::string identifier;
    int n_fitted_atoms = 0;
    double volume = 0.0;  // of the Voronoi polyhedron with fit_voronoi, else of the real atoms' hull
    double delta_spherical = 0.0;
    double delta_linear = 0.0;
    double delta_planar = 0.0;
    double excentricity = 0.0;  // |C - G| in Angstrom; 0 without a single centre
};

struct FitTableRow {
    std::string filename;
    std::string identifier;
    std::string adjusted_name;
    int n_fitted_atoms = 0;
    double delta = 0.0;
    int n_variables = 0;
    double real_volume = 0.0;
    double model_volume = 0.0;  // 0 for a fit that is not written
    bool has_warnings = false;
    std::map<std::string, double> free_parameter_values;  // bundle variables included; twists in radians
    std::map<std::string, double> constrained_parameter_values;
};

struct TableOptions {
    bool metric_is_delta = true;  // fit_metric "delta"; otherwise S = 0.01 delta^2
    bool fit_voronoi = false;
};

// Parameter names in column order: scale parameters, heights, widths, twists, bundle
// variables, each base parameter directly before its modulations.
std::vector<std::string> sort_parameter_columns(const std::set<std::string>& names);
// The column title of a parameter: "/rad" for twists, nothing for bundle variables,
// "/Angstrom" otherwise.
std::string get_parameter_column_title(const std::string& name);

// The parameter columns of a fit table, in column order.
struct FitTableColumns {
    std::vector<std::string> free;
    std::vector<std::string> constrained;
};
FitTableColumns get_fit_table_columns(const std::set<std::string>& free_parameters,
                                      const std::set<std::string>& constrained_parameters);

// Header and rows one at a time, for tables too large to hold as one text; the table is the
// header and the rows joined by single line breaks.
std::string get_table_arrangements_header(const TableOptions& options);
std::string get_table_arrangements_row(const ArrangementTableRow& row, const TableOptions& options);
std::string get_table_models_header(const FitTableColumns& columns, const TableOptions& options);
std::string get_table_models_row(const FitTableRow& row, const FitTableColumns& columns, const TableOptions& options);

std::string get_table_arrangements_text(const std::vector<ArrangementTableRow>& rows, const TableOptions& options);
std::string get_table_models_text(const std::vector<FitTableRow>& rows, const std::set<std::string>& free_parameters,
                                  const std::set<std::string>& constrained_parameters, const TableOptions& options);

}  // namespace morphalyst
