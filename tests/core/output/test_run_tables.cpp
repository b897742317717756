/*
 * Checks the pure text builders of the run summary: the parameter column order and titles, the
 * arrangement and fit CSV tables, the log text and the grouped warnings. Each builder takes plain
 * rows or counts, so exact strings can be compared. Metric options switch between delta and S (or
 * CS(h)M) values and headers.
 */
#include "core/output/run_tables.hpp"

#include <gtest/gtest.h>

#include "core/output/run_report.hpp"
#include "core/output/warnings_text.hpp"

using namespace morphalyst;

// Order: sc, then h, w and phi in number order, with each ~ or > variant right after its plain
// name, phi* before phi1, and v last. Titles add /Angstrom to lengths and /rad to angles.
TEST(RunTables, ParameterColumnsSortScaleHeightsWidthsTwistsThenBundles) {
    const std::set<std::string> names{"w1", "~h1", "phi1", "h2", "sc1", "v1", ">w1", "h1", "~phi1", "phi*", "w2"};
    const std::vector<std::string> expected{"sc1", "h1", "~h1", "h2", "w1", ">w1",
                                            "w2", "phi*", "phi1", "~phi1", "v1"};
    EXPECT_EQ(sort_parameter_columns(names), expected);
    const struct {
        std::string name;
        std::string title;
    } titles[] = {{"phi1", "phi1/rad"}, {"~phi1", "~phi1/rad"}, {"v1", "v1"}, {"h1", "h1/Angstrom"},
                  {"sc1", "sc1/Angstrom"}};
    for (const auto& c : titles) EXPECT_EQ(get_parameter_column_title(c.name), c.title);
}

TEST(RunTables, ArrangementTable) {
    const std::vector<ArrangementTableRow> rows{
        {"a.cif", "Fe1_Fe,CoO6", 7, 10.66666, 2.5, 0.000004, 12.0, 0.012341},
        {"b.xyz", "Mol_C60", 60, 0.0, 0.0, 0.0, 1e-5, 0.0},
    };
    // The comma in a composition becomes a slash so the CSV stays aligned. Excentricity 0.012341
    // prints as 1.234 pm (times 100), and delta 0.000004 prints as 0.0 while 1e-5 stays 1e-05.
    EXPECT_EQ(get_table_arrangements_text(rows, {.metric_is_delta = true, .fit_voronoi = false}),
              "filename,composition,n_fitted_vertices,real_volume/Ang^3,delta(spherical),delta(linear),delta(planar),"
              "excentricity_length/pm\n"
              "a.cif,Fe1_Fe/CoO6,7,10.667,2.5,0.0,12.0,1.234\n"
              "b.xyz,Mol_C60,60,0.000,0.0,0.0,1e-05,0.000");
    // With metric_is_delta off each delta becomes S = delta²/100: 2.5 gives 0.0625 and 12.0 gives
    // 1.44. fit_voronoi renames the volume column.
    EXPECT_EQ(get_table_arrangements_text({rows[0]}, {.metric_is_delta = false, .fit_voronoi = true}),
              "filename,composition,n_fitted_vertices,voronoi_volume/Ang^3,S(spherical),S(linear),S(planar),"
              "excentricity_length/pm\n"
              "a.cif,Fe1_Fe/CoO6,7,10.667,0.0625,0.0,1.44,1.234");
}

