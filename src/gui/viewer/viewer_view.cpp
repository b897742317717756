/*
 * Turns pointer gestures into view changes and computes the geometry the viewer draws. Each
 * gesture step reads the displacement since drag_start, scaled by the canvas size and divided by
 * the zoom, updates the ViewState and then resets drag_start. Rotation steps only mark the angles
 * as changed; refresh_rotation_matrix rebuilds the matrix lazily before drawing. The remaining
 * functions compute arrow geometry, lay out the captioned boxes along the top and bottom edges,
 * and hit-test those boxes.
 */
#include "gui/viewer/viewer_view.hpp"

#include <cmath>

#include "core/structures/rotation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst::gui {

namespace {

// Box captions are measured a little wide so that no font renders them clipped.
constexpr double CAPTION_WIDTH_FACTOR = 1.05;

Vec2 add_2d(const Vec2& a, const Vec2& b) { return {a[0] + b[0], a[1] + b[1]}; }
Vec2 flat(const Vec3& v, double factor) { return {factor * v[0], factor * v[1]}; }

// Zoomed-in views turn more slowly, so that the same gesture moves the picture alike.
double combined_drag(const ViewState& view, const Vec2& pointer, const CanvasSize& canvas) {
    // Sums both axes, so a diagonal drag counts twice: moving 100 px right and 50 px down on an
    // 800 by 600 canvas at zoom 1 adds 6*150/1400, about 0.643 rad.
    return 6.0 * ((pointer[0] + pointer[1]) - (view.drag_start[0] + view.drag_start[1])) /
           (canvas.width + canvas.height) / view.zoom_factor;
}

}  // namespace

void rotate_xy(ViewState& view, const Vec2& pointer, const CanvasSize& canvas) {
    // Displacements are fractions of the canvas width and height, so at gamma 0 and zoom 1 a drag
    // across the whole width turns beta by 3 rad.
    const double dx = (pointer[0] - view.drag_start[0]) / canvas.width;
    const double dy = (pointer[1] - view.drag_start[1]) / canvas.height;
    // The screen displacement is mixed by the cosine and sine of gamma. At gamma 0 a horizontal
    // drag changes only beta, and a vertical drag changes only alpha, with downward motion
    // lowering alpha.
    const double gamma = view.rotation_values[2];
    const double c = std::cos(gamma);
    const double s = std::sin(gamma);
    view.rotation_values[1] += 3.0 * (c * dx + s * dy) / view.zoom_factor;
    view.rotation_values[0] -= 3.0 * (c * dy + s * dx) / view.zoom_factor;
    view.rotation_has_changed = true;
    view.drag_start = pointer;
}

void rotate_z(ViewState& view, const Vec2& pointer, const CanvasSize& canvas) {
    view.rotation_values[2] += combined_drag(view, pointer, canvas);
    view.rotation_has_changed = true;
    view.drag_start = pointer;
}

void rotate_phi(ViewState& view, const Vec2& pointer, const CanvasSize& canvas) {
    // phi is the fourth angle; get_view_rotation_matrix applies it about the model axis.
    view.rotation_values[3] += combined_drag(view, pointer, canvas);
    view.rotation_has_changed = true;
    view.drag_start = pointer;
}

void shift(ViewState& view, const Vec2& pointer, const CanvasSize& canvas) {
    const std::array<double, 2> sizes{canvas.width, canvas.height};
    for (std::size_t d = 0; d < 2; ++d) {
        // Each axis is checked on its own. A step that would carry that coordinate past MAX_SHIFT
        // / base_scale_factor (2.0 for a base scale of 0.35) is dropped, while the other axis may
        // still move.
        const double candidate =
            view.shift_values[d] + 6.5 * ((pointer[d] - view.drag_start[d]) / sizes[d]) / view.zoom_factor;
        if (std::fabs(candidate) * view.base_scale_factor <= MAX_SHIFT) view.shift_values[d] = candidate;
    }
    // The z component is zero, so the shift stays in the screen plane.
    view.shift_vec = {view.shift_values[0], view.shift_values[1], 0.0};
    // drag_start moves even when a step was refused, so refused motion is not added up for later.
    view.drag_start = pointer;
}

