// The "Shape map" window as a user meets it: opened from the results of a run with the
// selected arrangement's two best models, a point hovered and clicked, the map exported.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtCharts/QChartView>
#include <gtest/gtest.h>

#include "gui/kit/button_array.hpp"
#include "gui/windows/shape_map_window.hpp"
#include "main_window_fixture.hpp"

namespace morphalyst::gui {
namespace {

using testing::MainWindowFixture;

const std::string OC = "octahedron[platonic]";
const std::string TPR = "trigonal_prism[uniform]";

ShapeMapWindow* open_map(MainWindowFixture& f) {
    QPushButton* button = nullptr;
    for (QWidget* widget : f.window->bottom_buttons()->buttons()) {
        auto* candidate = qobject_cast<QPushButton*>(widget);
        if (candidate != nullptr && candidate->text() == QStringLiteral("Shape map")) button = candidate;
    }
    if (button == nullptr) return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    return qobject_cast<ShapeMapWindow*>(f.window->dict_toplevel_windows["shape_map"].data());
}

TEST(ShapeMapWindow, OpensFromTheResultsHoversAndSelects) {
    MainWindowFixture f;
    // Without a run there is nothing to map.
    EXPECT_EQ(open_map(f), nullptr);
    EXPECT_TRUE(f.message_is_error());

    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif", "Al2O3_corundum.cif"}));
    ASSERT_TRUE(f.run());
    // The arrangement line of an aluminium octahedron.
    int row = -1;
    for (std::size_t i = 0; i < f.window->result_lines().size() && row < 0; ++i) {
        const ListLine& line = f.window->result_lines()[i];
        if (line.arrangement != nullptr && line.fit == nullptr && line.arrangement->identifier.rfind("Al", 0) == 0) {
            row = static_cast<int>(i);
        }
    }
    ASSERT_GE(row, 0);
    f.select(f.window->results_list(), row);

    ShapeMapWindow* map = open_map(f);
    ASSERT_NE(map, nullptr);
    // The two best fits of the selected arrangement come preselected.
    const AtomArrangement& selected = *f.window->result_lines()[static_cast<std::size_t>(row)].arrangement;
    ASSERT_GE(map->offered_models().size(), 2u);
    EXPECT_EQ(map->offered_models()[0], selected.model_objects[0]->name());
    EXPECT_EQ(map->model_a_box()->currentIndex(), 0);
    EXPECT_EQ(map->model_b_box()->currentIndex(), 1);

    ASSERT_TRUE(map->set_models(OC, TPR));
    EXPECT_NEAR(map->shape_map().s_ab, 16.74, 0.01);
    ASSERT_FALSE(map->shape_map().points.empty());
    const QString x_title = map->chart().chart->axes(Qt::Horizontal).front()->titleText();
    EXPECT_EQ(x_title, QStringLiteral("S(octahedron[platonic])"));

    // The most distorted point: hovering names it with its path deviation and coordinate.
    std::size_t index = 0;
    for (std::size_t i = 0; i < map->shape_map().points.size(); ++i) {
        if (map->shape_map().points[i].s_a > map->shape_map().points[index].s_a) index = i;
    }
    const ShapeMapPoint point = map->shape_map().points[index];
    QScatterSeries* series = point.coordinate ? map->chart().near_path : map->chart().off_path;
    emit series->hovered(QPointF(point.s_a, point.s_b), true);
    const QString hover = map->hover_label()->text();
    EXPECT_TRUE(hover.contains(QString::fromStdString(point.identifier))) << hover.toStdString();
    EXPECT_TRUE(hover.contains(QStringLiteral("\u0394 = %1 %").arg(point.deviation, 0, 'f', 2))) << hover.toStdString();
    EXPECT_TRUE(hover.contains(QStringLiteral("\u03c6 ="))) << hover.toStdString();

    // A click on its marker selects the arrangement's fit in the results and shows it.
    f.window->results_list()->clearSelection();
    map->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(map));
    QChart* chart = map->chart().chart;
    const QPointF on_chart = chart->mapToPosition(QPointF(point.s_a, point.s_b), series);
    const QPoint on_view = map->chart_view()->mapFromScene(chart->mapToScene(on_chart));
    QTest::mouseClick(map->chart_view()->viewport(), Qt::LeftButton, {}, on_view);
    const std::vector<int> chosen = f.window->results_list()->selected_lines();
    ASSERT_EQ(chosen.size(), 1u);
    const ListLine& line = f.window->result_lines()[static_cast<std::size_t>(chosen.front())];
    ASSERT_NE(line.arrangement, nullptr);
    EXPECT_EQ(line.arrangement->identifier, point.identifier);
    ASSERT_NE(line.fit, nullptr);
    EXPECT_EQ(line.fit->name(), point.s_a <= point.s_b ? OC : TPR);
    EXPECT_NE(f.window->displayed_shape(), nullptr);

    // Export in both forms, by the buttons with the dialog replaced.
    map->choose_export_file = [&f](const QString& filter) {
        return f.path(filter.contains(QStringLiteral("svg")) ? "map" : "map.png");
    };
    for (QPushButton* button : map->findChildren<QPushButton*>()) {
        if (button->text().startsWith(QStringLiteral("Export"))) QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_NE(f.read("map.svg").find("S(octahedron[platonic])"), std::string::npos);
    EXPECT_EQ(f.read("map.png").substr(1, 3), "PNG");
}

}  // namespace
}  // namespace morphalyst::gui
