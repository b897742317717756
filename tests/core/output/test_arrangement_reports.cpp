/*
 * Checks the plain-text reports for one arrangement and its fits by comparing generated texts with
 * texts spelled out here. The fixtures give a square FeO4 environment with a retrofitted centre,
 * an xyz molecule and a Voronoi polyhedron, each paired with a square[test] fit. The tests change
 * RunSettings fields or fit fields to reach the CSM metric, warnings, molecules and Voronoi
 * fitting. A full report is an arrangement block, then SEPARATOR, then the fit section. The
 * fit-section functions are also called on their own.
 */
#include "core/output/arrangement_reports.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "core/output/report_format.hpp"
#include "report_fixtures.hpp"

using namespace morphalyst;
using namespace morphalyst::testing;

namespace {

// A fit section follows the arrangement block after a blank line, a rule of 152 underscores and
// another blank line. The preceding block ends without a newline, so this separator supplies the
// break.
const std::string SEPARATOR = "\n\n" + std::string(152, '_') + "\n\n";

// Compares line by line, so that a failure names the first line that differs.
void expect_same_lines(const std::string& actual, const std::string& expected) {
    std::istringstream a(actual), e(expected);
    std::string line_a, line_e;
    // Both texts are read in step. When one runs out first, the ASSERT ends the function at that
    // line number, before any later lines are compared.
    for (int number = 1;; ++number) {
        const bool more_a = static_cast<bool>(std::getline(a, line_a));
        const bool more_e = static_cast<bool>(std::getline(e, line_e));
        // getline drops the line break, so texts that differ only in a final newline pass this
        // loop and are caught by the whole-text check.
        if (!more_a && !more_e) break;
        ASSERT_EQ(more_a, more_e) << "line " << number << " present in one text only";
        ASSERT_EQ(line_a, line_e) << "line " << number;
    }
    EXPECT_EQ(actual, expected);  // line ends and the final line break as well
}

// Shows the instructions block as printed for a default RunSettings, with capitalised booleans and
// the sphere list as a one-element tuple. It has no final newline, because reports put SEPARATOR
// straight after it.
const std::string DEFAULT_INSTRUCTIONS =
    "instructions:\n"
    "    create_molecules: False\n"
    "    fit_central_atoms: True\n"
    "    fit_ligands: True\n"
    "    fit_voronoi: False\n"
    "    connectivity: radii\n"
    "    d_min: 0.5\n"
    "    d_max: 3.5\n"
    "    omega_min: 0.0\n"
    "    n_ligands: 12\n"
    "    gap_ratio: 0.2\n"
    "    coordination_spheres: (1,)\n"
    "    has_custom_axis: False\n"
    "    custom_axis_is_optimizable: False\n"
    "    raw_custom_axis: (0.0, 0.0, 0.0)\n"
    "    buffer_atom_generation: 6.5\n"
    "    variable_tax: 1.5\n"
    "    skip_redundant_models: True\n"
    "    output_only_best_model: False\n"
    "    assignment_refinement: True";

}  // namespace

