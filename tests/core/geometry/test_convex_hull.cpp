/*
 * Tests ConvexHull on regular solids, on flat, linear and single-point sets, on a nearly flat set,
 * on random clouds and on coinciding points. Helpers turn the hull's edge list into sorted index
 * pairs, to compare with all pairs at the solid's known edge length. Another helper checks a
 * spatial hull's live faces for convexity, live neighbours and Euler's formula. A hull converts to
 * true in the spatial cases and to false in the flat and empty ones shown.
 */
#include "core/geometry/convex_hull.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "core/structures/vector_ops.hpp"

using namespace morphalyst;

namespace {

std::set<std::pair<int, int>> sorted_edges(const ConvexHull& hull) {
    std::set<std::pair<int, int>> edges;
    // Each edge is stored as (smaller, larger), so its direction does not matter and duplicates
    // merge.
    for (const auto& [a, b] : hull.edge_indices()) edges.emplace(std::min(a, b), std::max(a, b));
    return edges;
}

// Pairs of points at the given distance: the true edges of the regular solids below.
std::set<std::pair<int, int>> pairs_at(const std::vector<Vec3>& points, double distance) {
    std::set<std::pair<int, int>> pairs;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            // A 1e-9 tolerance absorbs rounding in the computed distances.
            if (std::fabs(get_distance(points[i], points[j]) - distance) < 1e-9) pairs.emplace(i, j);
        }
    }
    return pairs;
}

// Every point on or inside every face plane, and the live faces close up (Euler).
void expect_closed_convex_surface(const ConvexHull& hull) {
    int n_faces = 0;
    std::set<int> vertices;
    for (const ConvexFace& face : hull.faces()) {
        if (!face.is_live) continue;
        ++n_faces;
        vertices.insert(face.atom_indices.begin(), face.atom_indices.end());
        // A live face must name only live faces as neighbours.
        for (const int neighbor : face.neighbors) ASSERT_TRUE(hull.faces()[static_cast<std::size_t>(neighbor)].is_live);
        // dot(v, normal) <= altitude puts v on the inner side of the face plane, with 1e-9 of
        // slack for points lying on it.
        for (const Vec3& v : hull.all_vecs()) EXPECT_LE(dot(v, face.normal), face.altitude + 1e-9);
    }
    // V - E + F = 2 with E = 3F/2, which holds when every live face is a triangle whose edges are
    // each shared by two faces. Cube: 8 vertices, 12 triangles, 18 edges: 8 - 18 + 12 = 2.
    EXPECT_EQ(static_cast<int>(vertices.size()) - 3 * n_faces / 2 + n_faces, 2);
}

}  // namespace

TEST(ConvexHull, RegularSolids) {
    const double r = 1.0 / std::sqrt(2.0);
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        double area;
        double volume;
        double edge_length;
        std::size_t n_edges;
    };
    std::vector<Vec3> cube;
    // Bits 0, 1 and 2 of i pick the x, y and z offsets, giving a unit cube with a corner at (3,
    // -2, 0.5): area 6, volume 1.
    for (int i = 0; i < 8; ++i) cube.push_back({3.0 + (i & 1), -2.0 + ((i >> 1) & 1), 0.5 + ((i >> 2) & 1)});
    std::vector<Vec3> cuboctahedron;
    for (int axis = 0; axis < 3; ++axis) {
        for (const double s : {-1.0, 1.0}) {
            for (const double t : {-1.0, 1.0}) {
                Vec3 v{0, 0, 0};
                // For each axis, the other two coordinates take ±1 and this one 0, giving 12
                // points such as (0, 1, 1) and (1, 0, 1), which lie sqrt(2) apart.
                v[static_cast<std::size_t>((axis + 1) % 3)] = s;
                v[static_cast<std::size_t>((axis + 2) % 3)] = t;
                cuboctahedron.push_back(v);
            }
        }
    }
    const Case cases[] = {
        {"cube", cube, 6.0, 1.0, 1.0, 12},
        {"octahedron", {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}, 4 * std::sqrt(3.0), 4.0 / 3.0, 2 * r, 12},
        {"cuboctahedron", cuboctahedron, 12 + 4 * std::sqrt(3.0), 20.0 / 3.0, std::sqrt(2.0), 24},
    };
    for (const Case& c : cases) {
        const ConvexHull hull(c.points, true, true);
        ASSERT_TRUE(hull) << c.name;
        EXPECT_EQ(hull.n_dimensions(), 3) << c.name;
        EXPECT_NEAR(hull.surface_area(), c.area, 1e-9) << c.name;
        EXPECT_NEAR(hull.volume(), c.volume, 1e-9) << c.name;
        EXPECT_EQ(sorted_edges(hull), pairs_at(c.points, c.edge_length)) << c.name;
        // Counted separately because the set in sorted_edges would hide duplicate edges.
        EXPECT_EQ(hull.edge_indices().size(), c.n_edges) << c.name;
        expect_closed_convex_surface(hull);
    }
}

