/*
 * Turns a DisplayScene into what one frame paints. rotate_elements maps the scene's base positions
 * into the frame as R p + shift. prepare_shape_display must run after it, because it reads the
 * frame's rotated points to give each draw item a depth, then stable-sorts the list so larger
 * depths come later. Small constant offsets lower some kinds of item below others at the same
 * depth. The remaining functions serve scene building: edges by a distance rule, by the convex
 * hull or capped by count, the zoom-1 scale and unit cell axes.
 */
#include "gui/viewer/display_scene.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/geometry/convex_hull.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst::gui {

namespace {

// Depth offsets that keep coinciding items in a fixed order: deviation lines lowest, then
// corners, model edges, bonds and Voronoi edges, model points, and atoms on top.
constexpr double DEVIATION_OFFSET = 0.00004;
constexpr double CORNER_OFFSET = 0.00005;
constexpr double MODEL_EDGE_OFFSET = 0.00003;
constexpr double BOND_OFFSET = 0.00002;
constexpr double MODEL_POINT_OFFSET = 0.00001;
// The model axis is only rotated, never shifted, so its depth is its rotated z shrunk a
// hundredfold, which keeps it close to depth zero instead of at the full depth of its tip.
constexpr double MODEL_AXIS_DEPTH_FACTOR = 0.01;

// Resizing first keeps each frame vector as long as its scene copy, so index i in the frame still
// matches style i and every edge index.
void transform_points(const std::vector<Vec3>& source, const Mat3& rotation, const Vec3& shift_vec,
                      std::vector<Vec3>& target) {
    target.resize(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) target[i] = add_vec(apply_matrix(source[i], rotation), shift_vec);
}

// An edge or bond takes the depth of its lower end: with ends at z = 1 and z = 3 it sorts at 1
// minus its offset, so it is drawn before both end points and they cover it.
double lower_depth(const std::vector<Vec3>& points, int first, int second) {
    return std::min(points[static_cast<std::size_t>(first)][2], points[static_cast<std::size_t>(second)][2]);
}

// Each point becomes an atom_point item at its z minus the offset. Styles are read by the same
// index, so a set's styles must be at least as long as its points; in this file corners, which
// have no styles, are never passed here.
void add_points(const DisplayScene& scene, const DisplayFrame& frame, PointSet set, double offset,
                std::vector<DrawItem>& items) {
    const std::vector<Vec3>& points = frame.points(set);
    const std::vector<PointStyle>& styles = point_styles(scene, set);
    for (std::size_t i = 0; i < points.size(); ++i) {
        items.push_back({points[i][2] - offset, DrawKind::atom_point, set, static_cast<int>(i), 0, styles[i].colour, 0});
    }
}

// Edge indices refer into the set's frame points and are not checked here.
void add_edges(const EdgeIndices& edges, const DisplayFrame& frame, PointSet set, Colour colour, double offset,
               std::vector<DrawItem>& items) {
    const std::vector<Vec3>& points = frame.points(set);
    for (const auto& [first, second] : edges) {
        items.push_back({lower_depth(points, first, second) - offset, DrawKind::edge, set, first, second, colour, 0});
    }
}

// Model vertices, the model axis and the model edges go in together, both for a model display and
// for the model layer of a fit.
void add_model(const DisplayScene& scene, const DisplayFrame& frame, std::vector<DrawItem>& items) {
    add_points(scene, frame, PointSet::model, MODEL_POINT_OFFSET, items);
    items.push_back({MODEL_AXIS_DEPTH_FACTOR * frame.model_axis[2], DrawKind::model_axis, PointSet::model, 0, 0, 0, 0});
    add_edges(scene.model_edges, frame, PointSet::model, MODEL_EDGE_COLOUR, MODEL_EDGE_OFFSET, items);
}

}  // namespace

const std::vector<Vec3>& DisplayFrame::points(PointSet set) const {
    switch (set) {
        case PointSet::model: return model_vecs;
        case PointSet::voronoi: return voronoi_vecs;
        case PointSet::corner: return corner_vecs;
        case PointSet::real: break;
    }
    return real_vecs;
}

const std::vector<PointStyle>& point_styles(const DisplayScene& scene, PointSet set) {
    // Corners carry no styles, so they get one shared empty list that lasts for the program's run.
    static const std::vector<PointStyle> none;
    switch (set) {
        case PointSet::model: return scene.model_points;
        case PointSet::voronoi: return scene.voronoi_points;
        case PointSet::corner: return none;
        case PointSet::real: break;
    }
    return scene.real_points;
}

void rotate_elements(const DisplayScene& scene, const ViewState& view, DisplayFrame& frame) {
    const Mat3& r = view.rotation_matrix;
    transform_points(scene.real_vecs_copy, r, view.shift_vec, frame.real_vecs);
    transform_points(scene.model_vecs_copy, r, view.shift_vec, frame.model_vecs);
    transform_points(scene.voronoi_vecs_copy, r, view.shift_vec, frame.voronoi_vecs);
    transform_points(scene.corner_vecs_copy, r, view.shift_vec, frame.corner_vecs);
    // The model axis and the coordinate system are directions, so they are rotated but not
    // shifted.
    frame.model_axis = apply_matrix(scene.model_axis_copy, r);
    for (std::size_t k = 0; k < 3; ++k) frame.coordinate_system_real[k] = apply_matrix(scene.coordinate_system_real_copy[k], r);
}