// The retrofitted centre counts as a fitted vertex, so four ligands give 5 fitted_vertices.
// Fixture coordinates are fractional in a 10 Angstrom cell. O1 at x = 0.1 lies 1 Angstrom out and
// Fe at z = 0.01 lies 0.1 Angstrom up, so their distance is sqrt(1.01) = 1.00499. From the
// centroid at z = 0.002 the distance is sqrt(1.0004) = 1.00020.
TEST(ArrangementReports, GeneralReportOfACoordinationEnvironmentWithRetrofittedCentre) {
    const RunSettings settings;
    const ArrangementReportData arrangement = square_environment();
    // Pair averages take five pairs. Each ligand misses its vertex by 2.236 pm and the centre
    // misses by 8 pm, so the mean is (4 * 2.236 + 8) / 5 = 3.389 with a population spread of
    // 2.306. Radial differences enter as magnitudes, (4 * 1.020 + 8) / 5 = 2.416, and angles give
    // (4 * 1.146 + 0) / 5 = 0.917. S is delta squared over 100: 4.578 * 4.578 / 100 = 0.20958.
    const std::string expected =
        "central atom: Fe1 | overall composition: FeO4\n"
        "coordination number: 4 | number of fitted_vertices: 5\n"
        "coordinates central atom: (0.00000, 0.00000, 0.01000)\n"
        "centroid: (0.00000, 0.00000, 0.00200)\n"
        "convex hull atoms: surface area = 4.000 Angstrom\u00b2 | volume = 0.133 Angstrom\u00b3\n"
        "avg distance ligands from central atom: 1.00499 Angstrom | standard deviation thereof: 0.00000 Angstrom\n"
        "avg distance ligands from centroid: 1.00020 Angstrom | standard deviation thereof: 0.00000 Angstrom\n"
        "delta(linear) = 70.00000 | delta(planar) = 3.00000 | delta(spherical) = 0.50000\n"
        "\n" +
        DEFAULT_INSTRUCTIONS + SEPARATOR +
        "model: square[test] | point group: 4/mmm\n"
        "delta = 4.578 | CSM-type: S = 0.20958\n"
        "convex hull: surface area = 3.920 Angstrom\u00b2 | volume = 0.000 Angstrom\u00b3\n"
        "avg distance model vertices to model centroid: 0.99000 Angstrom | avg distance ligands to model centroid: "
        "1.00020 Angstrom\n"
        "avg distance real-model vertex pairs: 3.389 pm | standard deviation thereof: 2.306 pm\n"
        "avg radial difference: 2.416 pm | avg angular difference: 0.917 deg\n"
        "\n"
        "model constructor:\n"
        "    {'n': 4, 'w_init': 1.0, 'h_init': 0.0, 'sc': 'sc1', 'phi_init': 0.0}\n"
        "\n"
        "free parameters:\n"
        "    sc-type: sc1 = 0.99000 Angstrom";
    // The list holds one fit, so exactly one section follows the separator.
    expect_same_lines(get_general_output_text(settings, arrangement, {square_fit(arrangement)}), expected);
}

