/*
 * Checks the Mini-CIF texts written for one fit. Both variants declare a cell, P1 symmetry and an
 * atom type loop, then list sites in a fixed order: Z at the centroid, the fitted atoms unless
 * molecules are made, a copy of each paired atom labelled name_Lk or name_Ak, and the model
 * vertices Lk or Ak. The Cartesian variant uses its own 20 Angstrom cube with the centroid at its
 * centre and the model axis turned onto c. The fractional variant keeps the arrangement's cell and
 * positions.
 */
#include "core/output/minicif.hpp"

#include <gtest/gtest.h>

#include "core/structures/vector_ops.hpp"
#include "report_fixtures.hpp"

using namespace morphalyst;
using namespace morphalyst::testing;

namespace {

// The only symmetry operation is the identity, so each listed site stands for itself.
const std::string SYMMETRY_LINES =
    "_symmetry_Int_Tables_number 1\nloop_\n_symmetry_equiv_pos_site_id\n_symmetry_equiv_pos_as_xyz\n1 'x, y, z'\n";
const std::string ATOM_SITE_HEADER =
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";

}  // namespace

// Sites are offsets from the centroid in Angstrom, divided by the 20 Angstrom edge, plus 0.5. O1
// is (1, 0, -0.02) Angstrom from the centroid, giving 0.55 0.5 0.499. Vertex L1 at 0.99 Angstrom
// gives 0.5495.
TEST(MiniCif, CartesianVariantOfARetrofittedCentreListsEveryFittedAtomAndThePairs) {
    const RunSettings settings;
    const ArrangementReportData arrangement = square_environment();
    EXPECT_EQ(get_minicif_cart_text(settings, arrangement, square_fit(arrangement)),
              "\ndata_minimal\n\nloop_\n_cell_length_a 20.0\n_cell_length_b 20.0\n_cell_length_c 20.0\n"
              "_cell_angle_alpha 90.0\n_cell_angle_beta 90.0\n_cell_angle_gamma 90.0\n" +
                  SYMMETRY_LINES + "loop_\n_atom_type_symbol\nFe\nO\nZ\nL\n" + ATOM_SITE_HEADER +
                  "Z Z 0.5 0.5 0.5\n"
                  "Fe1 Fe 0.5 0.5 0.504\n"
                  "O1 O 0.55 0.5 0.499\nO2 O 0.5 0.55 0.499\nO3 O 0.45 0.5 0.499\nO4 O 0.5 0.45 0.499\n"
                  "O1_L1 O 0.55 0.5 0.499\nO2_L2 O 0.5 0.55 0.499\nO3_L3 O 0.45 0.5 0.499\nO4_L4 O 0.5 0.45 0.499\n"
                  "L1 L 0.5495 0.5 0.5\nL2 L 0.5 0.5495 0.5\nL3 L 0.4505 0.5 0.5\nL4 L 0.5 0.4505 0.5");
}

// The fixture's own fractional values come through unchanged, with Z at the centroid (0, 0,
// 0.002).
TEST(MiniCif, FractionalVariantKeepsTheCellAndTheTruePlace) {
    const RunSettings settings;
    const ArrangementReportData arrangement = square_environment();
    EXPECT_EQ(get_minicif_fract_text(settings, arrangement, square_fit(arrangement)),
              "\ndata_minimal\nloop_\n_cell_length_a 10.0\n_cell_length_b 10.0\n_cell_length_c 10.0\n"
              "_cell_angle_alpha 90.0\n_cell_angle_beta 90.0\n_cell_angle_gamma 90.0\n" +
                  SYMMETRY_LINES + "loop_\n_atom_type_symbol\nFe\nO\nZ\nL\n" + ATOM_SITE_HEADER +
                  "Z Z 0.0 0.0 0.002\n"
                  "Fe1 Fe 0.0 0.0 0.01\n"
                  "O1 O 0.1 0.0 0.0\nO2 O 0.0 0.1 0.0\nO3 O -0.1 0.0 0.0\nO4 O 0.0 -0.1 0.0\n"
                  "O1_L1 O 0.1 0.0 0.0\nO2_L2 O 0.0 0.1 0.0\nO3_L3 O -0.1 0.0 0.0\nO4_L4 O 0.0 -0.1 0.0\n"
                  "L1 L 0.099 0.0 0.002\nL2 L 0.0 0.099 0.002\nL3 L -0.099 0.0 0.002\nL4 L 0.0 -0.099 0.002");
}

// A point 5 Angstrom along the axis lands at 0.5 + 5 / 20 = 0.75 on c.
TEST(MiniCif, TheModelAxisPointsAlongC) {
    EXPECT_EQ(minicart_vec_string(apply_matrix({0.0, 0.0, 5.0}, get_turn_to_c(Z_AXIS))), "0.5 0.5 0.75");
    // An axis along x is turned onto c.
    EXPECT_EQ(minicart_vec_string(apply_matrix({5.0, 0.0, 0.0}, get_turn_to_c(X_AXIS))), "0.5 0.5 0.75");
    // An axis along -z stays -z, everything turned by a half turn about it.
    const Mat3 half_turn = get_turn_to_c({0.0, 0.0, -1.0});
    EXPECT_EQ(minicart_vec_string(apply_matrix({0.0, 0.0, 5.0}, half_turn)), "0.5 0.5 0.75");
    // The half turn about z sends x = 2 to -2, and 0.5 - 2 / 20 = 0.4.
    EXPECT_EQ(minicart_vec_string(apply_matrix({2.0, 0.0, 0.0}, half_turn)), "0.4 0.5 0.5");
    // Fractional values are rounded to eight decimals, so 1e-9 prints as 0.0.
    EXPECT_EQ(minifract_vec_string({0.123456789, -0.5, 1e-9}), "0.12345679 -0.5 0.0");
}

TEST(MiniCif, VoronoiVerticesAndMoleculesUseTheirOwnLabels) {
    RunSettings settings;
    settings.fit_voronoi = true;
    const ArrangementReportData arrangement = square_environment();
    FitReportData fit = square_fit(arrangement);
    const std::string voronoi = get_minicif_cart_text(settings, arrangement, fit);
    // Voronoi fitting adds the type Vor after L and lists the Voronoi vertices as Vor sites.
    EXPECT_NE(voronoi.find("\nFe\nO\nZ\nL\nVor\n"), std::string::npos);
    EXPECT_NE(voronoi.find("\nVor1 Vor 0.55 0.5 0.499\nVor2 Vor "), std::string::npos);

    settings.fit_voronoi = false;
    settings.create_molecules = true;  // with fitted central atoms: no separate list of fitted atoms
    fit.central_atom_is_retrofitted = false;
    fit.map_indices = {4, 3, 2, 1};
    // Map indices choose which atom name each copy carries, and molecule mode labels pairs and
    // vertices with A instead of L.
    const std::string molecule = get_minicif_cart_text(settings, arrangement, fit);
    EXPECT_NE(molecule.find("Z Z 0.5 0.5 0.5\nO4_A1 O 0.55 0.5 0.499\nO3_A2 O "), std::string::npos);
    EXPECT_NE(molecule.find("\nA4 A 0.5 0.4505 0.5"), std::string::npos);
}
