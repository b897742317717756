/*
 * Tests build_exact_delaunay against the flip-based DelaunayTetrahedralisation and against exact
 * predicates. Point sets carry the four outer corners at indices 0 to 3 with atoms from 4 on, and
 * given_points lists only the atom indices to insert. On random points the two builders must
 * produce the same corner sets. On cospherical fcc blocks and nearly coplanar layers,
 * ExactPointSet checks every tetrahedron for orientation, neighbour links and an empty
 * circumsphere.
 */
#include "core/geometry/exact_delaunay.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "core/geometry/delaunay_tetrahedralisation.hpp"
#include "core/geometry/exact_predicates.hpp"
#include "core/structures/vector_ops.hpp"

using namespace morphalyst;

namespace {

std::vector<Vec3> with_outer_corners(const std::vector<Vec3>& atoms) {
    std::vector<Vec3> points(OUTER_TETRAHEDRON_VECS.begin(), OUTER_TETRAHEDRON_VECS.end());
    points.insert(points.end(), atoms.begin(), atoms.end());
    return points;
}

std::vector<int> given_points(const std::vector<Vec3>& points) {
    std::vector<int> order;
    for (std::size_t i = 4; i < points.size(); ++i) order.push_back(static_cast<int>(i));
    return order;
}

// Sorting each corner quadruple and collecting them into a set ignores corner order, orientation
// and tetrahedron order, so two results compare equal exactly when they hold the same tetrahedra.
std::set<std::array<int, 4>> corner_sets(const std::vector<DelaunayTetrahedron>& tetrahedra) {
    std::set<std::array<int, 4>> sets;
    for (const DelaunayTetrahedron& tetrahedron : tetrahedra) {
        std::array<int, 4> atoms = tetrahedron.atoms;
        std::sort(atoms.begin(), atoms.end());
        sets.insert(atoms);
    }
    return sets;
}

// Four fcc basis positions over m x m x m cells from 0 to m - 1; m = 3 gives 108 atoms.
std::vector<Vec3> fcc_block(double a, int m) {
    std::vector<Vec3> atoms;
    for (const Vec3& basis : {Vec3{0, 0, 0}, Vec3{0.5, 0.5, 0}, Vec3{0.5, 0, 0.5}, Vec3{0, 0.5, 0.5}}) {
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < m; ++j) {
                for (int k = 0; k < m; ++k) atoms.push_back(scale(Vec3{basis[0] + i, basis[1] + j, basis[2] + k}, a));
            }
        }
    }
    return atoms;
}

// Layers of a flat grid turned about a skew axis: each layer is coplanar only up to the
// rounding of the turn, as the planar molecules of a crystal are.
std::vector<Vec3> turned_layers() {
    // e1 and e2 are orthonormal, so e3 = e1 x e2 is a unit normal; 4 layers of 5 x 5 atoms sit 1.4
    // apart in plane and 3.5 apart along e3.
    const Vec3 e1 = unit(Vec3{1, 2, 0.5});
    const Vec3 e2 = unit(cross(Vec3{0.3, -0.2, 1}, e1));
    const Vec3 e3 = cross(e1, e2);
    std::vector<Vec3> atoms;
    for (int layer = 0; layer < 4; ++layer) {
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j) {
                atoms.push_back(add_vec(add_vec(scale(e1, 1.4 * i), scale(e2, 1.4 * j)), scale(e3, 3.5 * layer)));
            }
        }
    }
    return atoms;
}

}  // namespace

// Points in general position have one Delaunay tetrahedralisation: both ways build it.
TEST(ExactDelaunay, SameTetrahedraAsTheFlipsInGeneralPosition) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> coordinate(-6.0, 6.0);
    std::vector<Vec3> atoms;
    // Continuous random coordinates make coplanar or cospherical groups practically impossible, so
    // the Delaunay result is unique.
    for (int i = 0; i < 300; ++i) atoms.push_back({coordinate(generator), coordinate(generator), coordinate(generator)});
    const std::vector<Vec3> points = with_outer_corners(atoms);
    DelaunayTetrahedralisation flips(points);
    for (const int point : given_points(points)) flips.insert(point);
    const std::vector<DelaunayTetrahedron> exact = build_exact_delaunay(points, given_points(points));
    EXPECT_EQ(corner_sets(exact), corner_sets(flips.finish()));
    for (const DelaunayTetrahedron& tetrahedron : exact) {
        EXPECT_FALSE(tetrahedron.is_flat);
        // The circumcentre must be equidistant from the fourth corner, within a relative 1e-9 of
        // the squared radius.
        EXPECT_NEAR(get_squared_distance(tetrahedron.circumcenter, points[tetrahedron.atoms[3]]),
                    tetrahedron.squared_circumradius, 1e-9 * tetrahedron.squared_circumradius);
    }
}

// On degenerate sets (cospherical fcc blocks whose flips fail, layers coplanar up to
// rounding) every tetrahedron is positively oriented, links back to its neighbours across
// the right face, and no point lies strictly inside its circumsphere.
TEST(ExactDelaunay, EveryCircumsphereIsEmptyOnDegenerateSets) {
    for (const auto& atoms : {fcc_block(2.71, 3), fcc_block(0.7, 3), turned_layers()}) {
        const std::vector<Vec3> points = with_outer_corners(atoms);
        const std::vector<DelaunayTetrahedron> tetrahedra = build_exact_delaunay(points, given_points(points));
        const ExactPointSet exact(points);
        ASSERT_FALSE(tetrahedra.empty());
        for (std::size_t t = 0; t < tetrahedra.size(); ++t) {
            const auto& c = tetrahedra[t].atoms;
            // Orientation 1 is the sign ExactPointSet gives a positively oriented tetrahedron such
            // as (0,0,0), (1,0,0), (0,1,0), (0,0,1).
            ASSERT_EQ(exact.orientation(c[0], c[1], c[2], c[3]), 1) << t;
            EXPECT_TRUE(std::isfinite(tetrahedra[t].circumcenter[2])) << t;
            // Slot k holds the neighbour across the face opposite atom c[k]: that neighbour must
            // list t back and must not contain c[k].
            for (int slot = 0; slot < 4; ++slot) {
                const int neighbor = tetrahedra[t].neighbors[slot];
                if (neighbor == NO_TETRAHEDRON) continue;
                const auto& across = tetrahedra[static_cast<std::size_t>(neighbor)];
                EXPECT_NE(std::find(across.neighbors.begin(), across.neighbors.end(), static_cast<int>(t)),
                          across.neighbors.end());
                EXPECT_EQ(std::find(across.atoms.begin(), across.atoms.end(), c[slot]), across.atoms.end());
            }
            // Outer corners are skipped; in_sphere 0 marks a tie on the sphere, which cospherical
            // sets need, so only a positive result, strictly inside, fails.
            for (int point = 4; point < static_cast<int>(points.size()); ++point) {
                ASSERT_LE(exact.in_sphere(c[0], c[1], c[2], c[3], point), 0) << "tetrahedron " << t << ", point " << point;
            }
        }
    }
}
