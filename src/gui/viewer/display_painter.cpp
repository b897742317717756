/*
 * Paints one frame of the 3D viewer with QPainter. It draws the background, the optional axis
 * arrows, then the frame's draw items in their given order: discs, edges, two-coloured bonds,
 * dashed deviations, corners and the model axis. Deviation texts and the layer and parameter boxes
 * follow on top. PaintCache keeps what is costly to rebuild between paints: DisplayTexts holds
 * prepared QStaticText for each point set's labels and coordinates and for the deviations, and
 * DiscSprites holds antialiased disc images keyed by colour and radius. Font sizes given in points
 * become pixel sizes at 96/72 pixels per point.
 */
#include "gui/viewer/display_painter.hpp"

#include <QColor>
#include <QFontMetricsF>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <algorithm>
#include <cmath>

namespace morphalyst::gui {

namespace {

// 12 points give 16 pixels; 14 points give 18.67, rounded to 19.
constexpr double POINTS_TO_PIXELS = 96.0 / 72.0;
constexpr double LINE_WIDTH = 6.0;
constexpr double BOX_LINE_WIDTH = 3.0;
// On a 400-pixel shorter side, discs get a 10-pixel radius.
constexpr double DISC_RADIUS = 0.025;    // of the shorter canvas side
// Corners are discs this much smaller than an atom's. With a 10-pixel atom radius a corner disc
// has radius 3, and at 7 pixels or less no corner is drawn.
constexpr double CORNER_INSET = 7.0;     // pixels less than an atom's disc
constexpr int MIN_PAINTED_SIDE = 2;      // a smaller canvas shows nothing
const std::array<const char*, 3> AXIS_LABELS{"x", "y", "z"};

// QColor::fromRgb ignores the top byte of a QRgb, so every 0xRRGGBB colour comes out opaque.
QColor to_qcolor(Colour colour) { return QColor::fromRgb(static_cast<QRgb>(colour)); }
QPointF to_point(const Vec2& p) { return {p[0], p[1]}; }

QPen line_pen(Colour colour, double width = LINE_WIDTH) {
    QPen pen(to_qcolor(colour), width);
    // A flat cap ends a line exactly at its end points, so the two halves of a bond meet at the
    // middle without overlapping.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void prepare_text(QStaticText& text, const QFont& font) {
    text.setTextFormat(Qt::PlainText);
    // The layout is computed once for this font and the identity transform, and is reused on every
    // draw.
    text.prepare(QTransform(), font);
}

// One label and one coordinate text per style, at the same index as its point.
void build_texts(const std::vector<PointStyle>& styles, std::vector<QStaticText>& labels,
                 std::vector<QStaticText>& coordinates) {
    labels.clear();
    coordinates.clear();
    for (const PointStyle& style : styles) {
        labels.emplace_back(QString::fromStdString(style.label));
        coordinates.emplace_back(QString::fromStdString(style.coordinates));
    }
    // Labels are shown in the larger font, coordinates in the smaller one.
    const QFont label_font = get_viewer_font(14, true);
    const QFont coordinate_font = get_viewer_font(12, true);
    for (QStaticText& text : labels) prepare_text(text, label_font);
    for (QStaticText& text : coordinates) prepare_text(text, coordinate_font);
}

// Text anchored at the middle of its left edge ("west").
void draw_west(QPainter& painter, const QPointF& anchor, const QStaticText& text) {
    // drawStaticText places the top-left corner, so half the text's height is subtracted to centre
    // it vertically on the anchor.
    painter.drawStaticText(QPointF(anchor.x(), anchor.y() - text.size().height() / 2), text);
}

void draw_arrow(QPainter& painter, const Vec3& direction, const Vec2& origin, double shorter_side, double start,
                double finish, double width, const char* label) {
    // All shapes come from get_arrow_geometry; this function only strokes and fills them.
    const ArrowGeometry arrow = get_arrow_geometry(direction, origin, shorter_side, start, finish, width);
    painter.setPen(line_pen(ARROW_COLOUR));
    painter.drawLine(to_point(arrow.shaft_start), to_point(arrow.shaft_end));
    // Without barbs only the shaft is drawn.
    if (arrow.has_barbs) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(to_qcolor(ARROW_COLOUR));
        for (const auto& triangle : arrow.triangles) {
            painter.drawPolygon(QPolygonF({to_point(triangle[0]), to_point(triangle[1]), to_point(triangle[2])}));
        }
        const auto& q = arrow.quadrilateral;
        painter.drawPolygon(QPolygonF({to_point(q[0]), to_point(q[1]), to_point(q[2]), to_point(q[3])}));
    }
    if (label != nullptr) {
        painter.setPen(to_qcolor(ARROW_COLOUR));
        painter.setFont(get_viewer_font(14, true));
        const QString text = QString::fromLatin1(label);
        const QFontMetricsF metrics(painter.font());
        // drawText places the baseline, so adding (ascent − descent) / 2 centres the glyphs
        // vertically on label_position. With ascent 15 and descent 4, the baseline goes 5.5 pixels
        // lower.
        painter.drawText(QPointF(arrow.label_position[0], arrow.label_position[1] + (metrics.ascent() - metrics.descent()) / 2),
                         text);
    }
}

void draw_boxes(QPainter& painter, const std::vector<BoxData>& boxes, int canvas_height) {
    // The box font depends on the canvas height in the same way as get_box_text_measure, so the
    // widths used for layout match the painted text.
    const QFont font = get_viewer_font(get_box_font_size(canvas_height), false);
    painter.setFont(font);
    const double descent = QFontMetricsF(font).descent();
    painter.setBrush(Qt::NoBrush);
    for (const BoxData& box : boxes) {
        const QColor colour = to_qcolor(box.is_on ? BOX_ON_COLOUR : BOX_OFF_COLOUR);
        QPen pen(colour, BOX_LINE_WIDTH);
        // Miter joins give the box sharp corners.
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawRect(QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom)));
        // South-west anchor: the bottom of the text's box on the anchor.
        painter.drawText(QPointF(box.text_position[0], box.text_position[1] - descent), QString::fromStdString(box.caption));
    }
}

}  // namespace

