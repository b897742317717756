/*
 * Tests the ideal shape measure between pairs of built-in models. The octahedron–trigonal prism
 * measure is the same in both argument orders, and it matches the S of fitting one prototype with
 * the other model. Pairs with different vertex counts, an unknown model name, or the same model
 * twice throw ShapePairError. Shapes interpolated linearly between the two fitted ends stay on the
 * minimal distortion path.
 */
#include "core/shape_map/ideal_shape_measure.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/shape_map/shape_path.hpp"

namespace morphalyst {
namespace {

// These are the full model names, base name plus bracketed variant, as the model tables key them.
const char* const OC = "octahedron[platonic]";
const char* const TPR = "trigonal_prism[uniform]";

TEST(IdealShapeMeasure, OctahedronAgainstTrigonalPrism) {
    IdealShapeMeasures measures(builtin_model_tables());
    // delta about 40.91, S about 16.74, either way round.
    EXPECT_NEAR(measures.get(OC, TPR), 16.74, 0.01);
    EXPECT_EQ(measures.get(TPR, OC), measures.get(OC, TPR));
    // Fitting the prism prototype with the octahedron model gives the same S as the symmetric
    // lookup.
    EXPECT_NEAR(fit_prototype_with_model(builtin_model_tables(), TPR, OC).s, 16.74, 0.01);
}

TEST(IdealShapeMeasure, PairsThatCannotBeCompared) {
    struct Case {
        const char* a;
        const char* b;
        const char* message_part;
    };
    const Case cases[] = {{OC, "tetrahedron[platonic]", "differ in vertex count"},
                          {OC, "octahedron[nonsense]", "Unknown model 'octahedron[nonsense]'"},
                          {OC, OC, "two different models"}};
    IdealShapeMeasures measures(builtin_model_tables());
    for (const Case& c : cases) {
        try {
            measures.get(c.a, c.b);
            // This line is reached only when get returns instead of throwing. Each case must
            // throw, and the message must contain the expected fragment.
            ADD_FAILURE() << c.a << " " << c.b;
        } catch (const ShapePairError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
        }
    }
}

// Points between the octahedron and the best-aligned trigonal prism lie on the minimal
// distortion path, further along it the nearer they are to the prism.
TEST(IdealShapeMeasure, InterpolatedShapesLieOnThePath) {
    const ModelTables& tables = builtin_model_tables();
    // Lambda 0 uses ends.model_vertices and lambda 1 uses ends.points. Because the coordinate ends
    // near 100, lambda 1 is the prism end.
    const PrototypeFit ends = fit_prototype_with_model(tables, OC, TPR);
    ASSERT_EQ(ends.model_vertices.size(), 6u);
    const double s_ab = IdealShapeMeasures(tables).get(OC, TPR);
    double previous = -1.0;
    for (const double lambda : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        std::vector<Vec3> points;
        for (std::size_t i = 0; i < 6; ++i) {
            Vec3 p{};
            // Each vertex is moved component by component along the straight line between its two
            // ends, keeping the vertex pairing the fit produced.
            for (int k = 0; k < 3; ++k) p[k] = (1 - lambda) * ends.model_vertices[i][k] + lambda * ends.points[i][k];
            points.push_back(p);
        }
        const double s_a = fit_points_with_model(tables, OC, points).s;
        const double s_b = fit_points_with_model(tables, TPR, points).s;
        // Straight-line vertex interpolation only approximately follows the path, so up to 0.5 %
        // deviation is allowed.
        EXPECT_NEAR(get_path_deviation(s_a, s_b, s_ab), 0.0, 0.5) << lambda;
        const auto coordinate = get_interconversion_coordinate(s_a, s_b, s_ab);
        ASSERT_TRUE(coordinate);
        // The coordinate must rise strictly with lambda. previous starts at -1 so that a
        // coordinate of 0 at lambda 0 passes.
        EXPECT_GT(*coordinate, previous);
        previous = *coordinate;
    }
    EXPECT_NEAR(previous, 100.0, 0.5);
}

}  // namespace
}  // namespace morphalyst
