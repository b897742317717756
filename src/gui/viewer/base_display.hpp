#pragma once
// The 3D wireframe viewer on a window's canvas. BaseDisplay alone is an inert black
// placeholder; its kinds (model, fit, arrangement, cell) take their scene, bind the pointer
// (drag: rotate; Shift-drag: turn about the line of sight; Control-drag: turn about the model
// axis; right drag: shift; wheel: zoom; click on a box: switch a layer or a parameter) and run
// a 30 ms frame loop that recomputes and repaints only when something moved.
//
// A display places itself in its canvas (adding a layout when the canvas has none) and lives
// until kill(), which stops it, hides it and deletes it from the event loop: hold it through a
// QPointer.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "gui/kit/comment_line.hpp"
#include "gui/viewer/display_painter.hpp"
#include "gui/viewer/display_scene.hpp"
#include "gui/viewer/viewer_view.hpp"
#include "gui/viewer/visual_preferences.hpp"

namespace morphalyst::gui {

class BaseDisplay : public QWidget {
    Q_OBJECT
public:
    static constexpr int FRAME_INTERVAL_MS = 30;

    // preferences belong to the owning window and must outlive the display; commentline may be null.
    BaseDisplay(QWidget* canvas, LayerStates& preferences, CommentLine* commentline);

    // Ends the display: its boxes go at once, it paints nothing more and is deleted later.
    void kill();
    bool exists() const { return exists_; }
    bool is_running() const { return timer_.isActive(); }

    // One tick of the frame loop: when something moved since the last frame, the points are
    // renewed, rotated and sorted, and a repaint is scheduled. Returns whether it did so.
    bool update_frame();
    // Back to the rotation, shift and zoom the display started with.
    void reset_view();
    // Paints the current frame onto any paint device of the given size.
    void render_frame(QPainter& painter, const QSize& size);

    const DisplayScene& scene() const { return scene_; }
    const ViewState& view() const { return view_; }
    const LayerStates& dict_visibles() const { return dict_visibles_; }
    const DisplayFrame& frame() const { return frame_; }
    // Top boxes, then parameter boxes, at the current canvas size.
    std::vector<BoxData> box_data() const;

    QSize sizeHint() const override { return {420, 420}; }

protected:
    // Called by each kind at the end of its construction.
    void start(DisplayScene scene, LayerStates visibles);
    void mark_moved() { needs_frame_ = true; }
    void show_error(const std::string& message);

    // The overridable steps of a frame and of a box click.
    virtual void update_vecs() {}
    virtual void add_voronoi() {}
    virtual std::vector<std::pair<std::string, bool>> get_parameter_states() const { return {}; }
    virtual void toggle_param(const std::string&) {}
    // True while the picture changes by itself (a model's animation).
    virtual bool is_animated() const { return false; }

    void canvas_clicked(const Vec2& point);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    DisplayScene scene_;
    LayerStates& dict_visual_preferences_;
    CommentLine* commentline_;
    PaintCache paint_cache_;
    LayerStates dict_visibles_;

private:
    CanvasSize canvas_size() const;

    ViewState view_;
    DisplayFrame frame_;
    QTimer timer_;
    bool exists_ = true;
    bool is_started_ = false;
    bool needs_frame_ = false;
};

}  // namespace morphalyst::gui
