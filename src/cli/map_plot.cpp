/*
 * Keeps the single registered plotter in a function-local static, so that setting it and getting
 * it reach the same object, which is built on first use.
 */
#include "cli/map_plot.hpp"

#include <utility>

namespace morphalyst::cli {
namespace {

ShapeMapPlotter& plotter_slot() {
    static ShapeMapPlotter plotter;
    return plotter;
}

}  // namespace

void set_shape_map_plotter(ShapeMapPlotter plotter) { plotter_slot() = std::move(plotter); }

const ShapeMapPlotter& get_shape_map_plotter() { return plotter_slot(); }

}  // namespace morphalyst::cli
