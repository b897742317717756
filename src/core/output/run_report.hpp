#pragma once
// The run report (morphalyst_report.log): what was fitted to how many arrangements in how
// many structures, and the fit statistics.

#include <string>

namespace morphalyst {

struct RunReportCounts {
    int n_unique_models = 0;
    int n_arrangements = 0;
    int n_structures = 0;
    bool fit_voronoi = false;
    int n_fit_attempts = 0;
    int n_models = 0;
    int n_auxiliary_fits = 0;
    int n_discarded_fits = 0;
    int n_skipped_fits = 0;
    bool assignment_refinement = true;
    int n_refined_fits = 0;
};

std::string get_log_text(const RunReportCounts& counts);

}  // namespace morphalyst
