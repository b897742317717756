// The display widgets on the offscreen platform: pixels where the projection puts the points,
// gestures sent with QTest, layer boxes, the frame loop, kill, and bad input.

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "../core/fitting/arrangement_run.hpp"
#include "core/structures/vector_ops.hpp"
#include "gui/viewer/model_display.hpp"
#include "gui/viewer/run_displays.hpp"
#include "viewer_fixtures.hpp"

namespace morphalyst::gui {
namespace {

using namespace testing;
using morphalyst::testing::ArrangementRun;

// Every display in these tests is resized to this 600 by 500 canvas, and expected_pixel,
// disc_radius and the gesture formulas all reckon from it, so min(W, H) is 500 throughout.
constexpr int W = 600;
constexpr int H = 500;

// update_frame runs first so the grabbed image shows the state the test just set (a gesture, a
// toggled box), not the last painted one.
QImage grab(BaseDisplay& display) {
    display.update_frame();
    return display.grab().toImage();
}

// Integer midpoint of a box, used as the click position; for example left 10, right 30, top 0,
// bottom 20 gives (20, 10).
QPoint centre_of(const BoxData& box) {
    return {static_cast<int>((box.left + box.right) / 2), static_cast<int>((box.top + box.bottom) / 2)};
}

// Clicks the centre of the first box whose key matches; with no such box it records a failure and
// returns without sending any event.
void click_box(BaseDisplay& display, const std::string& key) {
    for (const BoxData& box : display.box_data()) {
        if (box.key == key) {
            QTest::mouseClick(&display, Qt::LeftButton, {}, centre_of(box));
            return;
        }
    }
    FAIL() << "no box " << key;
}

// Only one MouseMove is sent between press and release, carrying the button in the held-buttons
// field, so the display sees the whole displacement (to - from) at once; the formula checks below
// depend on that single step.
void drag(BaseDisplay& display, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint from, QPoint to) {
    QTest::mousePress(&display, button, modifiers, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(display.mapToGlobal(to)), Qt::NoButton, button, modifiers);
    QApplication::sendEvent(&display, &move);
    QTest::mouseRelease(&display, button, modifiers, to);
}

// A vertical angle delta of 120 is one standard wheel notch; the tests expect each notch up to
// multiply zoom_factor by 1.1 and each notch down to divide by it.
void turn_wheel(BaseDisplay& display, int delta) {
    const QPointF at(W / 2.0, H / 2.0);
    QWheelEvent event(at, display.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&display, &event);
}

// Where the Part's projection puts a point of a set, from the display's angles alone.
Vec2 expected_pixel(const BaseDisplay& display, const Vec3& base) {
    // The same steps the display is expected to follow: rotate by the view angles about the
    // scene's model axis, add the shift, then scale by base_scale_factor * zoom * 500 about the
    // canvas centre. With k = 200 and p = (0.5, -0.25), the pixel is (300 + 100, 250 - 50) = (400,
    // 200); y is not flipped.
    const ViewState& view = display.view();
    const Mat3 r = get_view_rotation_matrix(view.rotation_values, display.scene().model_axis_copy);
    const Vec3 p = add_vec(apply_matrix(base, r), view.shift_vec);
    const double k = display.scene().base_scale_factor * view.zoom_factor * std::min(W, H);
    return {W / 2.0 + k * p[0], H / 2.0 + k * p[1]};
}

// Disc radius of 0.025 * 500 = 12.5 px, the size the occlusion and colour checks assume.
double disc_radius() { return 0.025 * std::min(W, H); }

// Picks the scene's copied vectors for a point set; PointSet::real falls out of the switch to the
// last return, which also catches any value outside the listed enumerators.
const std::vector<Vec3>& base_points(const DisplayScene& scene, PointSet set) {
    switch (set) {
        case PointSet::model: return scene.model_vecs_copy;
        case PointSet::voronoi: return scene.voronoi_vecs_copy;
        case PointSet::corner: return scene.corner_vecs_copy;
        case PointSet::real: break;
    }
    return scene.real_vecs_copy;
}

// Projects p onto the line through a and b, then clamps t to [0, 1] so points past an end are
// measured to that end. With a = (0,0), b = (10,0), p = (15,4): t = 1.5 is clamped to 1, giving
// hypot(5, 4) ≈ 6.4. A zero-length segment gives t = 0, the distance to a.
double distance_to_segment(const Vec2& p, const Vec2& a, const Vec2& b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
}

// Points of a set whose disc centre nothing drawn later (disc, line or text-free item) covers,
// judged from the display's own draw list.
std::vector<std::size_t> unhidden_points(const BaseDisplay& display, PointSet set) {
    const DisplayScene& scene = display.scene();
    const auto& items = display.frame().data_to_display;
    auto pixel = [&](PointSet s, int i) { return expected_pixel(display, base_points(scene, s)[static_cast<std::size_t>(i)]); };
    const double r = disc_radius();
    std::vector<std::size_t> visible;
    // Items later in data_to_display are painted over earlier ones, so only later items are tested
    // against each disc; the inner loop stops at the first one that hides it.
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k].kind != DrawKind::atom_point || items[k].set != set) continue;
        const Vec2 centre = pixel(set, items[k].first);
        bool hidden = false;
        for (std::size_t later = k + 1; later < items.size() && !hidden; ++later) {
            const DrawItem& item = items[later];
            switch (item.kind) {
                case DrawKind::atom_point:
                case DrawKind::corner: {
                    const Vec2 other = pixel(item.set, item.first);
                    // With r = 12.5, another disc whose centre lies within 21.25 px covers enough
                    // of this one for its colour check to fail.
                    hidden = std::hypot(centre[0] - other[0], centre[1] - other[1]) < 1.7 * r;
                    break;
                }
                case DrawKind::edge:
                case DrawKind::bond:
                    // An edge or bond within 0.7r + 3 = 11.75 px of the centre counts as covering
                    // it; both ends come from the item's own point set.
                    hidden = distance_to_segment(centre, pixel(item.set, item.first), pixel(item.set, item.second)) < 0.7 * r + 3;
                    break;
                case DrawKind::deviation:
                    // A deviation line runs from real point `first` to model point `second`,
                    // whatever set the item names.
                    hidden = distance_to_segment(centre, pixel(PointSet::real, item.first), pixel(PointSet::model, item.second)) <
                             0.7 * r + 3;
                    break;
                case DrawKind::model_axis: break;
            }
        }
        // The returned value is the point's index in its set, not its position in the draw list.
        if (!hidden) visible.push_back(static_cast<std::size_t>(items[k].first));
    }
    return visible;
}

