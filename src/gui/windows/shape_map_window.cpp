/*
 * Shows a shape map of two models, A and B, chosen among the models that share the selected
 * arrangement's vertex count. collect copies every arrangement's measures once and fills the two
 * model boxes; after that, each change of a box or of the threshold calls redraw, which builds a
 * fresh ShapeMap and chart and either plots the points or writes the reason it cannot. Hover and
 * click map a reported chart position back to the nearest point, and a click hands that
 * arrangement's key and the nearer model to the choose callback. Export builds a separate chart
 * from the same map_ for the file.
 */
#include "gui/windows/shape_map_window.hpp"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

#include "core/run/main_process.hpp"
#include "core/shape_map/shape_path.hpp"
#include "gui/charts/chart_export.hpp"
#include "gui/windows/result_lines.hpp"

namespace morphalyst::gui {
namespace {

QString percent_text(double value) { return QString::number(value, 'f', 2) + QStringLiteral(" %"); }

}  // namespace

ShapeMapWindow::ShapeMapWindow(const MainProcess& process, const AtomArrangement* selected, ChooseArrangement choose,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), choose_(std::move(choose)) {
    setWindowTitle(QStringLiteral("Shape map"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 860);
    // The ideal A–B measures come from these tables; redraw asks them for s_ab each time.
    ideal_measures_ = std::make_unique<IdealShapeMeasures>(process.dict_process.tables());

    auto* layout = new QGridLayout(this);
    auto* row = new QHBoxLayout;
    model_a_ = new QComboBox(this);
    model_b_ = new QComboBox(this);
    threshold_ = new QDoubleSpinBox(this);
    threshold_->setRange(0.0, 1000.0);
    threshold_->setDecimals(1);
    threshold_->setSuffix(QStringLiteral(" %"));
    threshold_->setValue(DEFAULT_PATH_DEVIATION_MAX);
    threshold_->setToolTip(QStringLiteral("The interconversion coordinate is given where the path deviation is at most this"));
    auto* export_png = new QPushButton(QStringLiteral("Export PNG"), this);
    auto* export_svg = new QPushButton(QStringLiteral("Export SVG"), this);
    row->addWidget(new QLabel(QStringLiteral("A:"), this));
    row->addWidget(model_a_, 1);
    row->addWidget(new QLabel(QStringLiteral("B:"), this));
    row->addWidget(model_b_, 1);
    row->addWidget(new QLabel(QStringLiteral("path deviation at most"), this));
    row->addWidget(threshold_);
    row->addWidget(export_png);
    row->addWidget(export_svg);
    layout->addLayout(row, 0, 0);
    view_ = new QChartView(this);
    view_->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view_, 1, 0);
    layout->setRowStretch(1, 1);
    hover_ = new QLabel(this);
    hover_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(hover_, 2, 0);
    message_ = new QLabel(this);
    message_->setWordWrap(true);
    layout->addWidget(message_, 3, 0);

    // export_with_dialog calls this member and does nothing when it is empty or returns an empty
    // path.
    choose_export_file = [this](const QString& filter) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export the shape map"), QString(), filter);
    };
    // The boxes are filled before the signals are connected, and the single redraw below draws the
    // first map.
    collect(process, selected);
    connect(model_a_, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    connect(model_b_, &QComboBox::currentIndexChanged, this, [this] { redraw(); });
    connect(threshold_, &QDoubleSpinBox::valueChanged, this, [this] { redraw(); });
    connect(export_png, &QPushButton::clicked, this, [this] { export_with_dialog(QStringLiteral("PNG image (*.png)")); });
    connect(export_svg, &QPushButton::clicked, this, [this] { export_with_dialog(QStringLiteral("SVG image (*.svg)")); });
    redraw();
}

ShapeMapWindow::~ShapeMapWindow() = default;

// Copies every arrangement's measures, and offers the models of the selected arrangement's
// vertex count: its fitted models best first, then the other models it was fitted with.
void ShapeMapWindow::collect(const MainProcess& process, const AtomArrangement* selected) {
    for (const auto& structure : process.structures) {
        for (const ArrangementView* view : structure->arrangement_objects()) {
            const AtomArrangement* arrangement = atom_arrangement_of(view);
            if (arrangement == nullptr) continue;
            // With no selection, the first arrangement that has at least two fits becomes the one
            // whose models are offered.
            if (selected == nullptr && arrangement->model_objects.size() >= 2) selected = arrangement;
            // arrangements_ and keys_ are filled side by side, so a point's source index is also
            // an index into keys_ when it is clicked.
            arrangements_.push_back(get_arrangement_measures(structure->filename(), *arrangement));
            keys_.push_back(arrangement->key());
        }
    }
    // Returning here leaves offered_ empty, and redraw then shows the message that asks for an
    // arrangement with two fits.
    if (selected == nullptr || selected->model_objects.empty()) return;
    const ModelTables& tables = process.dict_process.tables();
    int n_vertices = -1;
    try {
        // The vertex count is taken from the arrangement's first fit; if it cannot be determined,
        // nothing is offered.
        n_vertices = get_model_vertex_count(tables, selected->model_objects.front()->name());
    } catch (const ShapePairError&) {
        return;
    }
    // A name is offered once, in first-seen order, and only if its vertex count can be found and
    // matches.
    const auto offer = [&](const std::string& name) {
        try {
            if (get_model_vertex_count(tables, name) != n_vertices) return;
        } catch (const ShapePairError&) {
            return;
        }
        if (std::find(offered_.begin(), offered_.end(), name) == offered_.end()) offered_.push_back(name);
    };
    for (const ModelFit* fit : selected->model_objects) offer(fit->name());
    for (const std::string& name : selected->matching_model_names) offer(name);
    // Blocked so that filling the boxes does not redraw before the window is fully set up.
    for (QComboBox* box : {model_a_, model_b_}) {
        const QSignalBlocker blocker(box);
        for (const std::string& name : offered_) box->addItem(QString::fromStdString(shown_name(name)));
    }
    // B starts on the second model, so A and B differ from the first drawing; with one model both
    // stay on it and redraw reports the shortage.
    if (offered_.size() >= 2) {
        const QSignalBlocker blocker(model_b_);
        model_b_->setCurrentIndex(1);
    }
}

bool ShapeMapWindow::set_models(const std::string& model_a, const std::string& model_b) {
    const auto index_of = [this](const std::string& name) {
        const auto found = std::find(offered_.begin(), offered_.end(), name);
        return found == offered_.end() ? -1 : static_cast<int>(found - offered_.begin());
    };
    const int a = index_of(model_a);
    const int b = index_of(model_b);
    // Either name missing from offered_ leaves the boxes as they are and shows the message.
    if (a < 0 || b < 0) {
        message_->setText(QStringLiteral("The models must be among those offered (one vertex count)."));
        return false;
    }
    {
        // Both boxes are set under blockers so that a single redraw follows, rather than one for
        // each box.
        const QSignalBlocker block_a(model_a_);
        const QSignalBlocker block_b(model_b_);
        model_a_->setCurrentIndex(a);
        model_b_->setCurrentIndex(b);
    }
    redraw();
    // True only if the drawn map uses exactly these models and their ideal shapes are fitted and
    // distinct.
    return map_.model_a == model_a && map_.model_b == model_b && std::isfinite(map_.s_ab) && map_.s_ab > 1e-6;
}

void ShapeMapWindow::set_path_deviation_max(double percent) { threshold_->setValue(percent); }

void ShapeMapWindow::redraw() {
    message_->clear();
    hover_->clear();
    ShapeMap map;
    // A box with no items reports index -1, which is why both indices are checked before indexing
    // offered_.
    if (offered_.size() >= 2 && model_a_->currentIndex() >= 0 && model_b_->currentIndex() >= 0) {
        map.model_a = offered_[static_cast<std::size_t>(model_a_->currentIndex())];
        map.model_b = offered_[static_cast<std::size_t>(model_b_->currentIndex())];
    }
    map.deviation_max = threshold_->value();
    // The checks run in order: too few models, the same model twice, then the ideal A–B measure;
    // the first one that fails sets the message.
    if (offered_.size() < 2) {
        message_->setText(QStringLiteral("A shape map needs an arrangement with fits of two models; run an analysis "
                                         "and select one in the results."));
    } else if (map.model_a == map.model_b) {
        message_->setText(QStringLiteral("Choose two different models for A and B."));
    } else {
        try {
            map.s_ab = ideal_measures_->get(map.model_a, map.model_b);
            if (!std::isfinite(map.s_ab)) {
                message_->setText(QStringLiteral("The ideal shapes of A and B could not be fitted to each other."));
            } else if (!(map.s_ab > 1e-6)) {
                message_->setText(QStringLiteral("The ideal shapes of A and B coincide: there is no path between them."));
            }
        } catch (const ShapePairError& error) {
            message_->setText(QString::fromStdString(error.what()));
        }
    }
    // Points are added only when no message was set; gaps found while adding may then set a
    // message while the points are still drawn.
    if (message_->text().isEmpty()) {
        for (std::size_t i = 0; i < arrangements_.size(); ++i) add_to_shape_map(map, arrangements_[i], i);
        if (!map.gaps.empty()) {
            QString text = QStringLiteral("%1 arrangement(s) lack a fit of A or B and are not mapped:").arg(map.gaps.size());
            // At most 8 gaps are named, e.g. 10 gaps name 8 and end with ", ...".
            const std::size_t shown = std::min<std::size_t>(map.gaps.size(), 8);
            for (std::size_t i = 0; i < shown; ++i) {
                const ShapeMapGap& gap = map.gaps[i];
                text += QStringLiteral(" %1 (%2)%3").arg(QString::fromStdString(gap.identifier),
                                                          QString::fromStdString(gap.filename),
                                                          i + 1 < shown ? QStringLiteral(",") : QString());
            }
            if (shown < map.gaps.size()) text += QStringLiteral(", ...");
            message_->setText(text);
        }
    } else {
        // s_ab is NaN for every map that was not plotted, which makes set_models return false.
        map.s_ab = std::nan("");
    }
    map_ = std::move(map);

    // The old chart is fetched before setChart replaces it, so it can be deleted afterwards.
    QChart* previous = view_->chart();
    chart_ = charts::build_shape_map_chart(map_);
    // Each redraw makes new series, so the hover and click connections are made again for them.
    for (QScatterSeries* series : {chart_.near_path, chart_.off_path}) {
        connect(series, &QScatterSeries::hovered, this,
                [this, series](const QPointF& position, bool state) { hover(series, position, state); });
        connect(series, &QScatterSeries::clicked, this,
                [this, series](const QPointF& position) { click(series, position); });
    }
    view_->setChart(chart_.chart);  // the view owns the new chart and gives the old one back
    delete previous;
}

// A series other than the two current ones, or one with no points, yields no point.
std::optional<std::size_t> ShapeMapWindow::point_at(const QScatterSeries* series, const QPointF& position) const {
    const std::vector<std::size_t>* indices = series == chart_.near_path  ? &chart_.near_points
                                              : series == chart_.off_path ? &chart_.off_points
                                                                          : nullptr;
    if (indices == nullptr) return std::nullopt;
    // The marker nearest the position the series reports.
    std::optional<std::size_t> best;
    double best_distance = 0.0;
    for (const std::size_t index : *indices) {
        const ShapeMapPoint& point = map_.points[index];
        // The distance is measured in the plot's (S(A), S(B)) coordinates, since the signals
        // report a position and not a point.
        const double distance = std::hypot(point.s_a - position.x(), point.s_b - position.y());
        if (!best || distance < best_distance) {
            best = index;
            best_distance = distance;
        }
    }
    return best;
}

void ShapeMapWindow::hover(const QScatterSeries* series, const QPointF& position, bool entered) {
    // Leaving a marker clears the line rather than keeping the last point.
    if (!entered) {
        hover_->clear();
        return;
    }
    const auto index = point_at(series, position);
    if (!index) return;
    const ShapeMapPoint& point = map_.points[*index];
    hover_->setText(QStringLiteral("%1 (%2): S(A) = %3, S(B) = %4, \u0394 = %5, \u03c6 = %6")
                        .arg(QString::fromStdString(point.identifier), QString::fromStdString(point.filename),
                             QString::number(point.s_a, 'f', 3), QString::number(point.s_b, 'f', 3),
                             percent_text(point.deviation),
                             point.coordinate ? percent_text(*point.coordinate) : QStringLiteral("\u2013 (off the path)")));
}

void ShapeMapWindow::click(const QScatterSeries* series, const QPointF& position) {
    const auto index = point_at(series, position);
    // Nothing happens without a point or without a callback to choose with.
    if (!index || !choose_) return;
    const ShapeMapPoint& point = map_.points[*index];
    // The fit shown is that of the nearer end of the path.
    choose_(keys_[point.source], point.s_a <= point.s_b ? map_.model_a : map_.model_b);
}

std::optional<QString> ShapeMapWindow::export_to(const QString& path) const {
    // A chart of its own for the file, drawn by the same code as the one on screen.
    charts::ShapeMapChart chart = charts::build_shape_map_chart(map_);
    // The file chart is never attached to a view, so the unique_ptr deletes it once saving is
    // done.
    const std::unique_ptr<QChart> owner(chart.chart);
    // An empty result means the file was written; otherwise it holds the text of the problem.
    return charts::save_chart(*chart.chart, path);
}

void ShapeMapWindow::export_with_dialog(const QString& filter) {
    QString path = choose_export_file ? choose_export_file(filter) : QString();
    if (path.isEmpty()) return;
    // The ending follows the filter and is appended only if missing, ignoring case: "map" becomes
    // "map.png", while "map.PNG" is kept as it is.
    const QString ending = filter.contains(QStringLiteral("svg")) ? QStringLiteral(".svg") : QStringLiteral(".png");
    if (!path.endsWith(ending, Qt::CaseInsensitive)) path += ending;
    if (const auto problem = export_to(path)) {
        message_->setText(*problem);
    } else {
        message_->setText(QStringLiteral("Shape map written to %1.").arg(path));
    }
}

}  // namespace morphalyst::gui