QFont get_viewer_font(double points, bool bold) {
    // The SansSerif hint lets Qt pick a sans-serif family where Helvetica is not installed.
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::SansSerif);
    // The size is at least one pixel: 0.5 points give 0.67, which rounds to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * POINTS_TO_PIXELS))));
    font.setBold(bold);
    return font;
}

MeasureText get_box_text_measure(int canvas_height) {
    const QFontMetricsF metrics(get_viewer_font(get_box_font_size(canvas_height), false));
    // The metrics are captured by value, so the measure stays usable after this function returns.
    return [metrics](const std::string& text) { return metrics.horizontalAdvance(QString::fromStdString(text)); };
}

void DisplayTexts::refresh(const DisplayScene& scene) {
    // A full rebuild happens only while the texts are marked invalid, for instance after a
    // display's start().
    if (!is_valid_) {
        build_texts(scene.real_points, real_.labels, real_.coordinates);
        build_texts(scene.voronoi_points, voronoi_.labels, voronoi_.coordinates);
        deviations_.clear();
        for (const std::string& text : scene.deviation_texts) {
            deviations_.emplace_back(QString::fromStdString(text));
            prepare_text(deviations_.back(), get_viewer_font(12, true));
        }
        model_coordinates_are_valid_ = false;
        // Clearing the model labels and the flag forces the model texts to be built again below.
        model_.labels.clear();
    }
    // Model texts are also rebuilt when their count no longer matches the scene's model points.
    if (!model_coordinates_are_valid_ || model_.labels.size() != scene.model_points.size()) {
        build_texts(scene.model_points, model_.labels, model_.coordinates);
    }
    is_valid_ = true;
    model_coordinates_are_valid_ = true;
}