// Counts matching pixels in a circle of 0.6r = 7.5 px, well inside the disc's edge; the area is
// truncated to 176, so more than 88 pixels must match.
bool shows_colour_at(const QImage& image, const Vec2& pixel, Colour colour) {
    const double r = 0.6 * disc_radius();
    const int area = static_cast<int>(std::numbers::pi * r * r);
    return count_colour(image, pixel[0], pixel[1], r, colour) > area / 2;
}

// Checks that every pixel of the outermost rows and columns is exact black.
bool border_is_black(const QImage& image) {
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, 0) != qRgb(0, 0, 0) || image.pixel(x, image.height() - 1) != qRgb(0, 0, 0)) return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(0, y) != qRgb(0, 0, 0) || image.pixel(image.width() - 1, y) != qRgb(0, 0, 0)) return false;
    }
    return true;
}

// Holds the preferences and comment line that each display is given; each test declares it before
// its display, so it is destroyed after the display.
struct Window {
    LayerStates preferences = main_window_visual_preferences();
    CommentLine line;
};

TEST(DisplayWidgets, FitPixelsFollowTheProjectionAndTheAtomsBoxRemovesThem) {
    const FittedRun run = rock_salt_octahedron_fit();
    Window window;
    window.preferences.set(LAYER_DEVIATIONS, false);  // texts on the discs would hide their colour
    FitDisplay display(nullptr, window.preferences, &window.line, *run.arrangement, *run.fit);
    display.resize(W, H);
    // One step of (45, 30) px; the test expects rotation_values[0] = -3 * 30 / 500 = -0.18 from
    // the vertical move and rotation_values[1] = 3 * 45 / 600 = 0.225 from the horizontal one.
    drag(display, Qt::LeftButton, {}, {300, 250}, {345, 280});
    EXPECT_DOUBLE_EQ(display.view().rotation_values[0], -3.0 * 30 / H);
    EXPECT_DOUBLE_EQ(display.view().rotation_values[1], 3.0 * 45 / W);

    const DisplayScene& scene = display.scene();
    QImage image = grab(display);
    const auto visible = unhidden_points(display, PointSet::real);
    // At least five atoms must be unhidden, so the colour loop cannot pass on an empty list.
    EXPECT_GE(visible.size(), 5u);
    for (const std::size_t i : visible) {
        EXPECT_TRUE(shows_colour_at(image, expected_pixel(display, scene.real_vecs_copy[i]), scene.real_points[i].colour))
            << scene.real_points[i].label;
    }
    EXPECT_TRUE(border_is_black(image));

    click_box(display, LAYER_ATOMS);
    EXPECT_FALSE(display.dict_visibles().is_on(LAYER_ATOMS));
    // The atoms box of a fit display writes its state into the shared preferences; the arrangement
    // test below expects the opposite.
    EXPECT_FALSE(window.preferences.is_on(LAYER_ATOMS));  // a fit display passes its choice on
    image = grab(display);
    // With atoms off, no pixel of an atom's colour may remain anywhere in a full disc radius
    // around where any atom, hidden or not, would project.
    for (std::size_t i = 0; i < scene.real_vecs_copy.size(); ++i) {
        const Vec2 p = expected_pixel(display, scene.real_vecs_copy[i]);
        EXPECT_EQ(count_colour(image, p[0], p[1], disc_radius(), scene.real_points[i].colour), 0);
    }
    // The model's vertices were under the atoms all along.
    for (const std::size_t i : unhidden_points(display, PointSet::model)) {
        EXPECT_TRUE(shows_colour_at(image, expected_pixel(display, scene.model_vecs_copy[i]), MODEL_POINT_COLOUR));
    }
}

