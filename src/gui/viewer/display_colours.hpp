#pragma once
// Colours of the 3D viewer, as 0xRRGGBB values: the fixed colours of points, edges, boxes and
// arrows, and the colour of each element (DICT_ELEMENT_COLORS). Free of Qt.

#include <cstdint>
#include <string>
#include <unordered_map>

namespace morphalyst::gui {

using Colour = std::uint32_t;

inline constexpr Colour MODEL_POINT_COLOUR = 0x4455ff;
inline constexpr Colour MODEL_EDGE_COLOUR = 0x8899ff;
inline constexpr Colour VORONOI_POINT_COLOUR = 0x990099;
inline constexpr Colour VORONOI_EDGE_COLOUR = 0xcc00cc;
inline constexpr Colour DEVIATION_COLOUR = 0x8899ff;
inline constexpr Colour CELL_EDGE_COLOUR = 0xffffff;
inline constexpr Colour ARROW_COLOUR = 0xffffff;
inline constexpr Colour BOX_ON_COLOUR = 0xffffff;
inline constexpr Colour BOX_OFF_COLOUR = 0x777777;
inline constexpr Colour UNKNOWN_ELEMENT_COLOUR = 0x777777;
inline constexpr Colour BACKGROUND_COLOUR = 0x000000;

// Element or pseudo-element ("Aux", "Vor", "Cell") -> colour.
const std::unordered_map<std::string, Colour>& DICT_ELEMENT_COLORS();

// The element's colour, grey for an element the table does not list.
Colour get_element_colour(const std::string& element);

}  // namespace morphalyst::gui
