#pragma once
// The shape map drawn with Qt Charts: S_A across, S_B up, the minimal distortion path from A
// (0, S_AB) to B (S_AB, 0) as a curve, and one marker per arrangement, those within the path
// deviation threshold in one colour and the others in another, with their counts on the
// legend. Markers get more transparent and smaller as their number grows, so that thousands
// of them show where they crowd. The same chart serves the window and the files written by
// the command line, so both look alike.

#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>

#include <cstddef>
#include <vector>

#include "core/shape_map/shape_map.hpp"

namespace morphalyst::charts {

inline constexpr const char* PATH_SERIES_NAME = "minimal distortion path";

struct ShapeMapChart {
    QChart* chart = nullptr;  // the caller (or the view it goes to) owns it
    QLineSeries* path = nullptr;
    QScatterSeries* near_path = nullptr;
    QScatterSeries* off_path = nullptr;
    QScatterSeries* ideal_shapes = nullptr;  // A and B themselves
    // For each marker of near_path and off_path, its index into the map's points.
    std::vector<std::size_t> near_points;
    std::vector<std::size_t> off_points;
};

ShapeMapChart build_shape_map_chart(const ShapeMap& map);

// The axis title of a model: "S(name)".
QString shape_axis_title(const std::string& model);

}  // namespace morphalyst::charts