TEST(DisplayWidgets, EveryKindShowsItsPointsWhereTheProjectionPutsThem) {
    const FittedRun c60 = c60_cage_fit();
    const CellStructure cell = cell_structure("NaCl_rocksalt.cif");
    const ModelPrecursor snub_cube = builtin_precursor("snub_cube[archimedean]");
    struct Case {
        const char* name;
        std::function<BaseDisplay*(LayerStates&, CommentLine*)> create;
        bool shows_atoms;  // else the model's points
        int least_visible;
    };
    const Case cases[] = {
        {"C60 fit", [&](LayerStates& p, CommentLine* l) { return new FitDisplay(nullptr, p, l, *c60.arrangement, *c60.fit); }, true, 20},
        {"C60 arrangement", [&](LayerStates& p, CommentLine* l) { return new ArrangementDisplay(nullptr, p, l, *c60.arrangement); }, true, 20},
        {"rock salt cell", [&](LayerStates& p, CommentLine* l) { return new CellDisplay(nullptr, p, l, *cell.structure); }, true, 4},
        {"rigid", [](LayerStates& p, CommentLine* l) { return new ModelDisplay(nullptr, p, l, builtin_precursor("cube[platonic]"), false); }, false, 4},
        {"family", [](LayerStates& p, CommentLine* l) { return new ModelDisplay(nullptr, p, l, builtin_precursor("trigonal_prism[-6m2]"), false); }, false, 3},
        {"bundle", [](LayerStates& p, CommentLine* l) { return new ModelDisplay(nullptr, p, l, builtin_precursor("cuboctahedron[-43m]"), true); }, false, 4},
        {"chiral", [&](LayerStates& p, CommentLine* l) { return new ModelDisplay(nullptr, p, l, snub_cube.degenerate_versions[1], false); }, false, 8},
    };
    for (const Case& c : cases) {
        Window window;
        window.preferences.set(LAYER_DEVIATIONS, false);
        window.preferences.set(LAYER_AXES, false);
        std::unique_ptr<BaseDisplay> display(c.create(window.preferences, &window.line));
        display->resize(W, H);
        // A (30, 20) px drag so that points are not seen along the axes.
        drag(*display, Qt::LeftButton, {}, {300, 250}, {330, 270});
        for (int frame = 0; frame < 3; ++frame) display->update_frame();  // models move on
        const QImage image = grab(*display);
        const DisplayScene& scene = display->scene();
        const auto& points = c.shows_atoms ? scene.real_vecs_copy : scene.model_vecs_copy;
        const auto& styles = c.shows_atoms ? scene.real_points : scene.model_points;
        int seen = 0;
        for (const std::size_t i : unhidden_points(*display, c.shows_atoms ? PointSet::real : PointSet::model)) {
            const bool shown = shows_colour_at(image, expected_pixel(*display, points[i]), styles[i].colour);
            EXPECT_TRUE(shown) << c.name << " point " << i;
            // Adds one per point whose colour check passed, so a failing point does not count
            // toward least_visible.
            seen += shown;
        }
        EXPECT_GE(seen, c.least_visible) << c.name;
        EXPECT_TRUE(border_is_black(image)) << c.name;
    }
}