TEST(RunTables, FitTableLeavesEmptyFieldsForParametersAModelLacks) {
    FitTableRow octahedron{.filename = "a.cif", .identifier = "Fe1_FeO6", .adjusted_name = "octahedron[platonic]",
                           .n_fitted_atoms = 7, .delta = 1.234567, .n_variables = 1, .real_volume = 10.0,
                           .model_volume = 9.5, .has_warnings = false,
                           .free_parameter_values = {{"sc1", 2.0}}, .constrained_parameter_values = {}};
    FitTableRow twisted{.filename = "a.cif", .identifier = "Fe1_FeO6", .adjusted_name = "bailar_twist[dynamic]",
                        .n_fitted_atoms = 7, .delta = 32.0, .n_variables = 2, .real_volume = 10.0,
                        .model_volume = 0.0, .has_warnings = false,
                        .free_parameter_values = {{"sc1", 2.0}, {"v1", 0.5}, {"aux1", 9.0}},
                        .constrained_parameter_values = {{"phi1", 0.25}, {"h1", 0.7}}};
    FitTableRow warned = octahedron;
    warned.has_warnings = true;
    // Constrained columns come out sorted (h1 before phi1). Parameters a model lacks leave empty
    // fields, aux1 gets no column, and the warned copy prints no under trustworthy?.
    EXPECT_EQ(get_table_models_text({octahedron, twisted, warned}, {"sc1", "v1"}, {"phi1", "h1"}, {}),
              "filename,composition,model_name,n_vertices,delta,n_variables,real_volume/Ang^3,model_volume/Ang^3,"
              "trustworthy?,free_parameters:,sc1/Angstrom,v1,constrained_parameters:,h1/Angstrom,phi1/rad\n"
              "a.cif,Fe1_FeO6,octahedron[platonic],7,1.23457,1,10.000,9.500,yes,,2.00000,,,,\n"
              "a.cif,Fe1_FeO6,bailar_twist[dynamic],7,32.00000,2,10.000,0.000,no,,2.00000,0.50000,,0.70000,0.25000\n"
              "a.cif,Fe1_FeO6,octahedron[platonic],7,1.23457,1,10.000,9.500,no,,2.00000,,,,");
    // Without constrained parameters the header ends in "constrained_parameters:," and rows in ",,".
    EXPECT_EQ(get_table_models_text({octahedron}, {"sc1"}, {}, {.metric_is_delta = false}),
              "filename,composition,model_name,n_vertices,CS(h)M,n_variables,real_volume/Ang^3,model_volume/Ang^3,"
              "trustworthy?,free_parameters:,sc1/Angstrom,constrained_parameters:,\n"
              "a.cif,Fe1_FeO6,octahedron[platonic],7,0.01524,1,10.000,9.500,yes,,2.00000,,");
}

TEST(RunReport, FirstLineAndCounts) {
    RunReportCounts one{.n_unique_models = 1, .n_arrangements = 1, .n_structures = 1, .fit_voronoi = false,
                        .n_fit_attempts = 12, .n_models = 1, .n_auxiliary_fits = 2, .n_discarded_fits = 3,
                        .n_skipped_fits = 4, .assignment_refinement = true, .n_refined_fits = 5};
    // total fits 6 is accepted 1 plus auxiliary 2 plus discarded 3; the 4 skipped fits are not
    // counted in it.
    EXPECT_EQ(get_log_text(one),
              "Fitted 1 different model to 1 atom arrangement found in 1 crystal structure\n"
              "    assignments: 12\n    total fits: 6\n    accepted: 1\n    auxiliary: 2\n    discarded: 3\n"
              "    skipped: 4\n    refined: 5\n    assignment refinement: on");
    RunReportCounts plain = one;
    plain.assignment_refinement = false;
    plain.n_refined_fits = 0;
    EXPECT_TRUE(get_log_text(plain).ends_with("    refined: 0\n    assignment refinement: off"));
    RunReportCounts many = one;
    many.n_unique_models = 0;
    many.n_arrangements = 2;
    many.n_structures = 3;
    // Plural forms follow each count separately; zero models reads as plural.
    EXPECT_TRUE(get_log_text(many).starts_with(
        "Fitted 0 different models to 2 atom arrangements found in 3 crystal structures\n"));
    many.fit_voronoi = true;
    EXPECT_TRUE(get_log_text(many).starts_with("Fitted 0 different models to 2 Voronoi polyhedra found in"));
    one.fit_voronoi = true;
    EXPECT_TRUE(get_log_text(one).starts_with("Fitted 1 different model to 1 Voronoi polyhedron found in"));
}

// An empty registry gives an empty text. Groups follow registry order, not insertion order: the
// permission heading comes first although slow_convergence was added first, and a blank line
// separates the groups.
TEST(WarningsText, GroupsDetailsUnderTheirHeadingsInRegistryOrder) {
    WarningsRegistry registry;
    EXPECT_EQ(get_warnings_text(registry), "");
    registry.add({WarningKey::slow_convergence, "    b"});
    registry.add({WarningKey::writing_permission_denied, "    a1"});
    registry.add({WarningKey::writing_permission_denied, "    a2"});
    const std::string text = get_warnings_text(registry);
    EXPECT_TRUE(text.starts_with("One or more output files could not be written, for the reason given with each "
                                 "(skipped writing these files):\n    a1\n    a2\n\nSlow convergence"));
    EXPECT_TRUE(text.ends_with("may be far from optimal):\n    b"));
}
