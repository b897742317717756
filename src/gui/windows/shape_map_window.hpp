#pragma once
// The "Shape map" window: every arrangement of the last run that has fits of two models A and
// B of one vertex count as a point (S_A, S_B), with the minimal distortion path between the
// two ideal shapes. A and B are chosen among the models of the arrangement the window was
// opened for (its two best fits at first). Hovering a point names the arrangement with its
// path deviation and interconversion coordinate; clicking it asks the main window to select
// that arrangement's fit in the results. The window copies what it shows out of the run, so
// a later run does not pull it from under its feet; it can export PNG and SVG.

#include <QtCharts/QChartView>

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/arrangement_key.hpp"
#include "core/shape_map/ideal_shape_measure.hpp"
#include "core/shape_map/shape_map.hpp"
#include "gui/charts/shape_map_chart.hpp"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace morphalyst {
class AtomArrangement;
class MainProcess;
}  // namespace morphalyst

namespace morphalyst::gui {

class ShapeMapWindow : public QWidget {
    Q_OBJECT
public:
    // A click on a point: the arrangement and the model whose fit to show.
    using ChooseArrangement = std::function<void(const ArrangementKey& key, const std::string& model)>;

    // `selected` (may be nullptr: the first arrangement with two fits) sets the vertex count.
    ShapeMapWindow(const MainProcess& process, const AtomArrangement* selected, ChooseArrangement choose,
                   QWidget* parent = nullptr);
    ~ShapeMapWindow() override;

    // Draws the map for models A and B; returns false (with the message shown) when it cannot.
    bool set_models(const std::string& model_a, const std::string& model_b);
    void set_path_deviation_max(double percent);
    // Writes the map as drawn to a PNG or SVG file (by the ending); the message when it cannot.
    std::optional<QString> export_to(const QString& path) const;

    // For tests and the main window.
    const ShapeMap& shape_map() const { return map_; }
    const charts::ShapeMapChart& chart() const { return chart_; }
    QChartView* chart_view() const { return view_; }
    QComboBox* model_a_box() const { return model_a_; }
    QComboBox* model_b_box() const { return model_b_; }
    QLabel* hover_label() const { return hover_; }
    // The models offered for A and B.
    const std::vector<std::string>& offered_models() const { return offered_; }

    // Chooses the file of an export; a file dialog unless replaced (tests do).
    std::function<QString(const QString& filter)> choose_export_file;

private:
    void collect(const MainProcess& process, const AtomArrangement* selected);
    void redraw();
    // The map point behind a marker of one of the two point series, or nothing.
    std::optional<std::size_t> point_at(const QScatterSeries* series, const QPointF& position) const;
    void hover(const QScatterSeries* series, const QPointF& position, bool entered);
    void click(const QScatterSeries* series, const QPointF& position);
    void export_with_dialog(const QString& filter);

    std::vector<ArrangementMeasures> arrangements_;
    std::vector<ArrangementKey> keys_;
    std::vector<std::string> offered_;
    std::unique_ptr<IdealShapeMeasures> ideal_measures_;
    ShapeMap map_;
    charts::ShapeMapChart chart_;
    ChooseArrangement choose_;

    QComboBox* model_a_ = nullptr;
    QComboBox* model_b_ = nullptr;
    QDoubleSpinBox* threshold_ = nullptr;
    QChartView* view_ = nullptr;
    QLabel* hover_ = nullptr;
    QLabel* message_ = nullptr;
};

}  // namespace morphalyst::gui