const DisplayTexts::SetTexts& DisplayTexts::texts(PointSet set) const {
    switch (set) {
        case PointSet::model: return model_;
        case PointSet::voronoi: return voronoi_;
        case PointSet::real:
        // Real and corner points both use the real set's texts.
        case PointSet::corner: break;
    }
    return real_;
}

const QStaticText& DisplayTexts::point_text(PointSet set, int index, bool show_labels) const {
    const SetTexts& set_texts = texts(set);
    // The index must lie within the set's texts; it is not checked here.
    return (show_labels ? set_texts.labels : set_texts.coordinates)[static_cast<std::size_t>(index)];
}

const QImage& DiscSprites::get(Colour colour, double radius) {
    // Radii in eighths of a pixel: a resized canvas gets new sprites, and old sizes are dropped.
    const auto eighths = static_cast<std::uint64_t>(std::lround(radius * 8));
    // The colour takes the upper 32 bits and the eighths the lower ones, so 0x4455ff at radius 10
    // and the same colour at radius 9 get different keys.
    const std::uint64_t key = (static_cast<std::uint64_t>(colour) << 32) | eighths;
    if (const auto it = sprites_.find(key); it != sprites_.end()) return it->second;
    // Past 256 sprites the cache is emptied wholesale and refilled on demand.
    if (sprites_.size() > 256) sprites_.clear();
    // The side is odd and leaves a margin for antialiasing: radius 10 gives 23 pixels, with the
    // centre at 11.5.
    const int side = 2 * static_cast<int>(std::ceil(radius)) + 3;
    QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(to_qcolor(colour));
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), radius, radius);
    painter.end();
    return sprites_.emplace(key, std::move(sprite)).first->second;
}

