// Reports of real fits: a bundle model fitted to its own prototype.

#include "core/output/fit_report_data.hpp"

#include <gtest/gtest.h>

#include "../fitting/fit_test_support.hpp"
#include "core/output/arrangement_reports.hpp"
#include "library/model_tables.hpp"

using namespace morphalyst;
using namespace morphalyst::testing;

// The model is fitted to its own prototype, and the checks avoid fitted numbers except h1 and w1.
// They look at the layout of free and constrained parameters.
TEST(FitReportData, BundleModelReportsVariablesAndConstrainedParameters) {
    const ModelPrecursor precursor(get_model_record(builtin_model_tables(), "bailar_twist[dynamic]"));
    TestArrangement a = arrange(precursor.prototype);
    ModelFit fit(a.environment, precursor, a.belts, a.map);
    fit_fully(fit);
    // The hull passed here is what the section prints, at three decimals, so 6.5 becomes 6.500.
    const FitReportData data = get_fit_report_data(fit, {.surface_area = 6.5, .volume = 1.25});
    EXPECT_EQ(data.adjusted_name, "bailar_twist[dynamic]");
    EXPECT_EQ(data.model_vertices.size(), 6u);
    EXPECT_EQ(data.map_indices.size(), 6u);

    ArrangementReportData arrangement;
    // The six fitted atoms carry only names here; their vectors are zero.
    for (int i = 0; i < 6; ++i) arrangement.fitted_atoms.push_back({"O" + std::to_string(i + 1), "O", ZERO_VEC, ZERO_VEC});
    const std::string section = get_general_fit_section(RunSettings{}, arrangement, data);
    EXPECT_NE(section.find("\nconvex hull: surface area = 6.500 Angstrom\u00b2 | volume = 1.250 Angstrom\u00b3\n"),
              std::string::npos);
    EXPECT_NE(section.find("\n\nfree parameters:\n    sc-type: sc1 = "), std::string::npos) << section;
    // Each bundle variable is listed with its domain, initial value and optimised value. The
    // parameters derived from it follow, indented by eight spaces, as formula = value.
    EXPECT_NE(section.find("\n\nconstrained parameters:\n"
                           "    variable: v1 | domain: -1.0472 <= v1 <= 1.0472 | initial value: 0.0 | optimized value: "),
              std::string::npos)
        << section;
    EXPECT_NE(section.find("\n        phi1 = 0.5 * v1 = "), std::string::npos);
    EXPECT_NE(section.find("\n        h1 = sqrt((0.25 + 0.5 * cos(v1)) / (1.25 + 0.5 * cos(v1))) = 0.65465 Angstrom\n"
                           "        w1 = 1 / sqrt(1.25 + 0.5 * cos(v1)) = 0.75593 Angstrom"),
              std::string::npos)
        << section;
    // The last derived parameter closes the section with its unit and no newline.
    EXPECT_TRUE(section.ends_with(" Angstrom"));
}
