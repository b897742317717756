// The prototypes of the named rigid solids really are those solids: their convex hull has
// the named solid's faces, edges are equal where the solid demands it, and vertex-uniform
// solids have one vertex configuration.  The hull is found by brute force over vertex
// triples, independently of the library's own code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "library/model_tables.hpp"
#include "prototype_for_tests.hpp"

namespace morphalyst {
namespace {

// Indices into the points passed to get_hull_faces.
struct HullFace {
    std::vector<int> vertices;  // in cyclic order
};

// Tries every triple i<j<k. A triple whose plane leaves all points on one side within tol is a
// supporting plane, and all points within tol of it form a face. A cube face is met through 4
// triples, all yielding the same member set, so it is kept once.
std::vector<HullFace> get_hull_faces(const std::vector<Vec3>& points) {
    constexpr double tol = 1e-7;
    const int n = static_cast<int>(points.size());
    std::set<std::vector<int>> seen;
    std::vector<HullFace> faces;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                Vec3 normal = cross(diff(points[j], points[i]), diff(points[k], points[i]));
                const double length = get_length(normal);
                // Collinear or coincident points give a near-zero normal and no plane.
                if (length < tol) continue;
                normal = scale(normal, 1.0 / length);
                const double d = dot(normal, points[i]);
                bool above = false, below = false;
                std::vector<int> members;
                // Members are collected in increasing index order, so every triple on one face
                // gives an identical vector. This is why the duplicate check runs before the
                // angular sort.
                for (int m = 0; m < n; ++m) {
                    const double side = dot(normal, points[m]) - d;
                    if (side > tol) above = true;
                    else if (side < -tol) below = true;
                    else members.push_back(m);
                }
                // Points on both sides mean the plane cuts through the hull.
                if (above && below) continue;
                if (!seen.insert(members).second) continue;
                // Members are ordered by their angle around the face centre in the plane spanned
                // by u and normal×u. This makes consecutive entries the face's edges, whichever
                // way the normal points.
                Vec3 centre = ZERO_VEC;
                for (int m : members) centre = add_vec(centre, points[m]);
                centre = scale(centre, 1.0 / members.size());
                const Vec3 u = unit(diff(points[members[0]], centre));
                const Vec3 w = cross(normal, u);
                std::sort(members.begin(), members.end(), [&](int a, int b) {
                    const Vec3 da = diff(points[a], centre), db = diff(points[b], centre);
                    return std::atan2(dot(da, w), dot(da, u)) < std::atan2(dot(db, w), dot(db, u));
                });
                faces.push_back({members});
            }
    return faces;
}

// Expected hull data: number of faces per face size, whether all hull edges must have one length,
// and whether every vertex must have the same configuration.
struct Solid {
    const char* name;
    std::map<int, int> faces_by_size;
    bool equal_edges;
    bool vertex_uniform;
};

// Solids without a blueprint yet are skipped by the test, but at least 46 of these 56 must be
// present.
const std::vector<Solid>& named_solids() {
    static const std::vector<Solid> solids = {
        {"tetrahedron[platonic]", {{3, 4}}, true, true},
        {"octahedron[platonic]", {{3, 8}}, true, true},
        {"cube[platonic]", {{4, 6}}, true, true},
        {"icosahedron[platonic]", {{3, 20}}, true, true},
        {"dodecahedron[platonic]", {{5, 12}}, true, true},
        {"truncated_tetrahedron[archimedean]", {{3, 4}, {6, 4}}, true, true},
        {"cuboctahedron[archimedean]", {{3, 8}, {4, 6}}, true, true},
        {"truncated_octahedron[archimedean]", {{4, 6}, {6, 8}}, true, true},
        {"rhombicuboctahedron[archimedean]", {{3, 8}, {4, 18}}, true, true},
        {"truncated_cube[archimedean]", {{3, 8}, {8, 6}}, true, true},
        {"snub_cube[archimedean]", {{3, 32}, {4, 6}}, true, true},
        {"icosidodecahedron[archimedean]", {{3, 20}, {5, 12}}, true, true},
        {"truncated_cuboctahedron[archimedean]", {{4, 12}, {6, 8}, {8, 6}}, true, true},
        {"truncated_icosahedron[archimedean]", {{5, 12}, {6, 20}}, true, true},
        {"rhombic_dodecahedron[catalan]", {{4, 12}}, true, false},
        {"deltoidal_icositetrahedron[catalan]", {{4, 24}}, false, false},
        {"rhombic_triacontahedron[catalan]", {{4, 30}}, true, false},
        {"pentagonal_icositetrahedron[catalan]", {{5, 24}}, false, false},
        {"tetragonal_pyramid[johnson]", {{3, 4}, {4, 1}}, true, false},
        {"pentagonal_pyramid[johnson]", {{3, 5}, {5, 1}}, true, false},
        {"trigonal_cupola[johnson]", {{3, 4}, {4, 3}, {6, 1}}, true, false},
        {"monocapped_cube[johnson]", {{3, 4}, {4, 5}}, true, false},
        {"monocapped_pentagonal_prism[johnson]", {{3, 5}, {4, 5}, {5, 1}}, true, false},
        {"monocapped_tetragonal_antiprism[johnson]", {{3, 12}, {4, 1}}, true, false},
        {"monodiminished_icosahedron[johnson]", {{3, 15}, {5, 1}}, true, false},
        {"trigonal_bipyramid[johnson]", {{3, 6}}, true, false},
        {"pentagonal_bipyramid[johnson]", {{3, 10}}, true, false},
        {"trans-bicapped_cube[johnson]", {{3, 8}, {4, 4}}, true, false},
        {"bicapped_pentagonal_prism[johnson]", {{3, 10}, {4, 5}}, true, false},
        {"bicapped_tetragonal_antiprism[johnson]", {{3, 16}}, true, false},
        {"gyrobifastigium[johnson]", {{3, 4}, {4, 4}}, true, false},
        {"anticuboctahedron[johnson]", {{3, 8}, {4, 6}}, true, false},
        {"pentagonal_orthobirotunda[johnson]", {{3, 20}, {5, 12}}, true, false},
        {"elongated_trigonal_orthobicupola[johnson]", {{3, 8}, {4, 12}}, true, false},
        {"elongated_trigonal_gyrobicupola[johnson]", {{3, 8}, {4, 12}}, true, false},
        {"elongated_tetragonal_gyrobicupola[johnson]", {{3, 8}, {4, 18}}, true, false},
        {"gyroelongated_trigonal_bicupola[johnson]", {{3, 20}, {4, 6}}, true, false},
        {"monocapped_trigonal_prism[johnson]", {{3, 6}, {4, 2}}, true, false},
        {"bicapped_trigonal_prism[johnson]", {{3, 10}, {4, 1}}, true, false},
        {"tricapped_trigonal_prism[johnson]", {{3, 14}}, true, false},
        {"meta-bidiminished_icosahedron[johnson]", {{3, 10}, {5, 2}}, true, false},
        {"tridiminished_icosahedron[johnson]", {{3, 5}, {5, 3}}, true, false},
        {"triangular_dodecahedron[johnson]", {{3, 12}}, true, false},
        {"snub_tetragonal_antiprism[johnson]", {{3, 24}, {4, 2}}, true, false},
        {"disphenocingulum[johnson]", {{3, 20}, {4, 4}}, true, false},
        {"sphenocorona[johnson]", {{3, 12}, {4, 2}}, true, false},
        {"trigonal_prism[uniform]", {{3, 2}, {4, 3}}, true, true},
        {"pentagonal_prism[uniform]", {{4, 5}, {5, 2}}, true, true},
        {"hexagonal_prism[uniform]", {{4, 6}, {6, 2}}, true, true},
        {"tetragonal_antiprism[uniform]", {{3, 8}, {4, 2}}, true, true},
        {"pentagonal_antiprism[uniform]", {{3, 10}, {5, 2}}, true, true},
        {"hexagonal_antiprism[uniform]", {{3, 12}, {6, 2}}, true, true},
        {"elongated_rhombic_dodecahedron[rigid]", {{4, 8}, {6, 4}}, true, false},
        {"chamfered_cube[rigid]", {{4, 6}, {6, 12}}, true, false},
        {"hexakis_truncated_tetrahedron[rigid]", {{3, 28}}, false, false},
        {"truncated_triakis_tetrahedron[rigid]", {{5, 12}, {6, 4}}, false, false},
    };
    return solids;
}

// How many vertices show each configuration (sizes of the faces around the vertex), for solids
// whose coordinates were solved numerically rather than written down.
const std::map<std::string, std::map<std::multiset<int>, int>>& configuration_census() {
    // Disphenocingulum's 16 vertices. The counts agree with its faces: triangle incidences 4·2 +
    // 8·4 + 4·5 = 60 = 20·3, and square incidences 4·2 + 8·1 = 16 = 4·4.
    static const std::map<std::string, std::map<std::multiset<int>, int>> census = {
        {"disphenocingulum[johnson]", {{{3, 3, 4, 4}, 4}, {{3, 3, 3, 3, 4}, 8}, {{3, 3, 3, 3, 3}, 4}}},
    };
    return census;
}

TEST(RigidSolidGeometry, PrototypesAreTheNamedSolids) {
    const auto& blueprints = DICT_MODEL_BLUEPRINTS();
    int n_checked = 0;
    for (const Solid& solid : named_solids()) {
        SCOPED_TRACE(solid.name);
        const auto found = blueprints.find(solid.name);
        // Skipping is allowed only while the library is incomplete; once 223 models exist, a
        // missing solid fails.
        if (found == blueprints.end()) {
            // family members arrive with their own section
            EXPECT_NE(blueprints.size(), 223u) << "missing";
            continue;
        }
        ++n_checked;
        std::vector<Vec3> points;
        for (const auto& ring : testing_support::build_prototype(found->second))
            points.insert(points.end(), ring.begin(), ring.end());
        const auto faces = get_hull_faces(points);

        std::map<int, int> faces_by_size;
        std::set<std::pair<int, int>> edges;
        std::vector<std::multiset<int>> configurations(points.size());
        // Each face records its size, its consecutive vertex pairs as edges (stored low index
        // first, so a shared edge counts once), and its size in each member vertex's
        // configuration.
        for (const HullFace& face : faces) {
            const auto& v = face.vertices;
            ++faces_by_size[static_cast<int>(v.size())];
            for (std::size_t i = 0; i < v.size(); ++i) {
                const int a = v[i], b = v[(i + 1) % v.size()];
                edges.insert({std::min(a, b), std::max(a, b)});
                configurations[a].insert(static_cast<int>(v.size()));
            }
        }
        EXPECT_EQ(faces_by_size, solid.faces_by_size);
        // Euler's formula V + F = E + 2, as for a cube with 8 + 6 = 12 + 2. Coplanar faces split
        // in two, or a wrong cyclic order that adds diagonals, break it.
        EXPECT_EQ(points.size() + faces.size(), edges.size() + 2) << "not a closed convex surface";
        // A vertex lying on no hull face has an empty configuration.
        for (const auto& config : configurations) EXPECT_FALSE(config.empty()) << "a vertex inside the hull";

        double shortest = INFINITY, longest = 0.0;
        for (const auto& [a, b] : edges) {
            const double length = get_distance(points[a], points[b]);
            shortest = std::min(shortest, length);
            longest = std::max(longest, length);
        }
        if (solid.equal_edges) {
            // The tolerance is relative to the longest edge, so the test does not depend on the
            // prototype's scale.
            EXPECT_NEAR(shortest, longest, 1e-9 * longest);
        }
        if (solid.vertex_uniform) {
            // For example, every cuboctahedron vertex must show {3,3,4,4}.
            for (const auto& config : configurations) EXPECT_EQ(config, configurations.front());
        }
        // Solids listed in the census must also match how many vertices show each configuration.
        if (const auto census = configuration_census().find(solid.name); census != configuration_census().end()) {
            std::map<std::multiset<int>, int> counted;
            for (const auto& config : configurations) ++counted[config];
            EXPECT_EQ(counted, census->second);
        }
    }
    // Guards against the loop passing because most solids were skipped.
    EXPECT_GE(n_checked, 46);
}

}  // namespace
}  // namespace morphalyst
