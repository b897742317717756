#pragma once
// The two text reports of an atom arrangement: the general report (".out") with its size,
// hull, generic deviations and the settings that shaped it, and the atom-specific report
// (".aso") with every atom; each holds one section per written fit.

#include <string>
#include <vector>

#include "core/output/report_data.hpp"
#include "core/settings/run_settings.hpp"

namespace morphalyst {

std::string get_general_output_text(const RunSettings& settings, const ArrangementReportData& arrangement,
                                    const std::vector<FitReportData>& written_fits);
std::string get_atom_specific_output_text(const RunSettings& settings, const ArrangementReportData& arrangement,
                                          const std::vector<FitReportData>& written_fits);

// The section of one fit in each report.
std::string get_general_fit_section(const RunSettings& settings, const ArrangementReportData& arrangement,
                                    const FitReportData& fit);
std::string get_atom_specific_fit_section(const RunSettings& settings, const ArrangementReportData& arrangement,
                                          const FitReportData& fit);

// The fitted atom paired with the real vector of a map index: the map counts the assignment
// vectors, which leave out a retrofitted central atom. Throws std::out_of_range for an
// index that names no fitted atom.
const ReportAtom& get_paired_atom(const ArrangementReportData& arrangement, const FitReportData& fit, int map_index);

}  // namespace morphalyst
