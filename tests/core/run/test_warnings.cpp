/*
 * Pins the warning registry and the text of each detail-line formatter. The registry test walks
 * every key and checks four things: the name, that the numeric key equals its position, that a
 * heading is present, and whether a fit sentence is present. The detail test compares each
 * formatter's output with an exact expected string, including its four-space indent, number
 * rounding and separators.
 */
#include "core/base/warnings.hpp"

#include <gtest/gtest.h>

using namespace morphalyst;

TEST(Warnings, RegistryKeysInOrderWithFitSentencesForTheFourFitKeys) {
    const char* names[] = {"writing_permission_denied", "voronoi", "coinciding_atoms",
                           "oversized_arrangement", "graph_overload", "unwieldy_cluster",
                           "unpopulated_number_of_vertices", "convex_hull_arrangement", "convex_hull_model",
                           "worse_than_parent", "fit_deteriorated", "slow_convergence", "input_file"};
    // names lists the 13 keys in registry order, so N_WARNING_KEYS has to match that count for the
    // loop to stay in bounds.
    for (std::size_t i = 0; i < N_WARNING_KEYS; ++i) {
        EXPECT_EQ(WARNING_REGISTRY[i].name, names[i]);
        EXPECT_EQ(static_cast<std::size_t>(WARNING_REGISTRY[i].key), i);
        EXPECT_FALSE(WARNING_REGISTRY[i].heading.empty());
        // Only indices 8 to 11 carry a fit sentence: convex_hull_model, worse_than_parent,
        // fit_deteriorated and slow_convergence. The first eight keys and input_file at index 12
        // have none.
        EXPECT_EQ(WARNING_REGISTRY[i].fit_sentence.empty(), i < 8 || i == 12) << names[i];
    }
    EXPECT_EQ(get_registry_entry(WarningKey::voronoi).heading,
              "Failed to compute the Voronoi diagram of the following structures (skipped these structures)");
    EXPECT_EQ(get_registry_entry(WarningKey::fit_deteriorated).fit_sentence,
              "The delta value increased during the fitting process. This may occur if a negative w parameter is "
              "encountered. In this case, the fitted model will also have an incorrect shape (fit is invalid).");
}

TEST(Warnings, DetailTexts) {
    // The 1/3 component shows how each formatter rounds: most print three decimals (0.333), while
    // worse_than_parent prints the centroid with five (0.33333).
    const Vec3 c{0.5, 1.0 / 3.0, 0.0};
    struct Case { std::string got; const char* expected; };
    // Worked cases from the expected strings follow. worse_than_parent prints its deltas to three
    // decimals, so 2.6755 appears as 2.675. fit_deteriorated and slow_convergence take a
    // zero-based cycle and print it one-based: 0 becomes "cycle: 1" and 4 becomes "cycle: 5".
    // 0.0005 prints as 0.001. Those two formatters also label the centroid "coordinates :" with a
    // space before the colon.
    const Case cases[] = {
        {writing_permission_denied_detail("a_Fe1", ".out", "/d/morphalyst_output/"),
         "    name output file: a_Fe1.out | directory: /d/morphalyst_output/"},
        {graph_tracing_detail("a.cif", "C60", c, "too many bonds"),
         "    filename: a.cif | composition: C60 | centroid: (0.500, 0.333, 0.000) | too many bonds"},
        {unpopulated_number_of_vertices_detail("a.cif", "FeO2", 3, c),
         "    filename: a.cif | composition: FeO2 | number of atoms: 3 | centroid: (0.500, 0.333, 0.000)"},
        {convex_hull_arrangement_detail("a.cif", "FeO2", c),
         "    filename: a.cif | composition: FeO2 | centroid: (0.500, 0.333, 0.000)"},
        {convex_hull_model_detail("a.cif", "Fe1_FeO6", c, "octahedron[platonic]"),
         "    filename: a.cif | composition: Fe1_FeO6 | centroid: (0.500, 0.333, 0.000) | model: octahedron[platonic]"},
        {worse_than_parent_detail("a.cif", "Fe1_FeO6", c, "trigonal_antiprism[-3m]", 2.6755, "octahedron[platonic]",
                                  0.125),
         "    filename: a.cif | composition: Fe1_FeO6 | centroid: (0.50000, 0.33333, 0.00000) | child model: "
         "trigonal_antiprism[-3m] | delta child: 2.675 | parent model: octahedron[platonic] | delta parent: 0.125"},
        {fit_deteriorated_detail("a.cif", "Fe1_FeO6", c, "cube[platonic]", 0, 1.0, 1.5),
         "    filename: a.cif | composition: Fe1_FeO6 | coordinates : (0.500, 0.333, 0.000) | model_name: "
         "cube[platonic] | cycle: 1 | previous_delta: 1.000 | current_delta: 1.500"},
        {slow_convergence_detail("a.cif", "Fe1_FeO6", c, "cube[platonic]", 4, 0.0005),
         "    filename: a.cif | composition: Fe1_FeO6 | coordinates : (0.500, 0.333, 0.000) | model: cube[platonic] "
         "| cycle: 5 | delta: 0.001"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}
