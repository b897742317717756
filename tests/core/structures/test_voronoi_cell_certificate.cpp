#include "core/structures/voronoi_cell_certificate.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace morphalyst;

// The cubic cell of an atom at the centre of a cell of edge 4 Å: its corners lie √12 Å from
// the atom, and the one at the cell's corner needs that much room beyond each face.
TEST(VoronoiCellCertificate, PaddingTheHomeCellMustHave) {
    const Mat3 cube{Vec3{4, 0, 0}, Vec3{0, 4, 0}, Vec3{0, 0, 4}};
    const Vec3 atom{2, 2, 2};
    std::vector<Vec3> corners;
    for (const double x : {0.0, 4.0}) {
        for (const double y : {0.0, 4.0}) {
            for (const double z : {0.0, 4.0}) corners.push_back({x, y, z});
        }
    }
    const double reach = std::sqrt(12.0);
    EXPECT_NEAR(get_missing_padding(make_padded_cell(cube, 0.0), atom, corners), reach, 1e-12);
    EXPECT_NEAR(get_missing_padding(make_padded_cell(cube, 5.5), atom, corners), reach - 5.5, 1e-12);
    EXPECT_LE(get_missing_padding(make_padded_cell(cube, 5.5), atom, {}), 0.0);
    // A slanted cell: the normals, not the axes, measure the distance to its faces.
    const Mat3 slanted{Vec3{4, 2, 0}, Vec3{0, 4, 0}, Vec3{0, 0, 4}};  // b = (2, 4, 0)
    const PaddedCell cell = make_padded_cell(slanted, 0.0);
    EXPECT_NEAR(cell.heights[0], 4.0 * 4.0 / std::sqrt(20.0), 1e-12);
    EXPECT_NEAR(cell.heights[1], 4.0, 1e-12);
}

TEST(VoronoiCellCertificate, BallsAroundKnownCentres) {
    const Vec3 atom{0, 0, 0};
    const std::vector<Vec3> vertices{{1, 0, 0}, {0, -1, 0}};
    EXPECT_TRUE(is_certified_by_balls(atom, vertices, {atom}, 2.0));
    EXPECT_FALSE(is_certified_by_balls(atom, vertices, {atom}, 1.9));
    // A second centre near the far vertex vouches for it.
    EXPECT_TRUE(is_certified_by_balls(atom, vertices, {{1.5, 0, 0}, {0, -1.5, 0}}, 1.6));
    EXPECT_FALSE(is_certified_by_balls(atom, vertices, {}, 100.0));
}
