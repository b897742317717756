/*
 * Entry point: with charts, installs the shape-map plotter, then runs the command line.
 */
#include "cli/cli_app.hpp"

#ifdef MORPHALYST_HAS_CHARTS
#include "cli/map_plot.hpp"
#include "gui/charts/chart_export.hpp"
#endif

int main(int argc, char** argv) {
#ifdef MORPHALYST_HAS_CHARTS
    morphalyst::cli::set_shape_map_plotter(&morphalyst::charts::plot_shape_map_file);
#endif
    return morphalyst::cli::run_cli(argc, argv);
}
