/*
 * Checks that DelaunayTetrahedralisation builds identical tetrahedra with its short walk and its
 * reference walk for point location. tetrahedralise sorts each case's atoms by distance from their
 * centroid, puts the four outer corners at indices 0 to 3, and inserts the rest in order. The two
 * results are compared tetrahedron by tetrahedron. The statistics then check how often each mode
 * walked from the oldest tetrahedron.
 */
#include "core/geometry/delaunay_tetrahedralisation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

using namespace morphalyst;

namespace {

// Every basis position is repeated over cells low to high on each axis and scaled by a; fcc with
// -1 to 1 gives 4 x 27 = 108 points.
std::vector<Vec3> crystal(double a, const std::vector<Vec3>& basis, int low, int high) {
    std::vector<Vec3> points;
    for (const Vec3& b : basis) {
        for (int i = low; i <= high; ++i) {
            for (int j = low; j <= high; ++j) {
                for (int k = low; k <= high; ++k) points.push_back({(b[0] + i) * a, (b[1] + j) * a, (b[2] + k) * a});
            }
        }
    }
    return points;
}

// Tetrahedralisation of the points inserted from the centre outward, as the diagram does.
std::vector<DelaunayTetrahedron> tetrahedralise(std::vector<Vec3> points, DelaunayTetrahedralisation::PointLocation location,
                                                PredicateStatistics& statistics) {
    Vec3 centroid{};
    for (const Vec3& p : points) centroid = add_vec(centroid, scale(p, 1.0 / static_cast<double>(points.size())));
    // Stable sort keeps input order among equal distances, which lattices have in plenty, so both
    // modes insert atoms in the same order.
    std::stable_sort(points.begin(), points.end(), [&](const Vec3& a, const Vec3& b) {
        return get_squared_distance(a, centroid) < get_squared_distance(b, centroid);
    });
    points.insert(points.begin(), OUTER_TETRAHEDRON_VECS.begin(), OUTER_TETRAHEDRON_VECS.end());
    DelaunayTetrahedralisation tetrahedralisation(points, location);
    for (int i = 4; i < static_cast<int>(points.size()); ++i) tetrahedralisation.insert(i);
    statistics = tetrahedralisation.statistics();
    return tetrahedralisation.finish();
}

}  // namespace

// The short walk only answers where the reference walk from the oldest tetrahedron would
// find the same tetrahedron, so both build the very same tetrahedra in the same order, even
// on lattices where atoms land on faces and edges.
TEST(DelaunayTetrahedralisation, ShortWalkBuildsWhatTheReferenceWalkBuilds) {
    const std::vector<Vec3> fcc{{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};
    std::mt19937 generator(3);
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    std::vector<Vec3> grid;
    for (int i = 0; i < 400; ++i) {
        Vec3 p{coordinate(generator), coordinate(generator), coordinate(generator)};
        // Rounding to multiples of 0.5 puts many points on shared planes and spheres, and may
        // repeat a point.
        for (double& x : p) x = std::round(2.0 * x) / 2.0;
        grid.push_back(p);
    }
    const std::vector<std::pair<std::string, std::vector<Vec3>>> cases{
        {"fcc 0.7", crystal(0.7, fcc, -1, 1)},
        {"fcc 5.64", crystal(5.64, fcc, -2, 3)},
        {"simple cubic 4.0 (outer corners on the lattice)", crystal(4.0, {{0, 0, 0}}, -3, 3)},
        {"half-integer grid", grid},
    };
    for (const auto& [name, points] : cases) {
        PredicateStatistics short_statistics;
        PredicateStatistics reference_statistics;
        const auto short_walk =
            tetrahedralise(points, DelaunayTetrahedralisation::PointLocation::SHORT_WALK, short_statistics);
        const auto reference =
            tetrahedralise(points, DelaunayTetrahedralisation::PointLocation::REFERENCE_WALK, reference_statistics);
        // Index, atoms and neighbours must match position by position, not merely as sets.
        ASSERT_EQ(short_walk.size(), reference.size()) << name;
        for (std::size_t t = 0; t < reference.size(); ++t) {
            ASSERT_EQ(short_walk[t].index, reference[t].index) << name << " tetrahedron " << t;
            ASSERT_EQ(short_walk[t].atoms, reference[t].atoms) << name << " tetrahedron " << t;
            ASSERT_EQ(short_walk[t].neighbors, reference[t].neighbors) << name << " tetrahedron " << t;
        }
        // The short walk did the work for most atoms.
        EXPECT_LT(short_statistics.n_walks_from_oldest, static_cast<std::int64_t>(points.size()) / 4) << name;
        // The reference mode walks from the oldest tetrahedron once for every atom.
        EXPECT_EQ(reference_statistics.n_walks_from_oldest, static_cast<std::int64_t>(points.size())) << name;
    }
}
