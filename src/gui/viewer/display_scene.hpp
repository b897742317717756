#pragma once
// What one viewer display shows, free of Qt: its points (atoms, model vertices, Voronoi
// vertices, cell corners) with colours and texts, the edges between them, and per frame the
// rotated points and the depth-sorted draw list that the widget paints.
//
// Everything a display needs is copied in when it is created, so a display never reads the
// run objects it came from again.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/base/vector_types.hpp"
#include "gui/viewer/display_colours.hpp"
#include "gui/viewer/viewer_view.hpp"
#include "gui/viewer/visual_preferences.hpp"

namespace morphalyst::gui {

inline constexpr std::size_t MAX_DISPLAYED_ATOMS = 2000;       // more are refused
inline constexpr std::size_t MAX_DISPLAYED_EDGES = 2000;       // this many or more are refused
inline constexpr std::size_t MAX_VORONOI_CELL_ATOMS = 180;     // this many or more are refused
inline const std::string TOO_MANY_ATOMS_TEXT = "Too many atoms to display!";
inline const std::string TOO_MANY_EDGES_TEXT = "Too many edges or bonds to display.";
inline const std::string TOO_MANY_VORONOI_ATOMS_TEXT = "Too many atoms to display voronoi diagram.";

using EdgeIndices = std::vector<std::pair<int, int>>;

enum class DisplayKind : std::uint8_t { base, model, fit, arrangement, cell };

// Colour and the two texts of one point: its label and its coordinates.
struct PointStyle {
    Colour colour = UNKNOWN_ELEMENT_COLOUR;
    std::string label;
    std::string coordinates;
};

// A bond between two real points, each half in its end's colour.
struct Bond {
    int first = 0;
    int second = 0;
    Colour first_colour = UNKNOWN_ELEMENT_COLOUR;
    Colour second_colour = UNKNOWN_ELEMENT_COLOUR;
};

struct DisplayScene {
    DisplayKind kind = DisplayKind::base;
    // Base positions (Å, about the display's centre) and how each point looks.
    std::vector<Vec3> real_vecs_copy;
    std::vector<Vec3> model_vecs_copy;
    std::vector<Vec3> voronoi_vecs_copy;
    std::vector<Vec3> corner_vecs_copy;
    std::vector<PointStyle> real_points;
    std::vector<PointStyle> model_points;
    std::vector<PointStyle> voronoi_points;
    std::vector<Bond> real_bonds;
    EdgeIndices model_edges;
    EdgeIndices voronoi_edges;
    EdgeIndices cell_edges;
    // Pairing i joins real point i to model point i; its text is the distance in pm.
    std::vector<std::string> deviation_texts;
    Vec3 model_axis_copy = Z_AXIS;
    std::array<Vec3, 3> coordinate_system_real_copy = BASIC_AXES;
    double base_scale_factor = 1.0;
    // The last refusal met while building (red on the comment line), or empty.
    std::string error_message;
};

enum class DrawKind : std::uint8_t { atom_point, edge, bond, deviation, corner, model_axis };
enum class PointSet : std::uint8_t { real, model, voronoi, corner };

// One entry of the draw list; positions and texts are looked up in the frame and the scene
// (first/second are point indices, for a deviation the pairing index).
struct DrawItem {
    double depth = 0.0;
    DrawKind kind = DrawKind::atom_point;
    PointSet set = PointSet::real;
    int first = 0;
    int second = 0;
    Colour colour = 0;
    Colour second_colour = 0;
};

struct DisplayFrame {
    std::vector<Vec3> real_vecs;
    std::vector<Vec3> model_vecs;
    std::vector<Vec3> voronoi_vecs;
    std::vector<Vec3> corner_vecs;
    Vec3 model_axis = Z_AXIS;
    std::array<Vec3, 3> coordinate_system_real = BASIC_AXES;
    std::vector<DrawItem> data_to_display;

    const std::vector<Vec3>& points(PointSet set) const;
};

// Frame steps: the current points become R p + shift; then the draw list is built from the
// layers that are on and sorted by depth (stable; larger depths are drawn later, on top).
void rotate_elements(const DisplayScene& scene, const ViewState& view, DisplayFrame& frame);
void prepare_shape_display(const DisplayScene& scene, const LayerStates& visibles, DisplayFrame& frame);

const std::vector<PointStyle>& point_styles(const DisplayScene& scene, PointSet set);

// Molecule edge rule: pairs closer than 1.1 times the smallest distance between any two points
// (2 * get_min_radius). Coinciding points give a smallest distance of 0 and so no edges.
double get_min_radius(const std::vector<Vec3>& points);
// Edges in dyad order; empty with is_refused set when MAX_DISPLAYED_EDGES or more qualify.
struct EdgeSet {
    EdgeIndices edges;
    bool is_refused = false;
};
EdgeSet get_connections(const std::vector<Vec3>& points);
// Edges of the convex hull (a polygon for flat sets, a segment for two points); none when
// degenerate points defeat the hull.
EdgeSet get_hull_edges(const std::vector<Vec3>& points);
// Refuses an edge set of MAX_DISPLAYED_EDGES or more.
EdgeSet limit_edges(EdgeIndices edges);

// Scale at zoom 1: base / the largest length, or base itself when all points are at the centre.
double get_base_scale_factor(double base, const std::vector<const std::vector<Vec3>*>& point_sets);

// Unit vectors of the cell axes a, b, c in Cartesian coordinates.
std::array<Vec3, 3> get_cell_axis_directions(const Mat3& matrix_to_cart);

}  // namespace morphalyst::gui