void paint_display(QPainter& painter, const QSize& size, const PaintInput& input, PaintCache& cache) {
    DisplayTexts& texts = cache.texts;
    auto draw_disc = [&](const QPointF& centre, Colour colour, double radius) {
        const QImage& sprite = cache.discs.get(colour, radius);
        const double half = sprite.width() / 2.0;
        // The sprite's top-left corner is rounded to a whole pixel: centre (100.4, 50) with side
        // 23 gives (89, 39).
        painter.drawImage(QPoint(static_cast<int>(std::lround(centre.x() - half)), static_cast<int>(std::lround(centre.y() - half))),
                          sprite);
    };
    painter.fillRect(QRect(QPoint(0, 0), size), to_qcolor(BACKGROUND_COLOUR));
    // Below 2 pixels on either side only the background is painted, boxes included.
    if (size.width() < MIN_PAINTED_SIDE || size.height() < MIN_PAINTED_SIDE) return;
    // Zoomed-in pictures reach beyond the canvas; nothing may spill onto whatever lies outside.
    painter.setClipRect(QRect(QPoint(0, 0), size));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The texts are refreshed before any of them is drawn.
    texts.refresh(input.scene);

    const CanvasSize canvas{static_cast<double>(size.width()), static_cast<double>(size.height())};
    const double s = canvas.shorter_side();
    const double scale_factor = input.view.scale_factor;
    const LayerStates& visibles = input.visibles;
    const DisplayFrame& frame = input.frame;
    const bool show_labels = visibles.is_on(LAYER_LABELS);
    const bool show_texts = show_labels || visibles.is_on(LAYER_COORDINATES);
    const bool show_axes = visibles.is_on(LAYER_AXES);
    // The painter's font matches the size the shown texts were prepared with, 14 for labels and 12
    // for coordinates, so QStaticText can reuse its layout.
    const QFont label_font = get_viewer_font(show_labels ? 14 : 12, true);
    const bool fits_model_to_atoms = input.scene.kind == DisplayKind::fit;

    if (show_axes) {
        const Vec2 origin = get_axis_cross_origin(canvas);
        for (std::size_t k = 0; k < 3; ++k) {
            // The three axes share one origin and are drawn from −0.005 to 0.12 of the shorter
            // side.
            draw_arrow(painter, frame.coordinate_system_real[k], origin, s, -0.005, 0.12, canvas.width, AXIS_LABELS[k]);
        }
    }

    const double radius = DISC_RADIUS * s;
    auto at = [&](PointSet set, int index) {
        // A rotated point of the set is projected to canvas pixels with the view's scale factor.
        return to_point(project(frame.points(set)[static_cast<std::size_t>(index)], scale_factor, canvas));
    };
    QPen deviation_pen = line_pen(DEVIATION_COLOUR);
    // Dash lengths count in pen widths, so the 6-pixel pen gives 4-pixel dashes and 2-pixel gaps.
    deviation_pen.setDashPattern({2.0 / 3.0, 1.0 / 3.0});
    // The axis labels changed the font, so the point-text font is set again.
    painter.setFont(label_font);
    // Items are painted in list order, later over earlier, so the order prepared in the frame
    // decides what covers what.
    for (const DrawItem& item : frame.data_to_display) {
        switch (item.kind) {
            case DrawKind::atom_point: {
                const QPointF centre = at(item.set, item.first);
                draw_disc(centre, item.colour, radius);
                if (show_texts) {
                    const QStaticText& text = texts.point_text(item.set, item.first, show_labels);
                    // A fitted vertex sits on its atom: its text goes one line lower to stay readable.
                    const double below = fits_model_to_atoms && item.set == PointSet::model ? text.size().height() : 0.0;
                    painter.setPen(to_qcolor(item.colour));
                    draw_west(painter,
                              QPointF(centre.x() - radius + 0.06 * canvas.width, centre.y() - radius + 0.025 * canvas.width + below),
                              text);
                }
                break;
            }
            case DrawKind::edge:
                painter.setPen(line_pen(item.colour));
                painter.drawLine(at(item.set, item.first), at(item.set, item.second));
                break;
            case DrawKind::bond: {
                const QPointF a = at(item.set, item.first);
                const QPointF b = at(item.set, item.second);
                // A bond is split at its middle, and each half takes its own atom's colour.
                const QPointF middle = (a + b) / 2;
                painter.setPen(line_pen(item.colour));
                painter.drawLine(a, middle);
                painter.setPen(line_pen(item.second_colour));
                painter.drawLine(b, middle);
                break;
            }
            case DrawKind::deviation:
                painter.setPen(deviation_pen);
                // First indexes a real point and second a model point.
                painter.drawLine(at(PointSet::real, item.first), at(PointSet::model, item.second));
                break;
            case DrawKind::corner:
                if (radius > CORNER_INSET) draw_disc(at(PointSet::corner, item.first), item.colour, radius - CORNER_INSET);
                break;
            case DrawKind::model_axis:
                if (show_axes) {
                    const double k = scale_factor * s;
                    // The model axis starts at the canvas centre moved by the view's shift, scaled
                    // by scale_factor times the shorter side.
                    const Vec2 origin{canvas.width / 2 + k * input.view.shift_vec[0], canvas.height / 2 + k * input.view.shift_vec[1]};
                    draw_arrow(painter, frame.model_axis, origin, s, 0.02, 0.16, canvas.width, nullptr);
                    painter.setFont(label_font);
                }
                break;
        }
    }

    // Deviation texts are painted in a second pass, so they lie over every line and disc.
    if (visibles.is_on(LAYER_DEVIATIONS)) {
        painter.setPen(to_qcolor(0xffffff));
        painter.setFont(get_viewer_font(12, true));
        for (const DrawItem& item : frame.data_to_display) {
            if (item.kind != DrawKind::deviation) continue;
            const QPointF middle = (at(PointSet::real, item.first) + at(PointSet::model, item.second)) / 2;
            // Deviation texts are indexed by the real point's index.
            const QStaticText& text = texts.deviation_text(item.first);
            painter.drawStaticText(middle - QPointF(text.size().width() / 2, text.size().height() / 2), text);
        }
    }
    // The boxes are painted last, on top of the picture.
    draw_boxes(painter, input.boxes, size.height());
}

}  // namespace morphalyst::gui
