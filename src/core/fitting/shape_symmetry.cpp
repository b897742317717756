/*
 * Finds the proper rotations that carry a point set onto itself. Two reference points are fixed,
 * and every pair of points that could be their images gives one rotation, taking one frame onto
 * the other. A rotation is kept when each rotated point lands on a distinct point within a
 * tolerance. Each kept rotation is recorded with the permutation it induces. The remembered
 * variant keeps the permutations per thread under the exact coordinates, so one prototype is
 * searched only once; the search itself grows as the fourth power of the point count.
 */
#include "core/fitting/shape_symmetry.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>
#include <cmath>
#include <numeric>
#include <optional>

#include "core/structures/vector_ops.hpp"

namespace morphalyst {

namespace {

// Rows e1, e2, e3 of an orthonormal frame built from a and b (not parallel).
Mat3 frame_of(const Vec3& a, const Vec3& b) {
    const Vec3 e1 = scale(a, 1.0 / get_length(a));
    const Vec3 across = remove_vec_component(b, e1);
    const Vec3 e2 = scale(across, 1.0 / get_length(across));
    return {e1, e2, cross(e1, e2)};
}

// R = F'^T F: the rotation taking frame F onto frame F'.
Mat3 rotation_between(const Mat3& from, const Mat3& to) {
    // Entry (i, j) pairs column i of `to` with column j of `from`, so from's e1 goes to to's e1,
    // and likewise for e2 and e3.
    Mat3 r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) r[i][j] += to[k][i] * from[k][j];
        }
    }
    return r;
}

}  // namespace

std::vector<std::vector<int>> find_rotational_symmetries(std::span<const Vec3> points) {
    std::vector<Mat3> rotations;
    return find_rotational_symmetries(points, rotations);
}

std::vector<std::vector<int>> find_rotational_symmetries(std::span<const Vec3> points, std::vector<Mat3>& rotations) {
    const std::size_t n = points.size();
    // Reset so that rotations[k] always belongs to the k-th returned permutation.
    rotations.assign(1, IDENTITY_MATRIX);
    std::vector<std::vector<int>> symmetries;
    std::vector<int>& identity = symmetries.emplace_back(n);
    std::iota(identity.begin(), identity.end(), 0);

    double size = 0.0;
    for (const Vec3& p : points) size = std::max(size, get_length(p));
    if (!(size > 0.0) || !std::isfinite(size)) return symmetries;
    // Relative to the farthest point: with that point at distance 2.0, every image must fall
    // within 2e-6 of a point.
    const double tolerance = 1e-6 * size;
    const double squared_tolerance = tolerance * tolerance;

    // Two reference points: the farthest from the origin, and the point at the largest
    // angle-weighted distance from its line.
    std::size_t a = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (get_length(points[i]) > get_length(points[a]) + tolerance) a = i;
    }
    std::optional<std::size_t> b;
    // |pa x pi| is |pa||pi| times the sine of their angle, an area, hence a threshold in tolerance
    // times size; when every point lies near the line through pa and the origin, b stays empty.
    double best_across = 10.0 * tolerance * size;
    for (std::size_t i = 0; i < n; ++i) {
        const double across = get_length(cross(points[a], points[i]));
        if (across > best_across) {
            best_across = across;
            b = i;
        }
    }
    if (!b) return symmetries;
    const Vec3& pa = points[a];
    const Vec3& pb = points[*b];
    const double length_a = get_length(pa), length_b = get_length(pb), product = dot(pa, pb);
    const Mat3 reference = frame_of(pa, pb);

    std::vector<int> permutation(n);
    std::vector<char> is_taken(n);
    // Candidate images must keep both lengths and the dot product of pa and pb and must not be
    // nearly parallel, which keeps frame_of defined; (a, b) itself would give the identity, which
    // is already listed.
    for (std::size_t a2 = 0; a2 < n; ++a2) {
        if (std::abs(get_length(points[a2]) - length_a) > tolerance) continue;
        for (std::size_t b2 = 0; b2 < n; ++b2) {
            if (b2 == a2 || (a2 == a && b2 == *b)) continue;
            if (std::abs(get_length(points[b2]) - length_b) > tolerance) continue;
            if (std::abs(dot(points[a2], points[b2]) - product) > 2.0 * tolerance * size) continue;
            if (get_length(cross(points[a2], points[b2])) <= 5.0 * tolerance * size) continue;
            const Mat3 rotation = rotation_between(reference, frame_of(points[a2], points[b2]));
            std::fill(is_taken.begin(), is_taken.end(), 0);
            bool is_symmetry = true;
            // Each rotated point takes the first untaken point within the tolerance; one unmatched
            // image rejects the rotation and ends the loop.
            for (std::size_t i = 0; i < n && is_symmetry; ++i) {
                const Vec3 image = apply_matrix(points[i], rotation);
                is_symmetry = false;
                for (std::size_t j = 0; j < n; ++j) {
                    if (!is_taken[j] && get_squared_distance(image, points[j]) <= squared_tolerance) {
                        is_taken[j] = 1;
                        permutation[i] = static_cast<int>(j);
                        is_symmetry = true;
                        break;
                    }
                }
            }
            // Several candidate pairs can give the same rotation, so only a new permutation grows
            // both lists.
            if (is_symmetry && std::find(symmetries.begin(), symmetries.end(), permutation) == symmetries.end()) {
                symmetries.push_back(permutation);
                rotations.push_back(rotation);
            }
        }
    }
    return symmetries;
}

const std::vector<std::vector<int>>& find_rotational_symmetries_remembered(std::span<const Vec3> points) {
    struct Shape {
        std::vector<Vec3> points;
        std::vector<std::vector<int>> symmetries;
    };
    // Far more entries than there are models: a bound only against unlimited custom shapes.
    constexpr std::size_t MAX_SHAPES = 4096;
    thread_local std::unordered_map<std::uint64_t, std::vector<Shape>> shapes_by_hash;
    thread_local std::size_t n_shapes = 0;
    // Bit patterns are hashed, so 0.0 and -0.0 land in different buckets; shapes with equal hashes
    // are told apart by the exact comparison below.
    std::uint64_t hash = 1469598103934665603ull;
    for (const Vec3& p : points) {
        for (const double x : p) hash = (hash ^ std::bit_cast<std::uint64_t>(x)) * 1099511628211ull;
    }
    std::vector<Shape>& bucket = shapes_by_hash[hash];
    for (const Shape& shape : bucket) {
        if (std::ranges::equal(shape.points, points)) return shape.symmetries;
    }
    // Past the bound all entries are dropped and the call repeats once on the empty memory, which
    // invalidates every reference returned earlier on this thread.
    if (n_shapes >= MAX_SHAPES) {
        shapes_by_hash.clear();
        n_shapes = 0;
        return find_rotational_symmetries_remembered(points);
    }
    ++n_shapes;
    Shape& shape = bucket.emplace_back();
    shape.points.assign(points.begin(), points.end());
    shape.symmetries = find_rotational_symmetries(points);
    return shape.symmetries;
}

}  // namespace morphalyst
