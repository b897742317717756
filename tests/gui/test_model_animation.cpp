// Models in motion, checked step by step from the animation's own state.

#include "gui/viewer/model_animation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/base/text_forms.hpp"
#include "viewer_fixtures.hpp"

namespace morphalyst::gui {
namespace {

using testing::builtin_precursor;

// Largest distance between points paired by index over the length of a; b must be at least as
// long. An empty a gives 0.0.
double largest_deviation(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, get_distance(a[i], b[i]));
    return largest;
}

TEST(ModelAnimation, RigidModelStandsStillUntilItsScaleIsStarted) {
    ModelAnimation animation(builtin_precursor("cube[platonic]"), false);
    // The cube has a single movement entry, its scale, and it does not move until started.
    ASSERT_EQ(animation.dict_param_movements().size(), 1u);
    EXPECT_FALSE(animation.has_moving_parameters());
    const auto first = animation.points();
    EXPECT_EQ(first, animation.precursor().get_flat_prototype());
    // Twenty steps with nothing moving leave every point exactly where it was.
    for (int i = 0; i < 20; ++i) animation.step();
    EXPECT_EQ(animation.points(), first);

    animation.toggle_param("sc1");
    EXPECT_TRUE(animation.has_moving_parameters());
    animation.step();
    // sc1 swings by 0.2 sin(0.06) and scales the whole cube.
    const double factor = 1.0 + 0.2 * std::sin(0.1 * 0.6);
    // Every vertex is scaled by the same factor, so comparing the length of the first vertex is
    // enough.
    EXPECT_NEAR(get_length(animation.points()[0]), factor * get_length(first[0]), 1e-12);
}

TEST(ModelAnimation, BundleAtRestIsItsPrototype) {
    // Its swing over a period is checked on the display (DisplayWidgets).
    const ModelAnimation animation(builtin_precursor("cuboctahedron[-43m]"), false);
    // The rest points equal the flat prototype within 1e-12, while the current points differ
    // because construction already took one step.
    EXPECT_LT(largest_deviation(animation.get_rest_points(), animation.precursor().get_flat_prototype()), 1e-12);
    EXPECT_NE(animation.points(), animation.get_rest_points());  // the first step has moved it
}

TEST(ModelAnimation, DisplayRangesNeverCarryABundleBeyondItsDomain) {
    struct Case {
        const char* model;
        double lower;
        double upper;
    };
    // The display's range where it fits the model's own domain, else the domain itself.
    const Case cases[] = {
        {"ethene_unit[dynamic]", 0.6, 1.4},
        {"monocapped_trigonal_prism[dynamic]", 0.5, 1.0},
        {"porphyrin_skeleton[dynamic]", 2.1, 2.45},
        {"berry_pseudorotation[dynamic]", 0.0, 1.0},
        {"cuboctahedron[-43m]", -1.0, 1.0},
    };
    for (const Case& c : cases) {
        ModelAnimation animation(builtin_precursor(c.model), false);
        // get_bundle_range gives the lower and upper bound for v1, checked against each case's
        // expected pair.
        const auto [lower, upper] = animation.get_bundle_range("v1");
        EXPECT_DOUBLE_EQ(lower, c.lower) << c.model;
        EXPECT_DOUBLE_EQ(upper, c.upper) << c.model;
        // Over 250 frames, v1 must stay within the range and every point must stay finite.
        for (int frame = 0; frame < 250; ++frame) {
            animation.step();
            const double v1 = animation.dict_parameter_values().at("v1");
            ASSERT_TRUE(v1 >= lower && v1 <= upper) << c.model << " frame " << frame << ": " << v1;
            for (const Vec3& p : animation.points()) ASSERT_TRUE(std::isfinite(get_length(p))) << c.model;
        }
    }
}

TEST(ModelAnimation, FrozenParameterResumesWhereItStopped) {
    ModelAnimation animation(builtin_precursor("trigonal_prism[-6m2]"), false);
    for (int i = 0; i < 10; ++i) animation.step();
    const double phase = animation.dict_param_movements().at("h1").phase;
    // Construction takes one step and the loop ten more, so 11 steps of 0.6 each give 6.6.
    EXPECT_DOUBLE_EQ(phase, 0.6 * 11);
    // The first toggle freezes h1: its value holds over seven steps while w1 keeps moving. After
    // the second toggle one step adds exactly 0.6 to the phase it had when frozen, so the phase
    // did not advance while frozen.
    animation.toggle_param("h1");
    const double frozen = animation.dict_parameter_values().at("h1");
    const double moving = animation.dict_parameter_values().at("w1");
    for (int i = 0; i < 7; ++i) animation.step();
    EXPECT_EQ(animation.dict_parameter_values().at("h1"), frozen);
    EXPECT_NE(animation.dict_parameter_values().at("w1"), moving);
    animation.toggle_param("h1");
    animation.step();
    EXPECT_DOUBLE_EQ(animation.dict_param_movements().at("h1").phase, phase + 0.6);
}

TEST(ModelAnimation, FamilyModelsGetDisplayProportions) {
    ModelAnimation animation(builtin_precursor("trigonal_prism[-6m2]"), false);
    const auto& factors = animation.dict_corr_factors();
    // Worked values: h1 is 0.4 + 0.3 = 0.7, and w1 is sqrt(1.05) times sqrt(0.56), about 0.767.
    EXPECT_DOUBLE_EQ(factors.at("h1"), 0.4 + 0.15 * 2);  // two belts, one height
    EXPECT_DOUBLE_EQ(factors.at("w1"), std::sqrt(0.6 + 0.15 * 3) * std::sqrt(1.2 - 0.8 * 0.8));
    // At rest the prism is drawn with those proportions.
    const auto rest = animation.get_rest_points();
    const auto prototype = animation.precursor().get_flat_prototype();
    // At rest the height of the first point scales by the h1 factor, and its distance from the z
    // axis by the w1 factor.
    EXPECT_NEAR(rest[0][2], prototype[0][2] * factors.at("h1"), 1e-12);
    EXPECT_NEAR(std::hypot(rest[0][0], rest[0][1]), std::hypot(prototype[0][0], prototype[0][1]) * factors.at("w1"), 1e-12);
}

TEST(ModelAnimation, StarredHeightKeepsTheModelCentred) {
    ModelAnimation animation(builtin_precursor("isosceles_triangle[mm2]"), false);
    // Over 40 frames the z coordinates of all points sum to zero within 1e-12.
    for (int frame = 0; frame < 40; ++frame) {
        animation.step();
        double sum = 0.0;
        for (const Vec3& p : animation.points()) sum += p[2];
        EXPECT_NEAR(sum, 0.0, 1e-12) << frame;
    }
}

TEST(ModelAnimation, ChiralVersionsShowTheirOwnHand) {
    const ModelPrecursor base = builtin_precursor("snub_cube[archimedean]");
    ASSERT_EQ(base.degenerate_versions.size(), 2u);
    ModelAnimation dextro(base.degenerate_versions[0], false);
    ModelAnimation laevo(base.degenerate_versions[1], false);
    // Each chiral version starts from its own prototype, and the two differ by more than 0.1 at
    // some point.
    EXPECT_EQ(dextro.points(), base.degenerate_versions[0].get_flat_prototype());
    EXPECT_EQ(laevo.points(), base.degenerate_versions[1].get_flat_prototype());
    EXPECT_GT(largest_deviation(dextro.points(), laevo.points()), 0.1);
}

TEST(ModelAnimation, CentralPointComesFirstAndIsLabelledZ) {
    // true asks for the central point: the octahedron gives the centre plus six vertices, so 7
    // points.
    ModelAnimation animation(builtin_precursor("octahedron[platonic]"), true);
    ASSERT_TRUE(animation.has_central_point());
    EXPECT_EQ(animation.points().size(), 7u);
    EXPECT_EQ(animation.points()[0], ZERO_VEC);
    const auto labels = get_model_labels(animation.precursor().dict_info, true, animation.points());
    EXPECT_EQ(labels, (std::vector<std::string>{"Z", "L1", "L2", "L3", "L4", "L5", "L6"}));

    // "Z" goes to the point nearest the centre, the first of equally near ones.
    InfoRecord info;
    // (0,0.2,0) and (0.2,0,0) are equally near the origin, so the first of them, at index 1, gets
    // Z and the rest are L1 to L3 in order. Without the central flag all four are L, and
    // mol_exclusive gives A labels even with the flag set.
    const std::vector<Vec3> points{{1, 0, 0}, {0, 0.2, 0}, {0.2, 0, 0}, {0, 0, 2}};
    EXPECT_EQ(get_model_labels(info, true, points), (std::vector<std::string>{"L1", "Z", "L2", "L3"}));
    EXPECT_EQ(get_model_labels(info, false, points), (std::vector<std::string>{"L1", "L2", "L3", "L4"}));
    info.mol_exclusive = true;
    EXPECT_EQ(get_model_labels(info, true, points), (std::vector<std::string>{"A1", "A2", "A3", "A4"}));
}

TEST(ModelAnimation, ModelScenesEdgesAndScale) {
    const ModelAnimation octahedron(builtin_precursor("octahedron[platonic]"), true);
    const DisplayScene scene = build_model_scene(octahedron, false);
    // The scale maps the first vertex, at index 1 after the centre, to length 0.3. Its coordinates
    // text is the vertex rounded to 4 places.
    EXPECT_EQ(scene.model_edges.size(), 12u);  // the hull: the centre is inside
    EXPECT_DOUBLE_EQ(scene.base_scale_factor, 0.3 / get_length(octahedron.points()[1]));
    EXPECT_EQ(scene.model_points[1].coordinates, rounded_vec_string(octahedron.points()[1], 4));

    // A twisting model keeps the edges of its faces, however far its first frame is deflected.
    const ModelAnimation cuboctahedron(builtin_precursor("cuboctahedron[-43m]"), false);
    // 24 edges, the edge count of a cuboctahedron.
    EXPECT_EQ(build_model_scene(cuboctahedron, false).model_edges.size(), 24u);

    // With numbering on, the centre gets no label and the vertex at index 6 is labelled "6".
    const DisplayScene numbered = build_model_scene(octahedron, true);
    EXPECT_EQ(numbered.model_points[0].label, "");
    EXPECT_EQ(numbered.model_points[6].label, "6");

    // Molecules join neighbours by the edge rule on their prototype.
    const ModelAnimation ethene(builtin_precursor("ethene_unit[dynamic]"), true);
    EXPECT_FALSE(ethene.has_central_point());
    const DisplayScene molecule = build_model_scene(ethene, false);
    // A molecule has no central point, and its points are labelled from A1.
    EXPECT_EQ(molecule.model_points[0].label, "A1");
    EXPECT_EQ(molecule.model_edges.size(), 4u);  // C-H; the longer C=C lies beyond 1.1 times the shortest distance
}

}  // namespace
}  // namespace morphalyst::gui
