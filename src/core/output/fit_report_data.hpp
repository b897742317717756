#pragma once
// The report data of a fit, read from the fit itself. The model hull is built by the
// arrangement when it picks the fits to write, so it is passed in.

#include "core/fitting/model_fit.hpp"
#include "core/output/report_data.hpp"

namespace morphalyst {

struct HullSize {
    double surface_area = 0.0;
    double volume = 0.0;
};

FitReportData get_fit_report_data(const ModelFit& fit, HullSize model_hull = {});

}  // namespace morphalyst