TEST(DisplayWidgets, GesturesChangeRotationShiftAndZoomByTheFormulas) {
    const FittedRun run = rock_salt_octahedron_fit();
    Window window;
    FitDisplay display(nullptr, window.preferences, &window.line, *run.arrangement, *run.fit);
    display.resize(W, H);
    // A shift drag of (60, 30) is expected to add 6 * (60 + 30) / (600 + 500) to
    // rotation_values[2]: the sum of both displacements over the summed canvas sides.
    drag(display, Qt::LeftButton, Qt::ShiftModifier, {100, 100}, {160, 130});
    EXPECT_DOUBLE_EQ(display.view().rotation_values[2], 6.0 * 90 / (W + H));
    // A control drag of (-10, -20) sums to -30, hence 6 * -30 / 1100 for rotation_values[3].
    drag(display, Qt::LeftButton, Qt::ControlModifier, {100, 100}, {90, 80});
    EXPECT_DOUBLE_EQ(display.view().rotation_values[3], 6.0 * -30 / (W + H));
    // A right drag of (30, 50) is expected to shift by 6.5 * 30 / 600 = 0.325 and 6.5 * 50 / 500 =
    // 0.65.
    drag(display, Qt::RightButton, {}, {100, 100}, {130, 150});
    EXPECT_DOUBLE_EQ(display.view().shift_values[0], 6.5 * 30 / W);
    EXPECT_DOUBLE_EQ(display.view().shift_values[1], 6.5 * 50 / H);

    turn_wheel(display, 120);
    EXPECT_DOUBLE_EQ(display.view().zoom_factor, 1.1);
    // Two notches down from 1.1 divide by 1.1 twice, leaving 1.1 / 1.21 ≈ 0.909, which equals 1 /
    // 1.1, so scale_factor is expected to be base_scale_factor / 1.1; 1e-15 absorbs rounding of
    // the two divisions.
    turn_wheel(display, -240);
    EXPECT_NEAR(display.view().zoom_factor, 1.1 / 1.21, 1e-15);
    EXPECT_NEAR(display.view().scale_factor, display.scene().base_scale_factor / 1.1, 1e-15);
    // The picture follows: the atoms stand where the projection of the new state puts them.
    const QImage image = grab(display);
    for (const std::size_t i : unhidden_points(display, PointSet::real)) {
        const Vec2 p = expected_pixel(display, display.scene().real_vecs_copy[i]);
        // Here more than zero pixels is enough, a looser test than shows_colour_at's half-area
        // rule.
        EXPECT_GT(count_colour(image, p[0], p[1], 0.6 * disc_radius(), display.scene().real_points[i].colour), 0);
    }
}

TEST(DisplayWidgets, ControlDragTurnsTheModelAboutItsOwnAxis) {
    Window window;
    ModelDisplay display(nullptr, window.preferences, &window.line, builtin_precursor("trigonal_prism[-6m2]"), false);
    display.resize(W, H);
    drag(display, Qt::LeftButton, {}, {100, 100}, {150, 170});  // tilt the axis out of the line of sight
    drag(display, Qt::LeftButton, Qt::ControlModifier, {100, 100}, {160, 160});
    display.update_frame();
    const ViewState& view = display.view();
    // The expected axis uses the first three angles with the fourth zeroed, so the test asserts
    // that the control drag's rotation_values[3] spins the model about its own axis without moving
    // that axis on screen.
    const Mat3 tilt = get_view_rotation_matrix({view.rotation_values[0], view.rotation_values[1], view.rotation_values[2], 0.0}, Z_AXIS);
    const Vec3 expected_axis = apply_matrix(Z_AXIS, tilt);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(display.frame().model_axis[k], expected_axis[k], 1e-12);
}

