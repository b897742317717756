/*
 * Tests whether the padded home cell, or a set of balls around centres with known atoms, holds the
 * ball of every vertex of an atom's computed cell.
 */
#include "core/structures/voronoi_cell_certificate.hpp"

#include <algorithm>
#include <cmath>

#include "core/structures/cell_transformation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

PaddedCell make_padded_cell(const Mat3& matrix_to_cart, double padding) {
    const std::array<Vec3, 3> axes{coordinate_transformation(X_AXIS, matrix_to_cart),
                                   coordinate_transformation(Y_AXIS, matrix_to_cart),
                                   coordinate_transformation(Z_AXIS, matrix_to_cart)};
    PaddedCell cell;
    cell.padding = padding;
    for (std::size_t k = 0; k < 3; ++k) {
        // Height k, axis k projected on normal k, is the distance between the two faces normal to
        // it.
        cell.normals[k] = unit(cross(axes[(k + 1) % 3], axes[(k + 2) % 3]));
        cell.heights[k] = dot(cell.normals[k], axes[k]);
    }
    return cell;
}

double get_missing_padding(const PaddedCell& region, const Vec3& atom, const std::vector<Vec3>& cell_vertices) {
    double needed = 0.0;
    for (const Vec3& vertex : cell_vertices) {
        const double reach = std::sqrt(get_squared_distance(vertex, atom));
        for (std::size_t k = 0; k < 3; ++k) {
            const double height = dot(vertex, region.normals[k]);
            // The vertex ball spans height ± reach along normal k. Example: height 2, reach 3 and
            // face height 10 need 1 Å, which less padding 0.5 leaves 0.5.
            needed = std::max({needed, reach - height, height + reach - region.heights[k]});
        }
    }
    return needed - region.padding;
}

bool is_certified_by_balls(const Vec3& atom, const std::vector<Vec3>& cell_vertices, const std::vector<Vec3>& centres,
                           double radius) {
    return std::all_of(cell_vertices.begin(), cell_vertices.end(), [&](const Vec3& vertex) {
        const double reach = std::sqrt(get_squared_distance(vertex, atom));
        return std::any_of(centres.begin(), centres.end(), [&](const Vec3& centre) {
            // By the triangle inequality the vertex ball fits when distance plus reach is within
            // radius. No vertices give true; no centres give false.
            return std::sqrt(get_squared_distance(vertex, centre)) + reach <= radius;
        });
    });
}

}  // namespace morphalyst
