/*
 * Gives both report hooks default bodies that throw std::logic_error, so fit and arrangement
 * classes that cannot be written need not override them.
 */
#include "core/run/run_objects.hpp"

#include <stdexcept>

namespace morphalyst {

FitReportData FitView::output_data() const {
    throw std::logic_error("Writing output files is not available for the fits of this build of Morphalyst.");
}

ArrangementReportData ArrangementView::output_data() const {
    throw std::logic_error("Writing output files is not available for the arrangements of this build of Morphalyst.");
}

}  // namespace morphalyst