TEST(DisplayWidgets, LayerBoxesKeepLabelsAndCoordinatesExclusiveAndUpdateThePreferences) {
    const FittedRun run = rock_salt_octahedron_fit();
    Window window;
    {
        ArrangementDisplay display(nullptr, window.preferences, &window.line, *run.arrangement);
        // The arrangement display is scoped so it is destroyed before the fit display below reads
        // the same preferences.
        display.resize(W, H);
        click_box(display, LAYER_COORDINATES);
        EXPECT_TRUE(display.dict_visibles().is_on(LAYER_COORDINATES));
        click_box(display, LAYER_LABELS);
        EXPECT_TRUE(display.dict_visibles().is_on(LAYER_LABELS));
        // Turning labels on switched coordinates off, in the display and in the preferences alike.
        EXPECT_FALSE(display.dict_visibles().is_on(LAYER_COORDINATES));
        EXPECT_TRUE(window.preferences.is_on(LAYER_LABELS));
        EXPECT_FALSE(window.preferences.is_on(LAYER_COORDINATES));
        click_box(display, LAYER_ATOMS);  // an arrangement's atoms are its own business
        EXPECT_FALSE(display.dict_visibles().is_on(LAYER_ATOMS));
        EXPECT_TRUE(window.preferences.is_on(LAYER_ATOMS));
        // With atoms off no pixel anywhere may carry chlorine's element colour.
        EXPECT_EQ(count_colour(grab(display), get_element_colour("Cl")), 0);
    }
    // The next display opens with the labels on.
    FitDisplay fit(nullptr, window.preferences, &window.line, *run.arrangement, *run.fit);
    EXPECT_TRUE(fit.dict_visibles().is_on(LAYER_LABELS));
    EXPECT_FALSE(fit.dict_visibles().is_on(LAYER_COORDINATES));
    // A fit display may have no Voronoi layer at all; only a present one must be off.
    EXPECT_FALSE(fit.dict_visibles().has(LAYER_VORONOI) && fit.dict_visibles().is_on(LAYER_VORONOI));
    fit.resize(W, H);
    click_box(fit, LAYER_COORDINATES);
    EXPECT_TRUE(window.preferences.is_on(LAYER_COORDINATES));
    EXPECT_FALSE(window.preferences.is_on(LAYER_LABELS));
}

TEST(DisplayWidgets, CellVoronoiBoxBuildsCellsOrRefusesLargeCells) {
    Window window;
    const CellStructure rock_salt = cell_structure("NaCl_rocksalt.cif");
    CellDisplay small(nullptr, window.preferences, &window.line, *rock_salt.structure);
    small.resize(W, H);
    // Before the box is clicked no Voronoi point is drawn; after it, the cells are built and at
    // least 100 edge pixels appear.
    EXPECT_EQ(count_colour(grab(small), VORONOI_POINT_COLOUR), 0);
    click_box(small, LAYER_VORONOI);
    EXPECT_TRUE(small.dict_visibles().is_on(LAYER_VORONOI));
    EXPECT_FALSE(small.scene().voronoi_vecs_copy.empty());
    EXPECT_GT(count_colour(grab(small), VORONOI_EDGE_COLOUR), 100);
    EXPECT_FALSE(window.line.is_error());

    const CellStructure grid = grid_cell_structure(200, 14.0);
    CellDisplay large(nullptr, window.preferences, &window.line, *grid.structure);
    large.resize(W, H);
    // The cell from grid_cell_structure is expected to be refused with TOO_MANY_VORONOI_ATOMS_TEXT
    // as an error, and no Voronoi point or edge pixels may appear.
    click_box(large, LAYER_VORONOI);
    EXPECT_TRUE(window.line.is_error());
    EXPECT_EQ(window.line.text().toStdString(), TOO_MANY_VORONOI_ATOMS_TEXT);
    EXPECT_TRUE(large.dict_visibles().is_on(LAYER_VORONOI));  // the box turns white all the same
    const QImage image = grab(large);
    EXPECT_EQ(count_colour(image, VORONOI_POINT_COLOUR) + count_colour(image, VORONOI_EDGE_COLOUR), 0);
}

