/*
 * Builds the convex hull of coplanar points by projecting them onto an in-plane frame whose first
 * axis runs along the longest point, seeding a triangle from that point and the two points
 * farthest to either side of its line, then inserting the remaining points by angle. The polygon,
 * the angle of each corner from the first axis and the outward normal of the edge ending at each
 * corner are three parallel vectors that every insertion updates together. Polygon entries are
 * positions in the length-sorted order and become input indices only when the edges are written.
 * When the seed triangle collapses, the result is the segment between the two ends of the line.
 */
#include "core/geometry/planar_hull.hpp"

#include <algorithm>
#include <numeric>

#include "core/structures/angles.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

// Outward normal of the polygon edge from i to j (counter-clockwise polygon).
Vec2 get_edge_normal(const Vec2& i, const Vec2& j) { return unit_2d({j[1] - i[1], i[0] - j[0]}); }

}  // namespace

PlanarHull build_planar_hull(const std::vector<Vec3>& vecs, const Vec3& normal) {
    const std::size_t n = vecs.size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Stable sort by decreasing squared length, so position 0 is the longest point and equal
    // lengths keep their input order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return get_squared_length(vecs[static_cast<std::size_t>(a)]) > get_squared_length(vecs[static_cast<std::size_t>(b)]);
    });
    // In-plane frame with the longest point along the first axis.
    const Vec3& longest = vecs[static_cast<std::size_t>(order[0])];
    const Vec3 e1 = unit(longest);
    const Vec3 e2 = cross(normal, e1);
    std::vector<Vec2> flat(n);
    for (std::size_t s = 0; s < n; ++s) {
        const Vec3& v = vecs[static_cast<std::size_t>(order[s])];
        flat[s] = {dot(v, e1), dot(v, e2)};
    }
    // A vertex is named by the first sorted position holding the same 2D vector.
    const auto vertex_id = [&](std::size_t s) {
        return static_cast<int>(std::find(flat.begin(), flat.end(), flat[s]) - flat.begin());
    };
    const Vec2& l = flat[0];
    std::size_t left = 0;
    std::size_t right = 0;
    for (std::size_t s = 1; s < n; ++s) {
        // With l nearly (|L|, 0) in this frame, the left test picks the largest second coordinate
        // and the right test the smallest; flat[0] scores zero, so a side with no point off the
        // line leaves its choice at 0.
        if (flat[s][1] * l[0] - flat[s][0] * l[1] > flat[left][1] * l[0] - flat[left][0] * l[1]) left = s;
        if (flat[s][0] * l[1] - flat[s][1] * l[0] > flat[right][0] * l[1] - flat[right][1] * l[0]) right = s;
    }
    // Seed triangle in counter-clockwise order L, leftmost, rightmost; a repeated corner gives a
    // zero-length edge, which the catch below handles.
    std::vector<int> polygon{0, vertex_id(left), vertex_id(right)};
    PlanarHull hull;
    std::vector<Vec2> normals;
    try {
        // normals[m] belongs to the edge that ends at polygon[m].
        for (std::size_t m = 0; m < polygon.size(); ++m) {
            const int previous = polygon[(m + polygon.size() - 1) % polygon.size()];
            normals.push_back(get_edge_normal(flat[static_cast<std::size_t>(previous)], flat[static_cast<std::size_t>(polygon[m])]));
        }
    } catch (const DivisionByZero&) {
        // Two corners coincide: the points lie on a line, whose ends are L and the point
        // farthest the other way.
        std::size_t other = 0;
        for (std::size_t s = 1; s < n; ++s) {
            if (dot(vecs[static_cast<std::size_t>(order[s])], longest) < dot(vecs[static_cast<std::size_t>(order[other])], longest)) {
                other = s;
            }
        }
        hull.n_dimensions = 1;
        hull.edge_indices.emplace_back(order[0], order[other]);
        return hull;
    }
    const Vec2 antenna = unit_2d(l);
    const auto angle_of = [&](std::size_t s) { return get_dihedral_angle_2d(flat[s], antenna); };
    std::vector<double> angles;
    for (const int vertex : polygon) angles.push_back(angle_of(static_cast<std::size_t>(vertex)));
    // The angle of L from its own direction can round to just under 2π; forcing it to 0 keeps
    // polygon[0] first in the ascending order, so a non-negative angle always finds position 1 or
    // later.
    if (angles[0] > 6.283) angles[0] = 0.0;

    for (std::size_t s = 1; s < n; ++s) {
        const int id = vertex_id(s);
        if (std::find(polygon.begin(), polygon.end(), id) != polygon.end()) continue;
        // Points within 0.01 of the centroid are skipped.
        if (get_squared_length(vecs[static_cast<std::size_t>(order[s])]) < 0.0001) continue;
        const double angle = angle_of(s);
        // First corner with a larger angle; when the new angle exceeds all of them, position
        // equals the size and after wraps to polygon[0].
        const std::size_t position =
            static_cast<std::size_t>(std::find_if(angles.begin(), angles.end(), [&](double a) { return a > angle; }) - angles.begin());
        const std::size_t size = polygon.size();
        const Vec2& after = flat[static_cast<std::size_t>(polygon[position % size])];
        const Vec2& before = flat[static_cast<std::size_t>(polygon[position - 1])];
        const Vec2& edge_normal = normals[position % size];
        // A point no farther along the outward normal of the edge before to after than that edge's
        // own line lies inside it.
        if (dot_2d(flat[s], edge_normal) < dot_2d(after, edge_normal)) continue;
        const Vec2 normal_in = get_edge_normal(before, flat[s]);
        const Vec2 normal_out = get_edge_normal(flat[s], after);
        polygon.insert(polygon.begin() + static_cast<std::ptrdiff_t>(position), id);
        angles.insert(angles.begin() + static_cast<std::ptrdiff_t>(position), angle);
        normals.insert(normals.begin() + static_cast<std::ptrdiff_t>(position), normal_in);
        // After the insert, the entry following the new corner is after's, whose edge now starts
        // at the new point; the modulo covers after being polygon[0].
        normals[(position + 1) % polygon.size()] = normal_out;
    }

    for (std::size_t m = 0; m < polygon.size(); ++m) {
        const int previous = polygon[(m + polygon.size() - 1) % polygon.size()];
        hull.edge_indices.emplace_back(order[static_cast<std::size_t>(previous)], order[static_cast<std::size_t>(polygon[m])]);
    }
    // Fan from L; both sides of the flat shape count.
    for (std::size_t m = 2; m < polygon.size(); ++m) {
        // Fan triangles from L over consecutive corners sum to the polygon area.
        hull.surface_area += 2.0 * get_triangle_area_2d(flat[0], flat[static_cast<std::size_t>(polygon[m - 1])],
                                                        flat[static_cast<std::size_t>(polygon[m])]);
    }
    return hull;
}

}  // namespace morphalyst
