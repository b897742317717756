/*
 * Renders a chart through a scene outside any window and writes it as SVG or as a PNG at twice the
 * pixel size; plot_shape_map_file wraps this for the command line and creates an offscreen
 * QApplication when none exists. save_chart adds the chart to a temporary scene, sizes it and
 * paints it. It then takes the chart out again, so the chart is still the caller's when the scene
 * is destroyed.
 */
#include "gui/charts/chart_export.hpp"

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "gui/charts/shape_map_chart.hpp"

namespace morphalyst::charts {
namespace {

void render(QGraphicsScene& scene, QPainter& painter, QSize size) {
    painter.setRenderHint(QPainter::Antialiasing);
    // The same rectangle as source and target maps scene units one to one onto the device.
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
}

}  // namespace

std::optional<QString> save_chart(QChart& chart, const QString& path, QSize size) {
    QGraphicsScene scene;
    scene.addItem(&chart);
    chart.setPos(0, 0);
    chart.resize(size);
    scene.setSceneRect(QRectF(QPointF(0, 0), size));

    std::optional<QString> problem;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(chart.title());
        QPainter painter;
        if (!painter.begin(&generator)) {
            problem = QStringLiteral("Cannot write the chart to '%1'.").arg(path);
        } else {
            render(scene, painter, size);
            painter.end();
        }
    } else {
        // Doubling the pixels with a device pixel ratio of 2 keeps painting coordinates at `size`,
        // so the default size gives a 1800×1520 PNG; the white fill sets the background.
        QImage image(size * 2, QImage::Format_ARGB32);
        image.setDevicePixelRatio(2.0);
        image.fill(Qt::white);
        QPainter painter(&image);
        render(scene, painter, size);
        painter.end();
        if (!image.save(path, "PNG")) problem = QStringLiteral("Cannot write the chart to '%1'.").arg(path);
    }

    // A QGraphicsScene deletes the items still in it when destroyed, so without this the chart
    // would be freed here.
    scene.removeItem(&chart);  // the chart stays the caller's
    return problem;
}

std::optional<std::string> plot_shape_map_file(const ShapeMap& map, const std::string& path) {
    // The command line has no application: make one on the offscreen platform for the drawing.
    std::unique_ptr<QApplication> application;
    if (QCoreApplication::instance() == nullptr) {
        // Notes of the platform (no runtime folder, no display) are no concern of the user's.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
        });
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Static because QApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "morphalyst-cli";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
    }
    ShapeMapChart chart = build_shape_map_chart(map);
    // The chart comes from new without a parent; `owner` is destroyed before `application`, so the
    // chart is freed while the application still exists.
    std::unique_ptr<QChart> owner(chart.chart);
    if (const auto problem = save_chart(*chart.chart, QString::fromStdString(path))) return problem->toStdString();
    return std::nullopt;
}

}  // namespace morphalyst::charts