TEST(DisplayWidgets, ModelsRedrawOnlyWhileSomethingMoves) {
    Window window;
    ModelDisplay cube(nullptr, window.preferences, &window.line, builtin_precursor("cube[platonic]"), false);
    cube.resize(W, H);
    EXPECT_TRUE(cube.is_running());
    EXPECT_FALSE(cube.update_frame());  // the scale is still: nothing to redraw
    const QImage still = grab(cube);
    for (const std::size_t i : unhidden_points(cube, PointSet::model)) {
        EXPECT_TRUE(shows_colour_at(still, expected_pixel(cube, cube.scene().model_vecs_copy[i]), MODEL_POINT_COLOUR));
    }
    // Re-reads box_data on each call so the clicked state is seen; with no "sc1" parameter box it
    // returns a default-constructed BoxData.
    auto sc1_box = [&] {
        for (const BoxData& box : cube.box_data()) {
            if (box.is_parameter && box.key == "sc1") return box;
        }
        return BoxData{};
    };
    EXPECT_FALSE(sc1_box().is_on);
    QTest::mouseClick(&cube, Qt::LeftButton, {}, centre_of(sc1_box()));
    EXPECT_TRUE(sc1_box().is_on);
    // While sc1 moves, each frame changes the scale and so must redraw.
    EXPECT_TRUE(cube.update_frame());
    EXPECT_TRUE(cube.update_frame());
    // After sc1 is toggled back, the one frame whose result is ignored may still redraw; the one
    // after must report nothing to redraw.
    cube.toggle_param("sc1");
    cube.update_frame();
    EXPECT_FALSE(cube.update_frame());
}

TEST(DisplayWidgets, BundleAnimationOverOnePeriodPassesItsPrototypeWithinItsDomain) {
    Window window;
    ModelDisplay display(nullptr, window.preferences, &window.line, builtin_precursor("cuboctahedron[-43m]"), false);
    const ModelAnimation& animation = display.animation();
    const auto [lower, upper] = animation.get_bundle_range("v1");
    const std::vector<Vec3> prototype = animation.precursor().get_flat_prototype();
    // m counts the entries that come before "v1" in the movements dict, its position in that
    // container's iteration order.
    int m = 0;
    for (const auto& [name, movement] : animation.dict_param_movements()) {
        if (name == "v1") break;
        ++m;
    }
    // Frames needed for a phase advancing 0.06 * |cos m| per frame to cover 2π; for m = 0 that is
    // ceil(6.2832 / 0.06) = ceil(104.72) = 105, and the loop runs 106 frames.
    const int period = static_cast<int>(std::ceil(2 * std::numbers::pi / (0.06 * std::fabs(std::cos(m)))));
    // smallest starts at the upper end and largest at the lower end, so the first in-range value
    // replaces both.
    double smallest = upper, largest = lower, closest = 1e9;
    for (int frame = 0; frame <= period; ++frame) {
        ASSERT_TRUE(display.update_frame());
        const double v1 = animation.dict_parameter_values().at("v1");
        ASSERT_TRUE(v1 >= lower && v1 <= upper) << v1;
        smallest = std::min(smallest, v1);
        largest = std::max(largest, v1);
        double deviation = 0.0;
        const auto& points = display.scene().model_vecs_copy;
        // Largest vertex distance from the flat prototype in this frame; closest keeps the
        // smallest such value over the period.
        for (std::size_t i = 0; i < points.size(); ++i) deviation = std::max(deviation, get_distance(points[i], prototype[i]));
        closest = std::min(closest, deviation);
    }
    // Over one period v1 must reach within 0.01 of both ends of its domain.
    EXPECT_LT(smallest, lower + 0.01);
    EXPECT_GT(largest, upper - 0.01);
    EXPECT_LT(closest, 0.02);  // v1 moves at most 0.0324 a frame past its initial value
}

