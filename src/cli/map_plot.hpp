#pragma once
// The drawing of a shape map for `map --plot`. The chart is drawn by the interface's chart
// code (Qt Charts), which the command-line library must not depend on: the program registers
// it at start when it is built with Qt, and without it --plot says so.

#include <functional>
#include <optional>
#include <string>

#include "core/shape_map/shape_map.hpp"

namespace morphalyst::cli {

// Draws the map into OUT.svg or OUT.png; returns the complete message when it cannot.
using ShapeMapPlotter = std::function<std::optional<std::string>(const ShapeMap& map, const std::string& path)>;

void set_shape_map_plotter(ShapeMapPlotter plotter);
// The registered plotter, or an empty function.
const ShapeMapPlotter& get_shape_map_plotter();

}  // namespace morphalyst::cli