// Every ligand is listed first, then each model vertex k with the ligand mapped to it; in this
// fixture vertex k pairs with Lig k.
TEST(ArrangementReports, AtomSpecificReportPairsTheFirstVertexWithTheFirstLigand) {
    const RunSettings settings;
    const ArrangementReportData arrangement = square_environment();
    std::string expected =
        "central atom: Fe1 | coordinates: (0.00000, 0.00000, 0.01000)\n"
        "centroid: (0.00000, 0.00000, 0.00200)\n"
        "vector from centroid to central atom: (0.00000, 0.00000, 0.00800) | distance centroid from central atom: "
        "8.000 pm\n"
        "\n"
        "ligand atoms:\n"
        "    Lig1: O1 | coordinates: (0.10000, 0.00000, 0.00000) | distance from centroid = 1.00020 Angstrom\n"
        "    Lig2: O2 | coordinates: (0.00000, 0.10000, 0.00000) | distance from centroid = 1.00020 Angstrom\n"
        "    Lig3: O3 | coordinates: (-0.10000, 0.00000, 0.00000) | distance from centroid = 1.00020 Angstrom\n"
        "    Lig4: O4 | coordinates: (0.00000, -0.10000, 0.00000) | distance from centroid = 1.00020 Angstrom" +
        SEPARATOR +
        "model: square[test] | point group: 4/mmm\n"
        "model axis: (0.00000, 0.00000, 0.10000) | model symmetry in this direction: 4\n"
        "\n";
    // Each row holds the ligand's coordinates, its matching model vertex and the vector from atom
    // to vertex, all fractional. Vertex 1 at (0.099, 0, 0.002) minus O1 at (0.1, 0, 0) gives
    // (-0.001, 0, 0.002). That is 0.01 and 0.02 Angstrom, so the magnitude is sqrt(0.0005)
    // Angstrom = 2.236 pm.
    const char* positions[4][3] = {
        {"(0.10000, 0.00000, 0.00000)", "(0.09900, 0.00000, 0.00200)", "(-0.00100, 0.00000, 0.00200)"},
        {"(0.00000, 0.10000, 0.00000)", "(0.00000, 0.09900, 0.00200)", "(0.00000, -0.00100, 0.00200)"},
        {"(-0.10000, 0.00000, 0.00000)", "(-0.09900, 0.00000, 0.00200)", "(0.00100, 0.00000, 0.00200)"},
        {"(0.00000, -0.10000, 0.00000)", "(0.00000, -0.09900, 0.00200)", "(0.00000, 0.00100, 0.00200)"}};
    // This is the part of each ligand vector at right angles to the model axis. With the axis
    // along z and ligands at z = 0, it equals the ligand vector, 1 Angstrom long.
    const char* horizontal[4] = {"(0.10000, 0.00000, 0.00000)", "(0.00000, 0.10000, 0.00000)",
                                 "(-0.10000, 0.00000, 0.00000)", "(0.00000, -0.10000, 0.00000)"};
    for (int k = 0; k < 4; ++k) {
        const std::string number = std::to_string(k + 1);
        // Vertex blocks are joined by a newline and the last has none, matching the report's
        // missing final newline.
        if (k > 0) expected += "\n";
        // Each vertex sits 0.99 Angstrom from the centroid against 1.0002 for its ligand, so the
        // radial difference is -1.020 pm. The 0.02 Angstrom vertical offset over 1 Angstrom gives
        // atan(0.02) = 1.146 deg, all of it in theta because phi agrees.
        expected += "model vertex " + number + " -- Lig" + number + ": O" + number + "\n" +
                    "    atom coordinates: " + positions[k][0] + " | matching model vertex: " + positions[k][1] + "\n" +
                    "    vertical component: (-0.00000, -0.00000, -0.00200) | magnitude: 0.02000 Angstrom\n" +
                    "    horizontal component: " + horizontal[k] + " | magnitude: 1.00000 Angstrom\n" +
                    "    vector from atom to model vertex: " + positions[k][2] + " | magnitude: 2.236 pm\n" +
                    "    radial difference: -1.020 pm | angular difference: 1.146 deg | phi difference: 0.000 deg | "
                    "theta difference: -1.146 deg";
    }
    expect_same_lines(get_atom_specific_output_text(settings, arrangement, {square_fit(arrangement)}), expected);
}

// Delta 32.5 brings in the poor-fit paragraph, and S follows as 32.5 * 32.5 / 100 = 10.5625. The
// atom-specific section puts the same paragraph before its model axis line instead of the delta
// line.
TEST(ArrangementReports, WarningsReplaceThePoorFitParagraph) {
    const RunSettings settings;
    const ArrangementReportData arrangement = square_environment();
    FitReportData fit = square_fit(arrangement);
    fit.delta = 32.5;
    const std::string poor =
        "model: square[test] | point group: 4/mmm\n\nWARNING: This model fits the selected atoms very poorly. While an "
        "actually good fit can mostly be ruled out, it cannot be guaranteed that this fit is optimal.\n\ndelta = "
        "32.500 | CSM-type: S = 10.56250\n";
    EXPECT_TRUE(get_general_fit_section(settings, arrangement, fit).starts_with(poor));
    EXPECT_TRUE(get_atom_specific_fit_section(settings, arrangement, fit).starts_with(
        poor.substr(0, poor.find("delta = ")) + "model axis: "));
    // Once the fit carries warnings, their texts take the place of the poor-fit paragraph even
    // though delta is still 32.5. They appear in list order with two blank lines between them.
    fit.warnings = {{WarningKey::slow_convergence, "detail"}, {WarningKey::fit_deteriorated, "detail"}};
    EXPECT_TRUE(get_general_fit_section(settings, arrangement, fit)
                    .starts_with("model: square[test] | point group: 4/mmm\n\nWARNING: Slow convergence encountered "
                                 "when fitting this model. This is to be expected if a range of orientations is very "
                                 "close to optimal, e.g. when fitting a trapezoid model to a tetrahedron (delta value "
                                 "should be approximately correct, model shape and orientation may not be).\n\n\n"
                                 "WARNING: The delta value increased during the fitting process."));
    EXPECT_EQ(get_general_fit_section(settings, arrangement, fit).find("very poorly"), std::string::npos);
}