TEST(DisplayWidgets, KillStopsTheLoopRemovesTheBoxesAndDeletesTheDisplay) {
    Window window;
    QWidget canvas;
    canvas.resize(420, 420);
    // A QPointer becomes null once the display is deleted, which the test uses to observe the
    // deletion that kill schedules.
    QPointer<BaseDisplay> display =
        new ModelDisplay(&canvas, window.preferences, &window.line, builtin_precursor("cuboctahedron[-43m]"), true);
    canvas.show();
    QApplication::processEvents();
    // After the event loop runs, the child display's geometry is expected to match its canvas.
    EXPECT_EQ(display->geometry(), canvas.rect());  // the display fills its canvas
    EXPECT_FALSE(display->box_data().empty());
    display->kill();
    EXPECT_FALSE(display->exists());
    EXPECT_FALSE(display->is_running());
    EXPECT_TRUE(display->box_data().empty());
    EXPECT_FALSE(display->update_frame());
    // Delivers pending deleteLater requests; only after this may the QPointer become null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(display.isNull());

    // The next display takes the canvas.
    QPointer<BaseDisplay> next = new ModelDisplay(&canvas, window.preferences, &window.line, builtin_precursor("cube[platonic]"), false);
    // The new display on the same canvas must again take the canvas's whole rect.
    QApplication::processEvents();
    EXPECT_EQ(next->geometry(), canvas.rect());
}

TEST(DisplayWidgets, InertPlaceholderAndTinyCanvasesPaintNothing) {
    Window window;
    BaseDisplay inert(nullptr, window.preferences, &window.line);
    inert.resize(W, H);
    EXPECT_FALSE(inert.is_running());
    EXPECT_TRUE(inert.box_data().empty());
    drag(inert, Qt::LeftButton, {}, {10, 10}, {200, 200});
    EXPECT_EQ(inert.view().rotation_values, (std::array<double, 4>{}));
    // A bare BaseDisplay ignores drags and paints all 600 * 500 pixels black.
    EXPECT_EQ(count_colour(grab(inert), 0x000000), W * H);

    const FittedRun run = c60_cage_fit();
    FitDisplay fit(nullptr, window.preferences, &window.line, *run.arrangement, *run.fit);
    // At one pixel the picture stays black and the gestures and click below must leave it so.
    fit.resize(1, 1);
    const QImage one = grab(fit);
    ASSERT_EQ(one.size(), QSize(1, 1));
    EXPECT_EQ(one.pixel(0, 0), qRgb(0, 0, 0));
    drag(fit, Qt::LeftButton, {}, {0, 0}, {1, 1});
    drag(fit, Qt::RightButton, {}, {0, 0}, {1, 1});
    turn_wheel(fit, 120);
    QTest::mouseClick(&fit, Qt::LeftButton, {}, {0, 0});
    EXPECT_EQ(grab(fit).pixel(0, 0), qRgb(0, 0, 0));
    // A zero-sized frame update and repaint must not crash; resizing back must draw carbon atoms
    // again.
    fit.resize(0, 0);
    fit.update_frame();
    fit.repaint();
    fit.resize(W, H);
    EXPECT_GT(count_colour(grab(fit), get_element_colour("C")), 100);
}