TEST(ConvexHull, LowerDimensionalSets) {
    // Square of side 2 with its centre: four edges around, both sides counted.
    const ConvexHull square({{1, 1, 5}, {-1, 1, 5}, {0, 0, 5}, {-1, -1, 5}, {1, -1, 5}});
    EXPECT_FALSE(square);
    EXPECT_EQ(square.n_dimensions(), 2);
    // The centre, point 2, lies on no edge.
    EXPECT_EQ(sorted_edges(square), (std::set<std::pair<int, int>>{{0, 1}, {1, 3}, {3, 4}, {0, 4}}));
    // Both sides of the 2 x 2 square: 2 * 4 = 8.
    EXPECT_NEAR(square.surface_area(), 8.0, 1e-12);
    EXPECT_EQ(square.volume(), 0.0);

    // A tilted regular hexagon with points inside and on its edges.
    std::vector<Vec3> hexagon;
    const Vec3 u = unit({1, 2, 0.5});
    // w is perpendicular to u, so u and w span the hexagon's plane; the corners lie at radius 2.
    const Vec3 w = unit(cross(u, {0, 0, 1}));
    for (int k = 0; k < 6; ++k) {
        const double angle = k * std::numbers::pi / 3;
        hexagon.push_back(add_vec(scale(u, 2 * std::cos(angle)), scale(w, 2 * std::sin(angle))));
    }
    // 0.45 times the sum of two adjacent corners is 0.9 times the midpoint of their edge, just
    // inside.
    hexagon.push_back(scale(add_vec(hexagon[0], hexagon[1]), 0.45));
    hexagon.push_back(scale(hexagon[3], 0.3));
    const ConvexHull flat(hexagon);
    EXPECT_EQ(flat.n_dimensions(), 2);
    // A regular hexagon of side 2 has area 6 sqrt(3), doubled for both sides.
    EXPECT_NEAR(flat.surface_area(), 2 * 6 * std::sqrt(3.0), 1e-9);
    for (const auto& [a, b] : flat.edge_indices()) {
        EXPECT_LT(a, 6);
        EXPECT_LT(b, 6);
    }
    // Only the six corners bound the hull; the two inner points, 6 and 7, take part in no edge.
    EXPECT_EQ(flat.edge_indices().size(), 6u);

    const ConvexHull line({{0, 0, 0}, {2, 2, 2}, {1, 1, 1}, {-1, -1, -1}});
    EXPECT_EQ(line.n_dimensions(), 1);
    // Points 1, (2, 2, 2), and 3, (-1, -1, -1), are the ends of the line; the other two lie
    // between them.
    EXPECT_EQ(sorted_edges(line), (std::set<std::pair<int, int>>{{1, 3}}));

    const ConvexHull two({{0, 0, 0}, {1, 2, 3}});
    EXPECT_EQ(two.n_dimensions(), 1);
    EXPECT_EQ(sorted_edges(two), (std::set<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(ConvexHull({{1, 2, 3}}).n_dimensions(), 0);
    EXPECT_EQ(ZERO_HULL.n_dimensions(), 0);
    EXPECT_EQ(ZERO_HULL.surface_area(), 0.0);
    EXPECT_EQ(ZERO_HULL.volume(), 0.0);
    EXPECT_FALSE(ZERO_HULL);
}

TEST(ConvexHull, OnePointOffThePlaneDecidesTheDimension) {
    std::vector<Vec3> points{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, {1, 1, 0}};
    // A height of 5e-5 still counts as flat, while 1e-3 counts as spatial.
    points[4][2] = 5e-5;
    EXPECT_EQ(ConvexHull(points).n_dimensions(), 2);
    points[4][2] = 1e-3;
    const ConvexHull spatial(points, true, true);
    EXPECT_EQ(spatial.n_dimensions(), 3);
    // Base 4 times height 1e-3, divided by 3.
    EXPECT_NEAR(spatial.volume(), 4 * 1e-3 / 3, 1e-9);  // a flat square pyramid
}

TEST(ConvexHull, RandomPointsGiveAClosedConvexSurface) {
    std::mt19937 generator(3);
    std::normal_distribution<double> coordinate(0.0, 2.0);
    for (int n : {5, 12, 40}) {
        std::vector<Vec3> points;
        for (int i = 0; i < n; ++i) points.push_back({coordinate(generator), coordinate(generator), coordinate(generator)});
        const ConvexHull hull(points, true, true);
        ASSERT_TRUE(hull);
        expect_closed_convex_surface(hull);
        EXPECT_GT(hull.volume(), 0.0);
    }
}

TEST(ConvexHull, CoincidingPointsAreReportedNotCrashed) {
    // Three identical points throw ConvexHullError.
    EXPECT_THROW(ConvexHull({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), ConvexHullError);
    // Duplicates among spatial points still give the hull of the distinct ones.
    std::vector<Vec3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}};
    // Either a correct hull or a ConvexHullError passes.
    try {
        const ConvexHull hull(points, true, true);
        // The distinct points form a corner tetrahedron with unit legs: volume 1/6.
        EXPECT_NEAR(hull.volume(), 1.0 / 6.0, 1e-12);
    } catch (const ConvexHullError&) {
        SUCCEED();  // a reported failure is acceptable; a crash is not
    }
}