// Only the arrangement's reference lines switch to S, each delta squared over 100: 70 gives 49, 3
// gives 0.09 and 0.5 gives 0.0025. The fit line reads the same under both metrics.
TEST(ArrangementReports, CsmMetricChangesTheArrangementLineOnly) {
    RunSettings settings;
    settings.fit_metric = "csm";
    const ArrangementReportData arrangement = square_environment();
    const std::string text = get_general_output_text(settings, arrangement, {square_fit(arrangement)});
    EXPECT_NE(text.find("\nS(linear) = 49.00000 | S(planar) = 0.09000 | S(spherical) = 0.00250\n"), std::string::npos);
    EXPECT_NE(text.find("\ndelta = 4.578 | CSM-type: S = 0.20958\n"), std::string::npos);
}

// The spread divides by the count, not the count minus one. The squared deviations 2.25, 0.25,
// 0.25 and 2.25 sum to 5, and 5 / 4 = 1.25.
TEST(ReportFormat, MeanAndSpread) {
    const auto [mean, spread] = get_avg_with_std_deviation({1.0, 2.0, 3.0, 4.0});
    EXPECT_DOUBLE_EQ(mean, 2.5);
    EXPECT_DOUBLE_EQ(spread, std::sqrt(1.25));
    // Nothing to average prints empty values.
    EXPECT_EQ(avg_with_std_deviation_text("avg", {}), "avg:  Angstrom | standard deviation thereof:  Angstrom");
}

