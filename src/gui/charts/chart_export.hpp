#pragma once
// Writing a chart to a file without a window: SVG through Qt SVG's generator and PNG through
// an image, both by rendering the chart's scene. plot_shape_map_file is what the command line
// calls; it brings up an application on the offscreen platform when there is none, so that it
// needs no display.

#include <QtCharts/QChart>

#include <QSize>
#include <QString>

#include <optional>
#include <string>

#include "core/shape_map/shape_map.hpp"

namespace morphalyst::charts {

inline constexpr QSize DEFAULT_CHART_SIZE{900, 760};

// Writes the chart as SVG when the path ends in ".svg", as PNG otherwise; returns the complete
// message when the file cannot be written. The chart must not be shown in a view (the window
// draws a chart of its own for the file); it is resized to `size` for the drawing.
std::optional<QString> save_chart(QChart& chart, const QString& path, QSize size = DEFAULT_CHART_SIZE);

std::optional<std::string> plot_shape_map_file(const ShapeMap& map, const std::string& path);

}  // namespace morphalyst::charts
