#pragma once
// The key below the viewer: what the colours and numbers of the picture mean. Atoms carry
// their element's colour (one swatch per element shown), model vertices and edges are blue,
// the thin lines joining atoms to their vertices are the deviations and their numbers (Δ/pm)
// the distances in picometres.

#include <QString>

#include "gui/viewer/display_scene.hpp"

namespace morphalyst::gui {

// Rich text for a QLabel; the empty text for a scene without points.
QString viewer_legend_text(const DisplayScene& scene);

// The element of an atom label: its leading letters ("Na1" -> "Na").
std::string element_of_label(const std::string& label);

}  // namespace morphalyst::gui