// With create_molecules the four C atoms are themselves the central atoms, so no central-atom or
// ligand lines appear. As xyz input the coordinates are Cartesian Angstrom. The centroid's y is (1
// - 1.2) / 4 = -0.05, giving distances 1.00125, 1.05, 1.00125 and 1.15 with mean 1.05062.
TEST(ArrangementReports, MoleculeFromAnXyzFileIsReportedInCartesianCoordinates) {
    RunSettings settings;
    settings.create_molecules = true;
    const ArrangementReportData molecule = xyz_molecule();
    const FitReportData fit = molecule_fit(molecule);
    const std::string general = get_general_output_text(settings, molecule, {fit});
    EXPECT_TRUE(general.starts_with(
        "composition: C4\n"
        "number of central atoms: 4 | number of fitted_vertices: 4\n"
        "centroid: (0.00000, -0.05000, 0.00000)\n"
        "convex hull atoms: surface area = 4.400 Angstrom\u00b2 | volume = 0.000 Angstrom\u00b3\n"
        "avg distance central atoms from centroid: 1.05062 Angstrom | standard deviation thereof: 0.06073 Angstrom\n"
        "delta(linear) = 60.00000 | delta(planar) = 0.00000 | delta(spherical) = 5.00000\n"
        "\ninstructions:\n    create_molecules: True\n"));
    // The atom-to-vertex misses are 5, 11.180, 5 and 11.180 pm, giving a mean of 8.090 and a
    // spread of 3.090. Radial magnitudes 5, 9.875, 5 and 9.875 average 7.438, and angles 0, 2.862,
    // 0 and 2.862 average 1.431. S = 7.5 * 7.5 / 100 = 0.5625.
    EXPECT_NE(general.find("\ndelta = 7.500 | CSM-type: S = 0.56250\n"
                           "convex hull: surface area = 0.000 Angstrom\u00b2 | volume = 0.000 Angstrom\u00b3\n"
                           "avg distance model vertices to model centroid: 1.10000 Angstrom | avg distance atoms to "
                           "model centroid: 1.05062 Angstrom\n"
                           "avg distance real-model vertex pairs: 8.090 pm | standard deviation thereof: 3.090 pm\n"
                           "avg radial difference: 7.438 pm | avg angular difference: 1.431 deg\n"),
              std::string::npos);

    // The map pairs vertex 1 with A2, 2 with A1, 3 with A4 and 4 with A3. Atom coordinates are
    // printed relative to the centroid, so C2 at y = 1 shows as 1.05. The radial difference is
    // vertex distance minus atom distance: 1.10 - 1.15 = -5 pm for A4. For A1 it is 1.10 - 1.00125
    // = 9.875 pm, and A1's 0.05 sideways offset gives atan(0.05) = 2.862 deg of phi.
    const std::string expected =
        "composition: C4\nnumber of vertices: 4\n"
        "centroid: (0.00000, -0.05000, 0.00000)\n"
        "\n"
        "atoms in central molecule:\n"
        "    A1: C1 | coordinates: (1.00000, 0.00000, 0.00000) | distance from centroid = 1.00125 Angstrom\n"
        "    A2: C2 | coordinates: (0.00000, 1.00000, 0.00000) | distance from centroid = 1.05000 Angstrom\n"
        "    A3: C3 | coordinates: (-1.00000, 0.00000, 0.00000) | distance from centroid = 1.00125 Angstrom\n"
        "    A4: C4 | coordinates: (0.00000, -1.20000, 0.00000) | distance from centroid = 1.15000 Angstrom" +
        SEPARATOR +
        "model: square[test] | point group: 4/mmm\n"
        "model axis: (0.00000, 0.00000, 1.00000) | model symmetry in this direction: 4\n"
        "\n"
        "model vertex 1 -- A2: C2\n"
        "    atom coordinates: (0.00000, 1.05000, 0.00000) | matching model vertex: (0.00000, 1.10000, 0.00000)\n"
        "    vertical component: (0.00000, 0.00000, 0.00000) | magnitude: 0.00000 Angstrom\n"
        "    horizontal component: (0.00000, 1.05000, 0.00000) | magnitude: 1.05000 Angstrom\n"
        "    vector from atom to model vertex: (0.00000, 0.05000, 0.00000) | magnitude: 5.000 pm\n"
        "    radial difference: 5.000 pm | angular difference: 0.000 deg | phi difference: 0.000 deg | theta "
        "difference: 0.000 deg\n"
        "model vertex 2 -- A1: C1\n"
        "    atom coordinates: (1.00000, 0.05000, 0.00000) | matching model vertex: (1.10000, 0.00000, 0.00000)\n"
        "    vertical component: (0.00000, 0.00000, 0.00000) | magnitude: 0.00000 Angstrom\n"
        "    horizontal component: (1.00000, 0.05000, 0.00000) | magnitude: 1.00125 Angstrom\n"
        "    vector from atom to model vertex: (0.10000, -0.05000, 0.00000) | magnitude: 11.180 pm\n"
        "    radial difference: 9.875 pm | angular difference: 2.862 deg | phi difference: 2.862 deg | theta "
        "difference: 0.000 deg\n"
        "model vertex 3 -- A4: C4\n"
        "    atom coordinates: (0.00000, -1.15000, 0.00000) | matching model vertex: (0.00000, -1.10000, 0.00000)\n"
        "    vertical component: (0.00000, 0.00000, 0.00000) | magnitude: 0.00000 Angstrom\n"
        "    horizontal component: (0.00000, -1.15000, 0.00000) | magnitude: 1.15000 Angstrom\n"
        "    vector from atom to model vertex: (0.00000, 0.05000, 0.00000) | magnitude: 5.000 pm\n"
        "    radial difference: -5.000 pm | angular difference: 0.000 deg | phi difference: 0.000 deg | theta "
        "difference: 0.000 deg\n"
        "model vertex 4 -- A3: C3\n"
        "    atom coordinates: (-1.00000, 0.05000, 0.00000) | matching model vertex: (-1.10000, 0.00000, 0.00000)\n"
        "    vertical component: (0.00000, 0.00000, 0.00000) | magnitude: 0.00000 Angstrom\n"
        "    horizontal component: (-1.00000, 0.05000, 0.00000) | magnitude: 1.00125 Angstrom\n"
        "    vector from atom to model vertex: (-0.10000, -0.05000, 0.00000) | magnitude: 11.180 pm\n"
        "    radial difference: 9.875 pm | angular difference: 2.862 deg | phi difference: 2.862 deg | theta "
        "difference: 0.000 deg";
    expect_same_lines(get_atom_specific_output_text(settings, molecule, {fit}), expected);
}

