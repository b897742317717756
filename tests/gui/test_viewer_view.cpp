// Gestures, projection, arrows and boxes of the viewer, without a window.

#include "gui/viewer/viewer_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "core/structures/rotation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst::gui {
namespace {

// The shorter side is 600, which sets the projection scale. The width plus height, 1400, is the
// divisor used by the z and phi gestures.
constexpr CanvasSize CANVAS{800.0, 600.0};

// A delta of 120 is one notch and multiplies the zoom by 1.1. A delta of -240 divides by 1.1² =
// 1.21, and the scale factor is always the base times the zoom.
TEST(ViewerView, WheelNotchesZoomByTenPercentEach) {
    ViewState view;
    set_base_scale_factor(view, 0.2);
    zoom(view, 120);
    EXPECT_DOUBLE_EQ(view.zoom_factor, 1.1);
    EXPECT_DOUBLE_EQ(view.scale_factor, 0.2 * 1.1);
    zoom(view, -240);
    EXPECT_NEAR(view.zoom_factor, 1.1 / 1.21, 1e-15);
    EXPECT_NEAR(view.scale_factor, 0.2 * 1.1 / 1.21, 1e-15);
}

// The pointer moves 80 and 30 pixels, giving fractions of 0.1 and 0.05 of the canvas. With a zoom
// of 2 the turn is halved, and a nonzero gamma mixes both fractions into each of the angles alpha
// and beta.
TEST(ViewerView, DragsTurnByTheGestureFormulas) {
    ViewState view;
    view.zoom_factor = 2.0;
    view.rotation_values[2] = 0.3;  // gamma mixes the two screen directions
    view.drag_start = {100, 100};
    rotate_xy(view, {180, 130}, CANVAS);
    const double dx = 80.0 / 800, dy = 30.0 / 600;
    EXPECT_DOUBLE_EQ(view.rotation_values[1], 3 * (std::cos(0.3) * dx + std::sin(0.3) * dy) / 2);
    EXPECT_DOUBLE_EQ(view.rotation_values[0], -3 * (std::cos(0.3) * dy + std::sin(0.3) * dx) / 2);
    // The drag start moves to the pointer, so the next gesture measures only its own step.
    EXPECT_EQ(view.drag_start, (Vec2{180, 130}));
    EXPECT_TRUE(view.rotation_has_changed);

    // The z turn uses the change in x + y: here 200+140 = 340 against 180+130 = 310, giving
    // 6·30/1400 halved by the zoom. Phi then turns back by the same formula from (200, 140).
    rotate_z(view, {200, 140}, CANVAS);
    EXPECT_DOUBLE_EQ(view.rotation_values[2], 0.3 + 6.0 * (340 - 310) / 1400.0 / 2);
    rotate_phi(view, {190, 120}, CANVAS);
    EXPECT_DOUBLE_EQ(view.rotation_values[3], 6.0 * (310 - 340) / 1400.0 / 2);
}

TEST(ViewerView, ShiftBeyondTheLimitKeepsThatDirectionOnly) {
    ViewState view;
    set_base_scale_factor(view, 0.1);
    view.drag_start = {0, 0};
    // The limit applies to shift times scale: 0.65 · 0.1 = 0.065, which is within 0.7.
    shift(view, {80, 60}, CANVAS);  // 0.65 in both directions: allowed (0.065 <= 0.7)
    EXPECT_DOUBLE_EQ(view.shift_values[0], 0.65);
    EXPECT_DOUBLE_EQ(view.shift_values[1], 0.65);
    // A long drag to the right would carry x past 0.7 / 0.1 = 7; y still moves.
    shift(view, {80 + 800, 60 + 60}, CANVAS);
    EXPECT_DOUBLE_EQ(view.shift_values[0], 0.65);
    EXPECT_DOUBLE_EQ(view.shift_values[1], 1.3);
    EXPECT_EQ(view.shift_vec, (Vec3{0.65, 1.3, 0.0}));
}

TEST(ViewerView, RotationMatrixIsTheProductOfTheThreeTurns) {
    const std::array<double, 4> angles{0.4, -0.7, 1.1, 0.0};
    const Mat3 r = get_view_rotation_matrix(angles, Z_AXIS);
    auto about = [](const Vec3& axis, double angle) { return get_rotation_matrix(axis, angle); };
    // With phi at 0, the matrix is Rz(gamma)·Ry(beta)·Rx(alpha). The x turn is applied first and
    // the z turn last.
    const Mat3 expected = multiply_matrices(about(Z_AXIS, 1.1), multiply_matrices(about(Y_AXIS, -0.7), about(X_AXIS, 0.4)));
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(r[i][j], expected[i][j], 1e-15);
    }
    // phi turns about the unrotated model axis after the three turns.
    const Vec3 axis = unit(Vec3{1, 2, 2});
    // A turn about an axis leaves that axis fixed. The axis therefore lands in the same place with
    // phi 0.9 as without phi.
    const Mat3 with_phi = get_view_rotation_matrix({0.4, -0.7, 1.1, 0.9}, axis);
    const Vec3 rotated_axis = apply_matrix(axis, with_phi);
    const Vec3 expected_axis = apply_matrix(axis, r);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(rotated_axis[i], expected_axis[i], 1e-14);
    // A zero axis (degenerate fit) turns nothing.
    EXPECT_EQ(get_view_rotation_matrix({0, 0, 0, 0.9}, ZERO_VEC), IDENTITY_MATRIX);
}

