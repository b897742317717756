/*
 * Checks compute_arrangement_geometry on octahedra, planar, linear and degenerate point sets, and
 * get_composition on element lists. Each geometry test builds the atom list and passes an optional
 * centre with a flag saying whether that centre is itself one of the fitted atoms. It then reads
 * counts, centroid vectors and the four generic deltas from the returned ArrangementGeometry. With
 * the flag set, the centre is element 0 of the list and the other atoms are the ones counted for
 * assignment.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/fitting/arrangement_geometry.hpp"
#include "core/fitting/composition.hpp"

namespace morphalyst {
namespace {

// Six vertices at distance r along +x, −x, +y, −y, +z, −z, in that order, moved by centre; index 0
// is therefore the x+ vertex.
std::vector<Vec3> octahedron(double r, const Vec3& centre) {
    std::vector<Vec3> v{{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}};
    for (Vec3& p : v) p = add_vec(p, centre);
    return v;
}

// The centre comes first, then the six ligands, so the centroid of all seven lands on the centre
// itself. The plain spherical deviation then averages over seven distances: the mean is 12/7, six
// deviations are 2 − 12/7 and one is 12/7; they are squared, summed, divided by 24, square-rooted
// and scaled by 100.
TEST(ArrangementGeometry, CentredOctahedronWithFittedCentre) {
    const Vec3 centre{1.0, 2.0, 3.0};
    std::vector<Vec3> fitted{centre};
    for (const Vec3& p : octahedron(2.0, centre)) fitted.push_back(p);
    const ArrangementGeometry g = compute_arrangement_geometry(fitted, centre, true);
    EXPECT_EQ(g.n_atoms_to_fit, 7);
    EXPECT_EQ(g.n_atoms_to_assign, 6);
    // Six ligands at distance 2 give 6 × 4 = 24; the centre sits on the centroid and adds nothing.
    EXPECT_DOUBLE_EQ(g.total_squared_distances_from_centroid, 24.0);
    EXPECT_NEAR(get_length(g.vec_from_centroid_to_central_atom), 0.0, 1e-12);
    // vecs_to_assign leaves out the centre, so entry 0 is the x+ ligand seen from the centroid.
    EXPECT_NEAR(g.vecs_to_assign[0][0], 2.0, 1e-12);
    // The ligands lie on a sphere about the centre and span all of space.
    EXPECT_NEAR(g.generic_deltas.delta_spherical_centered, 0.0, 1e-9);
    // A regular octahedron is far from both a plane and a line, so only lower bounds are checked.
    EXPECT_GT(g.generic_deltas.delta_planar, 30.0);
    EXPECT_GT(g.generic_deltas.delta_linear, 30.0);
    // The centre at the centroid counts in the plain spherical deviation.
    EXPECT_NEAR(g.generic_deltas.delta_spherical, 100.0 * std::sqrt((6 * (2.0 - 12.0 / 7) * (2.0 - 12.0 / 7) +
                                                                     (12.0 / 7) * (12.0 / 7)) / 24.0),
                1e-9);
}

// The centre is off by 0.3 on x while the ligands stay about the origin, so the seven-atom
// centroid lies at 0.3/7 on x.
TEST(ArrangementGeometry, OffCentreAtomShiftsLigandsToTheirOwnCentroid) {
    const Vec3 centre{0.3, 0.0, 0.0};
    std::vector<Vec3> fitted{centre};
    for (const Vec3& p : octahedron(2.0, ZERO_VEC)) fitted.push_back(p);
    const ArrangementGeometry g = compute_arrangement_geometry(fitted, centre, true);
    const Vec3 g_cart = g.fitted_centroid_cart;
    EXPECT_NEAR(g_cart[0], 0.3 / 7, 1e-12);
    EXPECT_NEAR(g.vec_from_centroid_to_central_atom[0], 0.3 - 0.3 / 7, 1e-12);
    // The correction spreads the centroid-to-centre offset evenly over the six ligands.
    EXPECT_NEAR(g.vec_to_correct_centering[0], (0.3 - 0.3 / 7) / 6, 1e-12);
    Vec3 sum = ZERO_VEC;
    for (const Vec3& v : g.vecs_to_assign_centered) sum = add_vec(sum, v);
    EXPECT_NEAR(get_length(sum), 0.0, 1e-12);
    // Once centred, the ligands sit about their own centroid, which is the origin here, so x+ is
    // back at exactly 2.
    EXPECT_NEAR(g.vecs_to_assign_centered[0][0], 2.0, 1e-12);
    // The centred deviation adds the plain distance of the centre from the centroid.
    double ligand_mean = 0.0;
    // The reference value is rebuilt by hand. It takes the mean ligand distance from the
    // seven-atom centroid, then a numerator that starts from the centre's unsquared offset and
    // adds each squared deviation.
    for (const Vec3& v : g.vecs_to_assign) ligand_mean += get_length(v) / 6;
    double numerator = 0.3 - 0.3 / 7;
    for (const Vec3& v : g.vecs_to_assign) numerator += std::pow(get_length(v) - ligand_mean, 2);
    EXPECT_NEAR(g.generic_deltas.delta_spherical_centered,
                100.0 * std::sqrt(numerator / g.total_squared_distances_from_centroid), 1e-9);
}

// Without the centre in the fitted list, the centroid is that of the ligands, (5, 5, 5). The
// centre is then 0.2 away on x and no shift of the ligands is needed.
TEST(ArrangementGeometry, CentreNotFittedKeepsAllVectors) {
    const std::vector<Vec3> ligands = octahedron(1.5, {5.0, 5.0, 5.0});
    const ArrangementGeometry g = compute_arrangement_geometry(ligands, Vec3{5.2, 5.0, 5.0}, false);
    EXPECT_EQ(g.n_atoms_to_assign, 6);
    EXPECT_NEAR(g.vec_from_centroid_to_central_atom[0], 0.2, 1e-12);
    EXPECT_EQ(g.vecs_to_assign_centered, g.vecs_to_assign);
    EXPECT_DOUBLE_EQ(g.generic_deltas.delta_spherical_centered, g.generic_deltas.delta_spherical);
}

// A square in z = 0 is exactly planar and exactly spherical about its centroid.
TEST(ArrangementGeometry, PlanarAndLinearSetsAndDegenerateOnes) {
    const ArrangementGeometry square = compute_arrangement_geometry(
        std::vector<Vec3>{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, std::nullopt, false);
    EXPECT_NEAR(square.generic_deltas.delta_planar, 0.0, 1e-9);
    EXPECT_NEAR(square.generic_deltas.delta_spherical, 0.0, 1e-9);
    // Eigenvector 0 comes out as the square's normal, ±z.
    EXPECT_NEAR(std::fabs(square.eigenvectors[0][2]), 1.0, 1e-12);

    const ArrangementGeometry line =
        compute_arrangement_geometry(std::vector<Vec3>{{0, 0, -1}, {0, 0, 0}, {0, 0, 1}}, std::nullopt, false);
    EXPECT_NEAR(line.generic_deltas.delta_linear, 0.0, 1e-9);
    // The middle atom sits on the centroid, and its unit vector is the zero vector rather than a
    // division by a zero length.
    EXPECT_EQ(line.unit_vecs_to_fit[1], ZERO_VEC);

    // Nothing to measure against: one atom, coinciding atoms, a centre without ligands.
    for (const ArrangementGeometry& g :
         {compute_arrangement_geometry(std::vector<Vec3>{{1, 2, 3}}, std::nullopt, false),
          compute_arrangement_geometry(std::vector<Vec3>{{1, 2, 3}, {1, 2, 3}}, std::nullopt, false),
          compute_arrangement_geometry(std::vector<Vec3>{{1, 2, 3}}, Vec3{1, 2, 3}, true),
          compute_arrangement_geometry(std::vector<Vec3>{}, std::nullopt, false)}) {
        // Exact zeros are required, not near-zeros, for every degenerate input, the empty list
        // included.
        EXPECT_EQ(g.generic_deltas.delta_linear, 0.0);
        EXPECT_EQ(g.generic_deltas.delta_planar, 0.0);
        EXPECT_EQ(g.generic_deltas.delta_spherical, 0.0);
        EXPECT_EQ(g.generic_deltas.delta_spherical_centered, 0.0);
    }
}

// A count is written only when it is above one. Symbols are ordered as text, so Cl comes before H,
// and a slash inside a label becomes a comma.
TEST(Composition, CountsSortedAsText) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"Fe", "O", "O", "O", "O", "O", "O"}, "FeO6"},
        {{"C", "H", "H", "Cl"}, "CClH2"},
        {{"O", "O", "Na"}, "NaO2"},
        {{"Mn/Fe", "O"}, "Mn,FeO"},
        {{}, ""},
    };
    for (const auto& [elements, expected] : cases) EXPECT_EQ(get_composition(elements), expected);
}

}  // namespace
}  // namespace morphalyst