// Only Voronoi vertices are fitted, so the coordination number is 0. The central-atom distance
// average has no values and prints empty, as MeanAndSpread expects.
TEST(ArrangementReports, VoronoiPolyhedronReportsItsVerticesAndLeavesEmptyAveragesEmpty) {
    RunSettings settings;
    settings.fit_voronoi = true;
    settings.fit_central_atoms = false;
    settings.fit_ligands = false;
    const ArrangementReportData polyhedron = voronoi_polyhedron();
    FitReportData fit = square_fit(polyhedron);
    fit.central_atom_is_retrofitted = false;
    // Pointing real_vectors at the polyhedron's vecs_to_assign makes the pairs use the Voronoi
    // vertices. Without a retrofitted centre, four vertices are fitted.
    fit.real_vectors = polyhedron.vecs_to_assign;
    const std::string general = get_general_output_text(settings, polyhedron, {fit});
    EXPECT_TRUE(general.starts_with(
        "central atom: Fe1 | overall composition: Vor4\n"
        "coordination number: 0 | number of fitted_vertices: 4\n"
        "coordinates central atom: (0.00000, 0.00000, 0.00000)\n"
        "centroid: (0.00000, 0.00000, 0.00000)\n"
        "convex hull atoms: surface area = 0.000 Angstrom\u00b2 | volume = 0.000 Angstrom\u00b3\n"
        "avg distance ligands from central atom:  Angstrom | standard deviation thereof:  Angstrom\n"
        "avg distance ligands from centroid: 1.50000 Angstrom | standard deviation thereof: 0.00000 Angstrom\n"
        "voronoi polyhedron: surface area = 9.000 Angstrom\u00b2 | volume = 0.000 Angstrom\u00b3\n"
        "avg distance voronoi vertices from centroid: 1.50000 Angstrom | standard deviation thereof: 0.00000 "
        "Angstrom\n"
        "avg distance voronoi vertices from central atom: 1.50000 Angstrom | standard deviation thereof: 0.00000 "
        "Angstrom\n"));
    const std::string specific = get_atom_specific_output_text(settings, polyhedron, {fit});
    EXPECT_NE(specific.find("\n\nVoronoi vertices:\n"
                            "    Vor1 | coordinates: (0.15000, 0.00000, 0.00000) | distance from centroid = 1.50000 "
                            "Angstrom\n"),
              std::string::npos);
    EXPECT_NE(specific.find("\nmodel vertex 1 -- Vor1:\n"
                            "    Voronoi vertex coordinates: (0.15000, 0.00000, 0.00000) | matching model vertex: "
                            "(0.09900, 0.00000, 0.00000)\n"),
              std::string::npos);
    // The vector is 0.099 - 0.15 = -0.051, the model vertex at 0.099 against Vor1 at 0.15.
    EXPECT_NE(specific.find("    vector from Voronoi vertex to model vertex: (-0.05100, 0.00000, 0.00000)"),
              std::string::npos);
}