TEST(ViewerView, AnySequenceOfGesturesKeepsTheRotationOrthonormal) {
    ViewState view;
    // A fixed seed keeps the 300 random gestures the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> position(0.0, 800.0);
    view.drag_start = {400, 300};
    const Vec3 axis = unit(Vec3{0.3, -0.2, 0.9});
    for (int i = 0; i < 300; ++i) {
        const Vec2 pointer{position(random), position(random)};
        switch (i % 3) {
            case 0: rotate_xy(view, pointer, CANVAS); break;
            case 1: rotate_z(view, pointer, CANVAS); break;
            default: rotate_phi(view, pointer, CANVAS); break;
        }
        // The matrix is rebuilt after every gesture, so any drift would accumulate over all 300
        // steps before the check below.
        refresh_rotation_matrix(view, axis);
    }
    const Mat3& r = view.rotation_matrix;
    for (std::size_t i = 0; i < 3; ++i) {
        // The rows stay orthonormal, and a distance between two points survives the rotation, both
        // to within 1e-12.
        for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(dot(r[i], r[j]), i == j ? 1.0 : 0.0, 1e-12);
    }
    const Vec3 a{1.5, -0.2, 0.7}, b{-0.4, 2.0, 0.1};
    EXPECT_NEAR(get_distance(apply_matrix(a, r), apply_matrix(b, r)), get_distance(a, b), 1e-12);
}

TEST(ViewerView, ProjectionScalesByTheShorterSide) {
    // The scale is 0.4 · 600 = 240 pixels per unit around the centre (400, 300). z is ignored, and
    // y is added without inversion, so y = -0.5 gives 300 - 120.
    EXPECT_EQ(project({0, 0, 5}, 0.4, CANVAS), (Vec2{400, 300}));
    EXPECT_EQ(project({1, -0.5, 0}, 0.4, CANVAS), (Vec2{400 + 240, 300 - 120}));
    // On a 300 × 900 canvas the shorter side is the width: 0.4 · 300 = 120 pixels per unit around
    // (150, 450).
    EXPECT_EQ(project({1, 1, 0}, 0.4, {300, 900}), (Vec2{150 + 120, 450 + 120}));
}

TEST(ViewerView, ArrowsUseTheScreenComponentsOfTheirDirection) {
    // With a length of 500, the shaft starts at -0.005·500 = -2.5 and ends at 0.12·500 = 60 from
    // the origin. The tip lies at 0.16·500, and the label sits at 0.14·500 plus 20 pixels.
    const ArrowGeometry arrow = get_arrow_geometry(X_AXIS, {100, 200}, 500, -0.005, 0.12, 800);
    EXPECT_EQ(arrow.shaft_start, (Vec2{100 - 2.5, 200}));
    EXPECT_EQ(arrow.shaft_end, (Vec2{160, 200}));
    ASSERT_TRUE(arrow.has_barbs);
    EXPECT_NEAR(arrow.triangles[0][0][0], 100 + 0.16 * 500, 1e-12);  // the tip
    EXPECT_NEAR(arrow.label_position[0], 100 + 0.14 * 500 + 20, 1e-12);
    // A direction parallel to CROOKED_VEC has no barbs but still a shaft.
    EXPECT_FALSE(get_arrow_geometry(CROOKED_VEC, {0, 0}, 500, 0.0, 0.1, 800).has_barbs);
    EXPECT_FALSE(get_arrow_geometry(ZERO_VEC, {0, 0}, 500, 0.0, 0.1, 800).has_barbs);
}

TEST(ViewerView, BoxesStandInLayerOrderAndSkipLayersWithoutState) {
    // The deviations layer has no state (nullopt), so it gets no box; the layer that is off still
    // gets one.
    const LayerStates visibles{{LAYER_ATOMS, true}, {LAYER_MODEL, false}, {LAYER_DEVIATIONS, std::nullopt}, {LAYER_AXES, true}};
    const auto measure = [](const std::string& text) { return 10.0 * static_cast<double>(text.size()); };
    const auto boxes = layout_layer_boxes(visibles, 400, measure);  // font 11, character width 8
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].key, LAYER_ATOMS);
    EXPECT_DOUBLE_EQ(boxes[0].left, 8);
    // Boxes start 8 pixels in, and the next box starts 6 pixels after the previous right edge (8 +
    // 52.5 + 18). Each box spans 8 to 36 vertically.
    EXPECT_DOUBLE_EQ(boxes[0].right, 8 + 52.5 + 12);
    EXPECT_DOUBLE_EQ(boxes[0].top, 8);
    EXPECT_DOUBLE_EQ(boxes[0].bottom, 36);
    EXPECT_DOUBLE_EQ(boxes[1].left, 8 + 52.5 + 18);
    EXPECT_FALSE(boxes[1].is_on);
    EXPECT_EQ(boxes[2].key, LAYER_AXES);
    // A point inside the first box hits it, while a point below every box (y = 50) hits nothing.
    EXPECT_EQ(find_hit_box(boxes, {10, 20}), &boxes[0]);
    EXPECT_EQ(find_hit_box(boxes, {10, 50}), nullptr);

    // Only two of the three entries get a parameter box. The caption of "~phi2" turns the phi into
    // the Greek letter, and the row sits at 0.91 of the 400-pixel height.
    const auto parameters = layout_parameter_boxes({{"sc1", false}, {"h*", true}, {"~phi2", true}}, 400, measure);
    ASSERT_EQ(parameters.size(), 2u);
    EXPECT_EQ(parameters[1].caption, "~\u03c62");
    EXPECT_TRUE(parameters[1].is_parameter);
    EXPECT_DOUBLE_EQ(parameters[0].top, 0.91 * 400);
    EXPECT_DOUBLE_EQ(parameters[1].left, 8 + 32 + 18);
}

}  // namespace
}  // namespace morphalyst::gui
