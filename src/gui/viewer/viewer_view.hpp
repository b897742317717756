#pragma once
// How the 3D viewer turns pointer gestures into rotation, shift and zoom, and 3D points into
// canvas pixels: orthographic, y down, scale relative to the shorter canvas side. Also the
// geometry of the arrows and of the captioned boxes along the edges. Free of Qt, so that the
// formulas are tested without a window.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/base/vector_types.hpp"
#include "gui/viewer/visual_preferences.hpp"

namespace morphalyst::gui {

struct CanvasSize {
    double width = 0.0;
    double height = 0.0;
    double shorter_side() const { return width < height ? width : height; }
};

// Rotation, shift and zoom of one display; all neutral at start.
struct ViewState {
    std::array<double, 4> rotation_values{};  // alpha about x, beta about y, gamma about z, phi about the model axis
    Mat3 rotation_matrix = IDENTITY_MATRIX;
    bool rotation_has_changed = false;
    Vec2 shift_values{0.0, 0.0};
    Vec3 shift_vec = ZERO_VEC;
    double zoom_factor = 1.0;
    double base_scale_factor = 1.0;
    double scale_factor = 1.0;
    Vec2 drag_start{-1.0, -1.0};
};

// A shift whose size times the base scale exceeds this leaves the picture: refused.
inline constexpr double MAX_SHIFT = 0.7;

// Gesture steps from drag_start to the pointer; each ends with drag_start := pointer.
void rotate_xy(ViewState& view, const Vec2& pointer, const CanvasSize& canvas);
void rotate_z(ViewState& view, const Vec2& pointer, const CanvasSize& canvas);
void rotate_phi(ViewState& view, const Vec2& pointer, const CanvasSize& canvas);
void shift(ViewState& view, const Vec2& pointer, const CanvasSize& canvas);
// wheel_delta in eighths of a degree: one notch of a standard wheel is 120 and zooms by 10 %.
void zoom(ViewState& view, double wheel_delta);
void set_base_scale_factor(ViewState& view, double base_scale_factor);

// Rz(gamma) Ry(beta) Rx(alpha), then turned by phi about the unrotated model axis (a zero
// axis turns nothing).
Mat3 get_view_rotation_matrix(const std::array<double, 4>& rotation_values, const Vec3& model_axis);
// Rebuilds the view's matrix when its angles changed.
void refresh_rotation_matrix(ViewState& view, const Vec3& model_axis);

// Pixel position of a rotated point: (W/2 + k x, H/2 + k y) with k = scale_factor * min(W, H).
inline Vec2 project(const Vec3& point, double scale_factor, const CanvasSize& canvas) {
    const double k = scale_factor * canvas.shorter_side();
    return {canvas.width / 2 + k * point[0], canvas.height / 2 + k * point[1]};
}

// An arrow drawn from the x and y components of a direction: shaft, tip, two barbed
// triangles, the quadrilateral between them and the label's west anchor. A direction along
// the line of sight or parallel to CROOKED_VEC has no barbs (has_barbs false).
struct ArrowGeometry {
    Vec2 shaft_start{};
    Vec2 shaft_end{};
    bool has_barbs = false;
    std::array<std::array<Vec2, 3>, 2> triangles{};
    std::array<Vec2, 4> quadrilateral{};
    Vec2 label_position{};
};
ArrowGeometry get_arrow_geometry(const Vec3& direction, const Vec2& origin, double shorter_side, double start,
                                 double finish, double canvas_width);

// Where the axis cross stands: (0.81 W, 0.80 H).
inline Vec2 get_axis_cross_origin(const CanvasSize& canvas) { return {0.81 * canvas.width, 0.80 * canvas.height}; }

// One captioned box along the top (a layer) or the bottom (a parameter) edge.
struct BoxData {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    std::string key;      // layer key or parameter name
    std::string caption;  // what the box shows
    bool is_on = false;
    bool is_parameter = false;
    Vec2 text_position{};  // south-west anchor of the caption
};

// Text width in pixels of a caption at the box font size.
using MeasureText = std::function<double(const std::string& text)>;

// Box font size for a canvas height: H div 40 + 1.
inline int get_box_font_size(int canvas_height) { return canvas_height / 40 + 1; }

// Boxes of every layer that has a state, in order, from the left edge.
std::vector<BoxData> layout_layer_boxes(const LayerStates& visibles, int canvas_height, const MeasureText& measure);
// Boxes of the parameters (moving or still) along the bottom; names ending in "*" get none.
std::vector<BoxData> layout_parameter_boxes(const std::vector<std::pair<std::string, bool>>& parameters,
                                            int canvas_height, const MeasureText& measure);
// A parameter's caption: "phi" written as the Greek letter.
std::string get_parameter_caption(const std::string& name);
// The first box containing the point, or nullptr.
const BoxData* find_hit_box(const std::vector<BoxData>& boxes, const Vec2& point);

}  // namespace morphalyst::gui
