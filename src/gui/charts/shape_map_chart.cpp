/*
 * Builds the shape-map chart, which plots S(model_a) against S(model_b) with the
 * minimal-distortion path, the two ideal shapes at its ends and the map's points split by whether
 * they carry a coordinate. Both axes share one range, padded 5 % above the largest finite value
 * and rounded up to a whole tick step from nice_step. Marker size and opacity shrink as the total
 * point count grows. Series and axes are created with new and handed to the chart; the returned
 * struct holds raw pointers to them and index lists that lead from each series point back to
 * map.points.
 */
#include "gui/charts/shape_map_chart.hpp"

#include <QtCharts/QLegendMarker>
#include <QtCharts/QValueAxis>

#include <QBrush>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace morphalyst::charts {
namespace {

constexpr int PATH_POINTS = 121;

// Opaque for a few markers, fading to a floor as they multiply, so that dense regions darken.
int marker_alpha(std::size_t n) {
    if (n <= 50) return 220;
    // Example: n = 200 gives 220 · sqrt(0.25) = 110; from about n = 3087 on, the floor of 28
    // holds.
    return std::clamp(static_cast<int>(220.0 * std::sqrt(50.0 / static_cast<double>(n))), 28, 220);
}

double marker_size(std::size_t n) {
    if (n <= 200) return 9.0;
    if (n <= 5000) return 7.0;
    return 5.0;
}

QScatterSeries* make_points(const QString& name, QColor colour, std::size_t n_total) {
    auto* series = new QScatterSeries;
    series->setName(name);
    series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    series->setMarkerSize(marker_size(n_total));
    colour.setAlpha(marker_alpha(n_total));
    series->setColor(colour);
    // Without a border, overlapping markers blend only through the alpha of their fill.
    series->setBorderColor(Qt::transparent);
    return series;
}

// A tick step of 1, 2 or 5 times a power of ten that gives about five intervals.
double nice_step(double range) {
    const double raw = range / 5.0;
    // Example: range 10.5 gives raw 2.1, power 1 and step 5; range 1.05 gives raw 0.21, power 0.1
    // and step 0.5. The range must be positive for the logarithm.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw) return factor * power;
    }
    // Reached when raw lies between 5 and 10 times the power, e.g. raw 7 gives 10.
    return 10.0 * power;
}

}  // namespace

QString shape_axis_title(const std::string& model) { return QStringLiteral("S(%1)").arg(QString::fromStdString(model)); }

ShapeMapChart build_shape_map_chart(const ShapeMap& map) {
    ShapeMapChart result;
    result.chart = new QChart;
    QChart* chart = result.chart;
    chart->setTitle(QStringLiteral("Shape map: %1 \u2192 %2").arg(QString::fromStdString(map.model_a),
                                                                  QString::fromStdString(map.model_b)));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setBackgroundRoundness(0);

    // Non-finite values are skipped; when none is positive, the range falls back to 1.
    double top = std::isfinite(map.s_ab) ? map.s_ab : 0.0;
    for (const ShapeMapPoint& point : map.points) {
        if (std::isfinite(point.s_a)) top = std::max(top, point.s_a);
        if (std::isfinite(point.s_b)) top = std::max(top, point.s_b);
    }
    top = top > 0.0 ? top * 1.05 : 1.0;
    const double step = nice_step(top);
    // Example: a largest value of 10 becomes 10.5, the step is 5 and the top is 15.
    top = std::ceil(top / step) * step;

    result.path = new QLineSeries;
    result.path->setName(QString::fromUtf8(PATH_SERIES_NAME));
    QPen pen(QColor(40, 40, 40));
    pen.setWidthF(2.0);
    result.path->setPen(pen);
    // Without a finite s_ab, neither the path nor the ideal shapes get points, but both series
    // still appear in the legend.
    if (std::isfinite(map.s_ab)) {
        for (const ShapePathPoint& point : get_minimal_distortion_path(map.s_ab, PATH_POINTS)) {
            result.path->append(point.s_a, point.s_b);
        }
    }

    std::size_t n_near = 0;
    // Points with a coordinate count as near the path; n_near and n_total - n_near name the two
    // series in the legend.
    for (const ShapeMapPoint& point : map.points) n_near += point.coordinate ? 1 : 0;
    const std::size_t n_total = map.points.size();
    const QString threshold = QString::number(map.deviation_max, 'g', 4);
    result.near_path = make_points(
        QStringLiteral("within %1 % of the path: %2").arg(threshold).arg(n_near), QColor(31, 100, 190), n_total);
    result.off_path = make_points(
        QStringLiteral("off the path: %1").arg(n_total - n_near), QColor(225, 110, 20), n_total);
    QList<QPointF> near_list;
    QList<QPointF> off_list;
    for (std::size_t i = 0; i < map.points.size(); ++i) {
        const ShapeMapPoint& point = map.points[i];
        if (point.coordinate) {
            near_list.append(QPointF(point.s_a, point.s_b));
            // near_points and off_points map each point's position in its series to its index in
            // map.points.
            result.near_points.push_back(i);
        } else {
            off_list.append(QPointF(point.s_a, point.s_b));
            result.off_points.push_back(i);
        }
    }
    result.near_path->replace(near_list);
    result.off_path->replace(off_list);

    // A and B themselves, at the two ends of the path, named on the map.
    result.ideal_shapes = new QScatterSeries;
    result.ideal_shapes->setName(QStringLiteral("ideal shapes A and B"));
    result.ideal_shapes->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    result.ideal_shapes->setMarkerSize(10.0);
    result.ideal_shapes->setColor(QColor(40, 40, 40));
    if (std::isfinite(map.s_ab)) {
        // A lies at S(A) = 0 and S(B) = s_ab, and B the other way round.
        result.ideal_shapes->append(0.0, map.s_ab);
        result.ideal_shapes->append(map.s_ab, 0.0);
    }

    // Drawn in this order, so that arrangements at the ends stay visible over the ideal shapes.
    chart->addSeries(result.path);
    chart->addSeries(result.ideal_shapes);
    chart->addSeries(result.off_path);
    chart->addSeries(result.near_path);

    auto* axis_x = new QValueAxis;
    axis_x->setTitleText(shape_axis_title(map.model_a));
    auto* axis_y = new QValueAxis;
    axis_y->setTitleText(shape_axis_title(map.model_b));
    for (QValueAxis* axis : {axis_x, axis_y}) {
        axis->setRange(0.0, top);
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(0.0);
        axis->setTickInterval(step);
        // The decimals follow the step: 5 gives "%.0f", 0.5 gives "%.1f" and 0.05 gives "%.2f".
        axis->setLabelFormat(step >= 1.0 ? "%.0f" : (step >= 0.1 ? "%.1f" : "%.2f"));
        axis->setMinorTickCount(1);
    }
    chart->addAxis(axis_x, Qt::AlignBottom);
    chart->addAxis(axis_y, Qt::AlignLeft);
    // The axes are attached only after being added to the chart, because attachAxis needs an axis
    // the chart already holds.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(axis_x);
        series->attachAxis(axis_y);
    }
    return result;
}

}  // namespace morphalyst::charts
