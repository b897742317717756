#include "core/fitting/atom_axis_directions.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace morphalyst {

namespace {

// A polygon face of a cage holds two neighbours of each of its vertices among that vertex's
// four nearest atoms (squares of a cuboctahedron, triangles of an icosahedron, pentagons
// and hexagons of a fullerene), however the arrangement is distorted a little.
constexpr std::size_t N_NEIGHBOURS = 4;
constexpr double MIN_LENGTH = 1e-6;

void add_direction(std::vector<Vec3>& directions, const Vec3& v) {
    const double length = get_length(v);
    if (length > MIN_LENGTH) directions.push_back(scale(v, 1.0 / length));
}

}  // namespace

std::vector<Vec3> get_atom_axis_directions(std::span<const Vec3> unit_vectors) {
    const std::size_t n = unit_vectors.size();
    const std::size_t k = std::min(N_NEIGHBOURS, n == 0 ? 0 : n - 1);
    std::vector<Vec3> directions(unit_vectors.begin(), unit_vectors.end());
    std::vector<Vec3> normals;
    std::vector<std::pair<double, std::size_t>> by_distance;
    by_distance.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& u = unit_vectors[i];
        by_distance.clear();
        for (std::size_t j = 0; j < n; ++j) {
            if (j != i) by_distance.emplace_back(get_squared_distance(u, unit_vectors[j]), j);
        }
        std::partial_sort(by_distance.begin(), by_distance.begin() + static_cast<std::ptrdiff_t>(k), by_distance.end());
        for (std::size_t a = 0; a < k; ++a) {
            const Vec3& v = unit_vectors[by_distance[a].second];
            add_direction(directions, add_vec(u, v));
            for (std::size_t b = a + 1; b < k; ++b) {
                const Vec3& w = unit_vectors[by_distance[b].second];
                Vec3 normal = cross(diff(v, u), diff(w, u));
                if (dot(normal, u) < 0.0) normal = scale(normal, -1.0);
                add_direction(normals, normal);
            }
        }
    }
    directions.insert(directions.end(), normals.begin(), normals.end());
    return directions;
}

}  // namespace morphalyst