void zoom(ViewState& view, double wheel_delta) {
    // Zoom compounds: two notches forward (240) multiply it by 1.21, and one notch back (-120)
    // divides it by 1.1. scale_factor is kept equal to base times zoom.
    view.zoom_factor *= std::pow(1.1, wheel_delta / 120.0);
    view.scale_factor = view.base_scale_factor * view.zoom_factor;
}

void set_base_scale_factor(ViewState& view, double base_scale_factor) {
    view.base_scale_factor = base_scale_factor;
    view.scale_factor = base_scale_factor * view.zoom_factor;
}

Mat3 get_view_rotation_matrix(const std::array<double, 4>& rotation_values, const Vec3& model_axis) {
    const double sa = std::sin(rotation_values[0]), ca = std::cos(rotation_values[0]);
    const double sb = std::sin(rotation_values[1]), cb = std::cos(rotation_values[1]);
    const double sg = std::sin(rotation_values[2]), cg = std::cos(rotation_values[2]);
    // The rows of Rz(gamma)·Ry(beta)·Rx(alpha) written out; with all angles zero this is the
    // identity.
    Mat3 r{{{cb * cg, sa * sb * cg - ca * sg, ca * sb * cg + sa * sg},
            {cb * sg, sa * sb * sg + ca * cg, ca * sb * sg - sa * cg},
            {-sb, sa * cb, ca * cb}}};
    const double phi = rotation_values[3];
    const double axis_length = get_length(model_axis);
    // A zero phi or a zero-length axis leaves the Euler matrix unchanged; otherwise the axis is
    // normalised before use.
    if (phi != 0.0 && axis_length > 0.0) {
        // The phi turn is multiplied on the right, so it acts on the model before the Euler
        // rotation, that is, about the unrotated axis.
        r = multiply_matrices(r, get_rotation_matrix(scale(model_axis, 1.0 / axis_length), phi));
    }
    return r;
}

void refresh_rotation_matrix(ViewState& view, const Vec3& model_axis) {
    // The trigonometry is skipped unless a gesture marked the angles changed, and the flag is
    // cleared after the rebuild. A later change of model_axis alone therefore does not rebuild the
    // matrix.
    if (!view.rotation_has_changed) return;
    view.rotation_matrix = get_view_rotation_matrix(view.rotation_values, model_axis);
    view.rotation_has_changed = false;
}

ArrowGeometry get_arrow_geometry(const Vec3& direction, const Vec2& origin, double shorter_side, double start,
                                 double finish, double canvas_width) {
    const double s = shorter_side;
    ArrowGeometry arrow;
    // Only the x and y components of the direction are used, so the arrow is its orthographic
    // shadow; start and finish are fractions of the shorter canvas side.
    arrow.shaft_start = add_2d(origin, flat(direction, start * s));
    arrow.shaft_end = add_2d(origin, flat(direction, finish * s));
    // The label sits a little past the shaft end, pushed right by 2.5 % of the canvas width.
    arrow.label_position = {origin[0] + (finish + 0.02) * s * direction[0] + 0.025 * canvas_width,
                            origin[1] + (finish + 0.04) * s * direction[1]};
    // Two directions across the arrow are built from CROOKED_VEC. If the direction is zero or
    // parallel to it, a cross product vanishes and the arrow returns with only its shaft and
    // label.
    const Vec3 across = cross(direction, CROOKED_VEC);
    const double across_length = get_length(across);
    const Vec3 second = cross(across, direction);
    const double second_length = get_length(second);
    if (across_length == 0.0 || second_length == 0.0) return arrow;
    arrow.has_barbs = true;
    // The tip lies 0.04 s beyond the shaft end; the barb bases sit 0.016 s back from it and are
    // 0.025 s to each side.
    const Vec2 tip = add_2d(origin, flat(direction, (finish + 0.04) * s));
    const std::array<Vec3, 2> sides{scale(across, 1.0 / across_length), scale(second, 1.0 / second_length)};
    std::array<std::array<Vec2, 2>, 2> barbs{};
    for (std::size_t k = 0; k < 2; ++k) {
        const Vec2 base = add_2d(origin, flat(direction, (finish - 0.016) * s));
        barbs[k][0] = add_2d(base, flat(sides[k], 0.025 * s));
        barbs[k][1] = add_2d(base, flat(sides[k], -0.025 * s));
        arrow.triangles[k] = {tip, barbs[k][0], barbs[k][1]};
    }
    // The corners of the two triangles' bases are interleaved so that the quadrilateral spans
    // between them.
    arrow.quadrilateral = {barbs[0][0], barbs[1][0], barbs[0][1], barbs[1][1]};
    return arrow;
}