void prepare_shape_display(const DisplayScene& scene, const LayerStates& visibles, DisplayFrame& frame) {
    std::vector<DrawItem>& items = frame.data_to_display;
    // The list is rebuilt from scratch each frame; a base display leaves it empty.
    items.clear();
    const bool atoms = visibles.is_on(LAYER_ATOMS);
    switch (scene.kind) {
        case DisplayKind::base: break;
        case DisplayKind::model: add_model(scene, frame, items); break;
        case DisplayKind::fit:
        case DisplayKind::arrangement:
        case DisplayKind::cell:
            if (atoms) {
                add_points(scene, frame, PointSet::real, 0.0, items);
                for (const Bond& bond : scene.real_bonds) {
                    items.push_back({lower_depth(frame.real_vecs, bond.first, bond.second) - BOND_OFFSET, DrawKind::bond,
                                     PointSet::real, bond.first, bond.second, bond.first_colour, bond.second_colour});
                }
            }
            // A fit shows its model only when the model layer is on; arrangement and cell displays
            // never add it.
            if (scene.kind == DisplayKind::fit && visibles.is_on(LAYER_MODEL)) add_model(scene, frame, items);
            if (visibles.is_on(LAYER_VORONOI)) {
                add_edges(scene.voronoi_edges, frame, PointSet::voronoi, VORONOI_EDGE_COLOUR, BOND_OFFSET, items);
                add_points(scene, frame, PointSet::voronoi, 0.0, items);
            }
            // Pairing i reads real point i and model point i, so both frames must hold at least as
            // many points as there are deviation texts; the line sits just below the lower of its
            // two ends.
            if (scene.kind == DisplayKind::fit && atoms && visibles.is_on(LAYER_DEVIATIONS)) {
                for (std::size_t i = 0; i < scene.deviation_texts.size(); ++i) {
                    const int k = static_cast<int>(i);
                    items.push_back({std::min(frame.real_vecs[i][2], frame.model_vecs[i][2]) - DEVIATION_OFFSET,
                                     DrawKind::deviation, PointSet::real, k, k, DEVIATION_COLOUR, 0});
                }
            }
            // Cell corners and cell edges are added whatever layers are on; a display without a
            // cell simply has none.
            for (std::size_t i = 0; i < frame.corner_vecs.size(); ++i) {
                items.push_back({frame.corner_vecs[i][2] - CORNER_OFFSET, DrawKind::corner, PointSet::corner,
                                 static_cast<int>(i), 0, CELL_EDGE_COLOUR, 0});
            }
            add_edges(scene.cell_edges, frame, PointSet::corner, CELL_EDGE_COLOUR, BOND_OFFSET, items);
            break;
    }
    // Stable sorting keeps insertion order among equal depths, so ties are drawn in the order the
    // items were added above.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
}

// Every pair is compared, so the cost grows with the square of the count. With fewer than two
// points the smallest distance stays infinite and the radius is 0; a smallest distance of 2 Å
// gives 1.1 Å.
double get_min_radius(const std::vector<Vec3>& points) {
    double smallest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            smallest = std::min(smallest, get_squared_distance(points[i], points[j]));
        }
    }
    return std::isfinite(smallest) ? 0.55 * std::sqrt(smallest) : 0.0;
}

EdgeSet get_connections(const std::vector<Vec3>& points) {
    const double limit = 2.0 * get_min_radius(points);
    const double squared_limit = limit * limit;
    EdgeIndices edges;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            if (get_squared_distance(points[i], points[j]) >= squared_limit) continue;
            // Refusal comes as the 2000th qualifying edge is about to be added, and then no edges
            // at all are returned.
            if (edges.size() + 1 >= MAX_DISPLAYED_EDGES) return {{}, true};
            edges.emplace_back(static_cast<int>(i), static_cast<int>(j));
        }
    }
    return {std::move(edges), false};
}

EdgeSet get_hull_edges(const std::vector<Vec3>& points) {
    try {
        return limit_edges(ConvexHull(points, false, true).edge_indices());
    } catch (const std::exception&) {
        // Degenerate points (coinciding, collinear in a way the hull cannot settle) draw no hull.
        return {};
    }
}

EdgeSet limit_edges(EdgeIndices edges) {
    // As in get_connections, a refused set carries no edges, only the flag.
    if (edges.size() >= MAX_DISPLAYED_EDGES) return {{}, true};
    return {std::move(edges), false};
}

double get_base_scale_factor(double base, const std::vector<const std::vector<Vec3>*>& point_sets) {
    double largest = 0.0;
    for (const std::vector<Vec3>* points : point_sets) {
        for (const Vec3& p : *points) largest = std::max(largest, get_length(p));
    }
    // A farthest point at 1.5 Å with base 0.3 gives 0.2; empty sets, points all at the centre or a
    // non-finite length leave the base unchanged.
    return largest > 0.0 && std::isfinite(largest) ? base / largest : base;
}

std::array<Vec3, 3> get_cell_axis_directions(const Mat3& matrix_to_cart) {
    std::array<Vec3, 3> directions = BASIC_AXES;
    for (std::size_t k = 0; k < 3; ++k) {
        // A zero-length image keeps the basic axis, since it cannot be normalised.
        const Vec3 axis = coordinate_transformation(BASIC_AXES[k], matrix_to_cart);
        const double length = get_length(axis);
        if (length > 0.0) directions[k] = scale(axis, 1.0 / length);
    }
    return directions;
}

}  // namespace morphalyst::gui
