/*
 * Tests the path functions against hand-computed angles. The angle of a measure S is
 * asin(sqrt(S)/10), clamped to [0, π/2]. Deviation is the percentage by which θA + θB exceeds θAB.
 * The interconversion coordinate is 100·θA/θAB, given only when the deviation is within a
 * threshold. Sampled path points and the ShapeMap split into points and gaps are checked against
 * these rules, as is the matching of fit names to a model.
 */
#include "core/shape_map/shape_path.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/shape_map/shape_map.hpp"

namespace morphalyst {
namespace {

// This is the octahedron–trigonal prism measure to three decimals, about the 16.74 that the
// ideal-measure test computes.
constexpr double S_OC_TPR = 16.737;  // octahedron against trigonal prism

TEST(ShapePath, AnglesFromShapeMeasures) {
    struct Case {
        double s;
        double theta;
    };
    // sqrt(S)/10 = 0, 1/2, sqrt(2)/2, 1; values beyond [0, 100] from rounding stay at the ends.
    const Case cases[] = {{0.0, 0.0}, {25.0, std::numbers::pi / 6}, {50.0, std::numbers::pi / 4},
                          {100.0, std::numbers::pi / 2}, {100.0000001, std::numbers::pi / 2}, {-1e-12, 0.0}};
    for (const Case& c : cases) EXPECT_NEAR(get_shape_angle(c.s), c.theta, 1e-12) << c.s;
    // NaN passes through rather than being clamped.
    EXPECT_TRUE(std::isnan(get_shape_angle(std::nan(""))));
}

TEST(ShapePath, DeviationAndCoordinateByHand) {
    // S_A = 25 (30 degrees), S_B = 25 (30 degrees), S_AB = 75 (60 degrees): on the path, halfway.
    EXPECT_NEAR(get_path_deviation(25.0, 25.0, 75.0), 0.0, 1e-9);
    // Worked example: 30° / 60° = 0.5, which gives a coordinate of 50.
    EXPECT_NEAR(*get_interconversion_coordinate(25.0, 25.0, 75.0), 50.0, 1e-9);
    // S_A = S_B = 50 (45 degrees each) against 60 degrees: 90/60 - 1 = 50 % off the path, no coordinate.
    EXPECT_NEAR(get_path_deviation(50.0, 50.0, 75.0), 50.0, 1e-9);
    // The default threshold rejects a 50 % deviation, so no coordinate is returned.
    EXPECT_FALSE(get_interconversion_coordinate(50.0, 50.0, 75.0));
    // The threshold is a setting: 50 % is within a threshold of 60 %, and 45/60 of the way.
    EXPECT_NEAR(*get_interconversion_coordinate(50.0, 50.0, 75.0, 60.0), 75.0, 1e-9);
    // The ends of the path: A itself and B itself.
    EXPECT_NEAR(get_path_deviation(0.0, S_OC_TPR, S_OC_TPR), 0.0, 1e-12);
    EXPECT_NEAR(*get_interconversion_coordinate(0.0, S_OC_TPR, S_OC_TPR), 0.0, 1e-12);
    // At B itself, θA equals θAB, so 100·θA/θAB gives 100.
    EXPECT_NEAR(*get_interconversion_coordinate(S_OC_TPR, 0.0, S_OC_TPR), 100.0, 1e-9);
    // A and B alike: no path, no coordinate.
    EXPECT_TRUE(std::isnan(get_path_deviation(1.0, 1.0, 0.0)));
    EXPECT_FALSE(get_interconversion_coordinate(0.0, 0.0, 0.0));
}

TEST(ShapePath, CurvePointsLieOnThePathInOrder) {
    // With 21 samples, the path runs from A (s_a 0, s_b S_AB) to B (s_a S_AB, s_b 0).
    const auto path = get_minimal_distortion_path(S_OC_TPR, 21);
    ASSERT_EQ(path.size(), 21u);
    EXPECT_NEAR(path.front().s_a, 0.0, 1e-12);
    EXPECT_NEAR(path.front().s_b, S_OC_TPR, 1e-9);
    EXPECT_NEAR(path.back().s_a, S_OC_TPR, 1e-9);
    EXPECT_NEAR(path.back().s_b, 0.0, 1e-12);
    double previous = -1.0;
    for (const ShapePathPoint& point : path) {
        EXPECT_NEAR(get_path_deviation(point.s_a, point.s_b, S_OC_TPR), 0.0, 1e-9);
        const double coordinate = *get_interconversion_coordinate(point.s_a, point.s_b, S_OC_TPR);
        EXPECT_GT(coordinate, previous);
        EXPECT_GE(coordinate, 0.0);
        // A small tolerance above 100 allows for rounding at the B end.
        EXPECT_LE(coordinate, 100.0 + 1e-9);
        previous = coordinate;
    }
    // Asking for 0 points still yields the two ends.
    EXPECT_EQ(get_minimal_distortion_path(S_OC_TPR, 0).size(), 2u);
}

TEST(ShapeMap, PointsAndGaps) {
    ShapeMap map;
    map.model_a = "octahedron[platonic]";
    map.model_b = "trigonal_prism[uniform]";
    map.s_ab = S_OC_TPR;
    // The last argument is the source index, which is kept on gaps. Fe1 lies at A itself, so its
    // coordinate is 0.
    map.add("a.cif", "Fe1", 0.0, S_OC_TPR, 0);
    // Both measures are present, so Fe2 still becomes a point, with its deviation but no
    // coordinate.
    map.add("a.cif", "Fe2", 40.0, 40.0, 1);  // far off the path
    // A missing measure turns the entry into a gap rather than a point, recording which measures
    // are absent.
    map.add("b.cif", "Co1", std::nullopt, 3.0, 2);
    map.add("b.cif", "Co2", std::nullopt, std::nullopt, 3);
    ASSERT_EQ(map.points.size(), 2u);
    EXPECT_EQ(map.points[0].identifier, "Fe1");
    EXPECT_NEAR(*map.points[0].coordinate, 0.0, 1e-12);
    EXPECT_GT(map.points[1].deviation, 10.0);
    EXPECT_FALSE(map.points[1].coordinate);
    ASSERT_EQ(map.gaps.size(), 2u);
    EXPECT_TRUE(map.gaps[0].lacks_a);
    EXPECT_FALSE(map.gaps[0].lacks_b);
    EXPECT_EQ(map.gaps[0].source, 2u);
    EXPECT_TRUE(map.gaps[1].lacks_a && map.gaps[1].lacks_b);
}

TEST(ShapeMap, FitNamesOfAModel) {
    struct Case {
        const char* fit;
        const char* model;
        bool matches;
    };
    // As the cases show, a fit name matches when it equals the model name or adds one more bracket
    // to it. A differing bracket, whether the last one or a variant, does not match.
    const Case cases[] = {{"octahedron[platonic]", "octahedron[platonic]", true},
                          {"helix[x][dextro]", "helix[x]", true},
                          {"helix[x][racemic]", "helix[x]", true},
                          {"helix[x][laevo]", "helix[x][dextro]", false},
                          {"helix[x][dextro]", "helix[x][dextro]", true},
                          {"octahedron[platonic]", "octahedron[rigid]", false}};
    for (const Case& c : cases) EXPECT_EQ(is_fit_of_model(c.fit, c.model), c.matches) << c.fit << " " << c.model;
}

}  // namespace
}  // namespace morphalyst
