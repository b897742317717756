/*
 * Builds the rich-text key under the viewer from a scene. It gives one coloured square per
 * distinct element among the real points, then one entry each for model, Voronoi or deviation
 * content when present, all joined by spaced separators.
 */
#include "gui/viewer/viewer_legend.hpp"

#include <QStringList>
#include <cctype>
#include <map>

namespace morphalyst::gui {
namespace {

QString swatch(Colour colour, const QString& text) {
    // The colour is written as six hex digits with leading zeros, e.g. 0x00ff00 becomes #00ff00;
    // the caption text is HTML-escaped.
    return QStringLiteral("<span style='color:#%1'>&#9632;</span>&nbsp;%2")
        .arg(colour, 6, 16, QLatin1Char('0'))
        .arg(text.toHtmlEscaped());
}

}  // namespace

std::string element_of_label(const std::string& label) {
    std::string element;
    for (const char c : label) {
        // Stops at the first non-letter: "Na1" gives "Na", while "1Na" gives the empty string,
        // which the legend skips.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        element += c;
    }
    return element;
}

QString viewer_legend_text(const DisplayScene& scene) {
    QStringList parts;
    // The map sorts elements by name, and emplace keeps the colour of the first point seen for
    // each element.
    std::map<std::string, Colour> elements;
    for (const PointStyle& point : scene.real_points) {
        const std::string element = element_of_label(point.label);
        if (!element.empty()) elements.emplace(element, point.colour);
    }
    for (const auto& [element, colour] : elements) parts << swatch(colour, QString::fromStdString(element));
    if (!scene.model_points.empty()) parts << swatch(MODEL_POINT_COLOUR, QStringLiteral("model vertices"));
    if (!scene.voronoi_points.empty()) parts << swatch(VORONOI_POINT_COLOUR, QStringLiteral("Voronoi vertices"));
    if (!scene.deviation_texts.empty()) {
        parts << swatch(DEVIATION_COLOUR, QString::fromUtf8("atom to vertex; \xCE\x94/pm: its length in picometres"));
    }
    return parts.join(QStringLiteral(" &nbsp; "));
}

}  // namespace morphalyst::gui