TEST(DisplayWidgets, BadArrangementsAndModelsShowThePartsMessagesAndNeverCrash) {
    ArrangementRun run;
    // Too many atoms: refused with the message, nothing drawn.
    std::vector<const Atom*> many;
    // 2001 atoms on a 13 by 13 grid in layers of 169, so 12 layers; for i = 200: x = 5, y = 15 %
    // 13 = 2, z = 1.
    for (int i = 0; i < 2001; ++i) many.push_back(run.atom("C" + std::to_string(i + 1), {i % 13 * 1.0, i / 13 % 13 * 1.0, i / 169 * 1.0}));
    {
        Window window;
        ArrangementDisplay display(nullptr, window.preferences, &window.line, run.build({}, many));
        display.resize(W, H);
        EXPECT_EQ(window.line.text().toStdString(), TOO_MANY_ATOMS_TEXT);
        EXPECT_TRUE(window.line.is_error());
        EXPECT_TRUE(display.scene().real_vecs_copy.empty());
        // No carbon colour may appear within 150 px of the centre.
        EXPECT_EQ(count_colour(grab(display), W / 2.0, H / 2.0, 0.3 * H, get_element_colour("C")), 0);
    }
    // A molecule of 1000 atoms bonded in a grid: 2700 bonds are refused, the atoms are drawn.
    ArrangementRun bonded_run;
    std::vector<const Atom*> grid;
    // A 10 by 10 by 10 grid: i % 10 is x, i / 10 % 10 is y, i / 100 is z.
    for (int i = 0; i < 1000; ++i) grid.push_back(bonded_run.atom("N" + std::to_string(i + 1), {i % 10 * 1.0, i / 10 % 10 * 1.0, i / 100 * 1.0}));
    for (int i = 0; i < 1000; ++i) {
        Atom& atom = bonded_run.atoms[static_cast<std::size_t>(i)];
        // Each atom is linked once to its next neighbour along each axis where one exists: 9 * 100
        // links per axis, 2700 in all, the count the refusal is about.
        if (i % 10 < 9) atom.add_neighbor(bonded_run.atoms[static_cast<std::size_t>(i + 1)]);
        if (i / 10 % 10 < 9) atom.add_neighbor(bonded_run.atoms[static_cast<std::size_t>(i + 10)]);
        if (i / 100 < 9) atom.add_neighbor(bonded_run.atoms[static_cast<std::size_t>(i + 100)]);
    }
    {
        Window window;
        ArrangementDisplay display(nullptr, window.preferences, &window.line, bonded_run.build(grid, {}));
        display.resize(W, H);
        EXPECT_EQ(window.line.text().toStdString(), TOO_MANY_EDGES_TEXT);
        EXPECT_TRUE(display.scene().real_bonds.empty());
        // The bonds are dropped but the atoms still produce more than 1000 nitrogen-coloured
        // pixels.
        EXPECT_GT(count_colour(grab(display), get_element_colour("N")), 1000);
    }
    // Coinciding atoms around a centre at the same place: zero extent, no hull, no message.
    ArrangementRun same_run;
    // Centre and all four ligands lie at (1, 1, 1), so the set has zero extent.
    const Atom* centre = same_run.atom("Fe1", {1, 1, 1});
    std::vector<const Atom*> ligands;
    for (int i = 0; i < 4; ++i) ligands.push_back(same_run.atom("O" + std::to_string(i + 1), {1, 1, 1}));
    {
        Window window;
        ArrangementDisplay display(nullptr, window.preferences, &window.line, same_run.build({centre}, ligands));
        display.resize(W, H);
        // With zero extent the base scale is expected to be 0.4, and no bonds or error message
        // result; the coinciding oxygens sit at the canvas centre.
        EXPECT_DOUBLE_EQ(display.scene().base_scale_factor, 0.4);
        EXPECT_TRUE(display.scene().real_bonds.empty());
        const QImage image = grab(display);
        EXPECT_TRUE(shows_colour_at(image, {W / 2.0, H / 2.0}, get_element_colour("O")));
        EXPECT_FALSE(window.line.is_error());
    }
    // A model without vertices (the placeholder precursor) shows an empty picture.
    {
        Window window;
        ModelDisplay display(nullptr, window.preferences, &window.line, ZERO_PRECURSOR(), true);
        display.resize(W, H);
        EXPECT_EQ(display.scene().model_vecs_copy.size(), 1u);  // the central point alone
        EXPECT_TRUE(display.scene().model_edges.empty());
        // Grabbing only has to finish; the single central point gives no colour to test.
        grab(display);
    }
    // Models whose vertices coincide, at the centre or away from it.
    for (const double height : {0.0, 1.0}) {
        // w_init = 0 puts all three vertices on the axis, so they coincide: at the centre for
        // height 0, away from it for height 1.
        ModelRecord record{"dot[test]", {}, {BeltRecord{{"n", 3}, {"h_init", height}, {"w_init", 0.0}, {"h", "h1"}, {"sc", "sc1"}}}, {}};
        record.info.n_vertices = 3;
        Window window;
        ModelDisplay display(nullptr, window.preferences, &window.line, ModelPrecursor(record), true);
        display.resize(W, H);
        for (int frame = 0; frame < 5; ++frame) display.update_frame();
        // After five frames of animation every coordinate must stay finite, and the coinciding
        // vertices must still leave more than 100 model-point pixels.
        for (const Vec3& p : display.frame().model_vecs) EXPECT_TRUE(std::isfinite(p[0] + p[1] + p[2]));
        EXPECT_GT(count_colour(grab(display), MODEL_POINT_COLOUR), 100);
        EXPECT_FALSE(window.line.is_error());
    }
}

}  // namespace
}  // namespace morphalyst::gui
