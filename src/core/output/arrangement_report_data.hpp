#pragma once
// The report data of an atom arrangement, read from the arrangement and its structure.

#include "core/fitting/atom_arrangement.hpp"
#include "core/output/report_data.hpp"

namespace morphalyst {

ArrangementReportData get_arrangement_report_data(const AtomArrangement& arrangement);

}  // namespace morphalyst
