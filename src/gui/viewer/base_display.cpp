/*
 * Holds a scene, a view state and a computed frame, and drives them with a QTimer. Input handlers
 * only change view_ and set needs_frame_. Each tick of update_frame() recomputes the frame when
 * something moved or the kind animates, then schedules a repaint. paintEvent draws the last frame,
 * with the clickable boxes laid out again for the current height. Nothing happens until a kind
 * calls start(). kill() stops the timer and clears the items to draw.
 */
#include "gui/viewer/base_display.hpp"

#include <QLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace morphalyst::gui {

namespace {

Vec2 to_vec(const QPointF& point) { return {point.x(), point.y()}; }

}  // namespace

BaseDisplay::BaseDisplay(QWidget* canvas, LayerStates& preferences, CommentLine* commentline)
    : QWidget(canvas), dict_visual_preferences_(preferences), commentline_(commentline) {
    // Every paint fills the whole widget, black in render_frame or the background colour in
    // paint_display, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
    if (canvas != nullptr) {
        QLayout* layout = canvas->layout();
        // A canvas without a layout gets a margin-free vertical one, so the display fills it.
        if (layout == nullptr) {
            layout = new QVBoxLayout(canvas);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(this);
    }
    timer_.setInterval(FRAME_INTERVAL_MS);
    // The timer is only started by start().
    connect(&timer_, &QTimer::timeout, this, [this] { update_frame(); });
}

void BaseDisplay::start(DisplayScene scene, LayerStates visibles) {
    scene_ = std::move(scene);
    dict_visibles_ = std::move(visibles);
    set_base_scale_factor(view_, scene_.base_scale_factor);
    // The new scene may have other points and labels, so the prepared texts are built again at the
    // next paint.
    paint_cache_.texts.invalidate();
    if (!scene_.error_message.empty()) show_error(scene_.error_message);
    is_started_ = true;
    needs_frame_ = true;
    // The first frame is computed at once rather than at the first tick.
    update_frame();
    timer_.start();
}

void BaseDisplay::reset_view() {
    if (!exists_ || !is_started_) return;
    view_ = ViewState{};
    set_base_scale_factor(view_, scene_.base_scale_factor);
    view_.rotation_has_changed = true;
    needs_frame_ = true;
    update_frame();
}

void BaseDisplay::show_error(const std::string& message) {
    if (commentline_ != nullptr) commentline_->show_error(QString::fromStdString(message));
}

void BaseDisplay::kill() {
    // Repeated calls do nothing.
    if (!exists_) return;
    exists_ = false;
    timer_.stop();
    // With data_to_display empty and exists_ false, a paint before deletion shows only black and
    // box_data() gives no boxes.
    frame_.data_to_display.clear();
    hide();
    // deleteLater deletes the widget from the event loop, after the current event has been
    // handled.
    deleteLater();
}

CanvasSize BaseDisplay::canvas_size() const { return {static_cast<double>(width()), static_cast<double>(height())}; }

bool BaseDisplay::update_frame() {
    // The timer stops itself on a display that is killed or not yet started.
    if (!exists_ || !is_started_) {
        timer_.stop();
        return false;
    }
    // Idle ticks cost nothing and repaint nothing.
    if (!needs_frame_ && !is_animated()) return false;
    // The order matters: the kind renews its points, the rotation is refreshed from the view and
    // the model axis, the points are rotated, and only then is the draw list built with the
    // visible layers.
    update_vecs();
    refresh_rotation_matrix(view_, scene_.model_axis_copy);
    rotate_elements(scene_, view_, frame_);
    prepare_shape_display(scene_, dict_visibles_, frame_);
    needs_frame_ = false;
    update();
    return true;
}

std::vector<BoxData> BaseDisplay::box_data() const {
    if (!exists_ || !is_started_) return {};
    const int h = height();
    const MeasureText measure = get_box_text_measure(h);
    std::vector<BoxData> boxes = layout_layer_boxes(dict_visibles_, h, measure);
    // Parameter boxes follow the layer boxes and are measured with the same box font for this
    // height.
    std::vector<BoxData> parameters = layout_parameter_boxes(get_parameter_states(), h, measure);
    boxes.insert(boxes.end(), std::make_move_iterator(parameters.begin()), std::make_move_iterator(parameters.end()));
    return boxes;
}

void BaseDisplay::render_frame(QPainter& painter, const QSize& size) {
    if (!exists_ || !is_started_) {
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::black);
        return;
    }
    const std::vector<BoxData> boxes = box_data();
    paint_display(painter, size, {scene_, frame_, dict_visibles_, view_, boxes}, paint_cache_);
}

void BaseDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    render_frame(painter, size());
}

void BaseDisplay::mousePressEvent(QMouseEvent* event) {
    if (!is_started_ || !exists_) return;
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        // The drag handlers below receive view_ holding this press point.
        view_.drag_start = to_vec(event->position());
    }
}

void BaseDisplay::mouseMoveEvent(QMouseEvent* event) {
    if (!is_started_ || !exists_) return;
    const Vec2 pointer = to_vec(event->position());
    const CanvasSize canvas = canvas_size();
    // A canvas under one pixel on either side ignores drags.
    if (canvas.width < 1 || canvas.height < 1) return;
    if (event->buttons() & Qt::LeftButton) {
        // Shift is tested first, so Shift with Control turns about the line of sight.
        if (event->modifiers() & Qt::ShiftModifier) {
            rotate_z(view_, pointer, canvas);
        } else if (event->modifiers() & Qt::ControlModifier) {
            rotate_phi(view_, pointer, canvas);
        } else {
            rotate_xy(view_, pointer, canvas);
        }
    } else if (event->buttons() & Qt::RightButton) {
        shift(view_, pointer, canvas);
    } else {
        // A move with no button pressed does not mark the frame.
        return;
    }
    // The frame is recomputed at the next timer tick, not here.
    needs_frame_ = true;
}

void BaseDisplay::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left release counts as a click. A release that ends a left drag also counts, at the
    // point where the button was let go.
    if (!is_started_ || !exists_ || event->button() != Qt::LeftButton) return;
    canvas_clicked(to_vec(event->position()));
}

void BaseDisplay::wheelEvent(QWheelEvent* event) {
    if (!is_started_ || !exists_) return;
    const int delta = event->angleDelta().y();
    // A purely horizontal wheel turn is ignored and the event is not accepted.
    if (delta == 0) return;
    zoom(view_, delta);
    needs_frame_ = true;
    event->accept();
}

void BaseDisplay::canvas_clicked(const Vec2& point) {
    const std::vector<BoxData> boxes = box_data();
    const BoxData* hit = find_hit_box(boxes, point);
    if (hit == nullptr) return;
    // The key is copied before the layer states change.
    const std::string key = hit->key;
    needs_frame_ = true;
    if (hit->is_parameter) {
        // Parameter boxes go to the kind; layer boxes are switched below.
        toggle_param(key);
        return;
    }
    dict_visibles_.toggle(key);
    const bool is_on = dict_visibles_.is_on(key);
    // Preferences outlive the display; keys the window does not keep are left alone.
    auto set_preference = [this](const std::string& layer, bool state) {
        if (dict_visual_preferences_.has(layer)) dict_visual_preferences_.set(layer, state);
    };
    auto switch_off = [&](const std::string& layer) {
        if (dict_visibles_.has(layer)) dict_visibles_.set(layer, false);
        set_preference(layer, false);
    };
    // A fit scene holds both real and model points.
    const bool shows_fit = !scene_.real_vecs_copy.empty() && !scene_.model_vecs_copy.empty();
    // The preference is kept only in fit scenes, or for labels in any scene. Switching axes in a
    // model-only display changes only dict_visibles_.
    if (shows_fit || key == LAYER_LABELS) set_preference(key, is_on);
    // Labels and coordinates exclude each other: switching one on switches the other off, in the
    // visibles and in the preferences.
    if (key == LAYER_LABELS && is_on) {
        switch_off(LAYER_COORDINATES);
    } else if (key == LAYER_COORDINATES && is_on) {
        switch_off(LAYER_LABELS);
    } else if (key == LAYER_VORONOI && scene_.voronoi_vecs_copy.empty()) {
        add_voronoi();
    }
}

}  // namespace morphalyst::gui