std::vector<BoxData> layout_layer_boxes(const LayerStates& visibles, int canvas_height, const MeasureText& measure) {
    // The margin c is 0.8 of the font size, cut to whole pixels: a 600 px canvas gives font size
    // 16 and c 12.
    const int f = get_box_font_size(canvas_height);
    const double c = static_cast<int>(0.8 * f);
    const double h = canvas_height;
    std::vector<BoxData> boxes;
    double x = c;
    for (const auto& [key, state] : visibles.entries()) {
        // Keys with no state get no box; a state of false still gets one, shown as off.
        if (!state) continue;
        const double w = CAPTION_WIDTH_FACTOR * measure(key);
        BoxData box;
        box.left = x;
        // Each box is 12 px wider than its caption, the next box starts 6 px after it, and the
        // boxes span 2 % to 9 % of the height.
        box.right = x + w + 12;
        box.top = 0.02 * h;
        box.bottom = 0.09 * h;
        box.key = key;
        box.caption = key;
        box.is_on = *state;
        box.text_position = {box.left + c, 0.09 * h - c + 2};
        boxes.push_back(std::move(box));
        x += w + 18;
    }
    return boxes;
}

std::string get_parameter_caption(const std::string& name) {
    std::string caption;
    for (std::size_t i = 0; i < name.size();) {
        // Every occurrence of "phi" anywhere in the name is replaced, e.g. "phi_2" becomes "φ_2";
        // all other bytes are copied unchanged.
        if (name.compare(i, 3, "phi") == 0) {
            caption += "\u03c6";
            i += 3;
        } else {
            caption += name[i++];
        }
    }
    return caption;
}

std::vector<BoxData> layout_parameter_boxes(const std::vector<std::pair<std::string, bool>>& parameters,
                                            int canvas_height, const MeasureText& measure) {
    const int f = get_box_font_size(canvas_height);
    const double c = static_cast<int>(0.8 * f);
    const double h = canvas_height;
    std::vector<BoxData> boxes;
    double x = c;
    for (const auto& [name, is_moving] : parameters) {
        // Names ending in an asterisk take no box and no space.
        if (name.ends_with('*')) continue;
        BoxData box;
        box.caption = get_parameter_caption(name);
        // Parameter captions get 2 px over their measured width, instead of the 5 % margin the
        // layer boxes use.
        const double w = measure(box.caption) + 2;
        box.left = x;
        box.right = x + w + 12;
        box.top = 0.91 * h;
        box.bottom = 0.98 * h;
        box.key = name;
        box.is_on = is_moving;
        box.is_parameter = true;
        box.text_position = {box.left + c, 0.98 * h - c + 2};
        boxes.push_back(std::move(box));
        x += w + 18;
    }
    return boxes;
}

const BoxData* find_hit_box(const std::vector<BoxData>& boxes, const Vec2& point) {
    for (const BoxData& box : boxes) {
        // Edges count as inside, and where boxes overlap the earliest in the vector wins.
        if (box.left <= point[0] && point[0] <= box.right && box.top <= point[1] && point[1] <= box.bottom) return &box;
    }
    return nullptr;
}

}  // namespace morphalyst::gui
