// Frames of the 3D viewer painted into an offscreen image: the C60 cage fit (120 points, 180
// edges and bonds, 60 deviations with their texts) and a cell of 2000 atoms. Each frame is
// what a drag step costs: rotate every point, sort the draw list, paint it antialiased.
// CPU time is that of the whole process; on a busy machine it is the better guide than wall
// time. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "../tests/gui/viewer_fixtures.hpp"
#include "gui/viewer/run_displays.hpp"

namespace {

using namespace morphalyst;
using namespace morphalyst::gui;

constexpr int SIZE = 800;

// A display turned a little every frame, as a slow drag would, and painted.
void paint_frames(benchmark::State& state, BaseDisplay& display) {
    display.resize(SIZE, SIZE);
    QImage image(SIZE, SIZE, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(400, 400), QPointF(400, 400), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&display, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(400 + 3 + step % 5, 401), QPointF(400, 400), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&display, &move);
        ++step;
        display.update_frame();
        QPainter painter(&image);
        display.render_frame(painter, image.size());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["items"] = static_cast<double>(display.frame().data_to_display.size());
}

void BM_ViewerFrameC60Fit(benchmark::State& state) {
    const auto run = gui::testing::c60_cage_fit();
    LayerStates preferences = main_window_visual_preferences();
    FitDisplay display(nullptr, preferences, nullptr, *run.arrangement, *run.fit);
    paint_frames(state, display);
}
BENCHMARK(BM_ViewerFrameC60Fit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ViewerFrameCell2000Atoms(benchmark::State& state) {
    const auto cell = gui::testing::grid_cell_structure(2000, 26.0);
    LayerStates preferences = main_window_visual_preferences();
    CellDisplay display(nullptr, preferences, nullptr, *cell.structure);
    paint_frames(state, display);
}
BENCHMARK(BM_ViewerFrameCell2000Atoms)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
