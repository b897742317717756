// Candidate belt splits for the automatic relation search (declared in relation_proof.hpp).

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <unordered_set>

#include "core/fitting/relation_proof.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/structures/principal_directions.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

// Heights closer than this share of the largest vertex distance form one level. The same tolerance
// marks vertices this near the axis as on it and treats radii this close as equal.
constexpr double LEVEL_TOLERANCE = 1e-3;  // relative to the largest vertex distance
constexpr int NEIGHBOURS_FOR_FACES = 6;
// Caps the level-split combinations tried per axis, since their count is the product of the option
// counts of all levels.
constexpr std::size_t MAX_SPLITS_PER_AXIS = 256;

void add_direction(std::vector<Vec3>& axes, std::unordered_set<PositionKey, PositionKeyHash>& seen, const Vec3& v) {
    const double length = get_length(v);
    // Near-zero vectors give no direction, such as the sum of two opposite vertices.
    if (length < 1e-6) return;
    // Both the direction and its opposite are kept, so each axis is tried pointing either way.
    for (const double sign : {1.0, -1.0}) {
        const Vec3 u = scale(v, sign / length);
        // Components are rounded at 1e-4 before keying, so directions whose rounded components
        // match are added only once.
        const PositionKey key = quantize({std::round(u[0] * 1e4), std::round(u[1] * 1e4), std::round(u[2] * 1e4)});
        if (seen.insert(key).second) axes.push_back(u);
    }
}

// Directions through vertices, edge and face centres, normals of vertex pairs and the
// principal directions: the symmetry axes a child's axis may lie on.
std::vector<Vec3> get_candidate_axes(const std::vector<Vec3>& v) {
    std::vector<Vec3> axes;
    std::unordered_set<PositionKey, PositionKeyHash> seen;
    for (const Vec3& d : get_covariance_matrix_eigenvectors(v)) add_direction(axes, seen, d);
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) add_direction(axes, seen, v[i]);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            add_direction(axes, seen, add_vec(v[i], v[j]));
            // Sums of pairs give edge-centre directions, and cross products give the normal of the
            // plane through each pair and the origin.
            add_direction(axes, seen, cross(v[i], v[j]));
        }
    }
    // Face centres: triples of a vertex and two of its nearest neighbours.
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), 0);
        // Sorting by distance to v[i] puts v[i] itself first at distance 0, which is why the pair
        // loop below starts at 1.
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return get_squared_distance(v[i], v[a]) < get_squared_distance(v[i], v[b]);
        });
        // k counts v[i] plus up to six neighbours, giving 15 neighbour pairs per vertex once n is
        // at least 7.
        const std::size_t k = std::min<std::size_t>(n, NEIGHBOURS_FOR_FACES + 1);
        for (std::size_t a = 1; a < k; ++a) {
            for (std::size_t b = a + 1; b < k; ++b) add_direction(axes, seen, add_vec(v[i], add_vec(v[order[a]], v[order[b]])));
        }
    }
    return axes;
}

// The child's belts from top to bottom by the mean height of their prototype vertices.
std::vector<int> get_belts_by_height(const ModelPrecursor& child) {
    std::vector<double> heights;
    for (const auto& belt : child.prototype) {
        double sum = 0.0;
        for (const Vec3& p : belt) sum += p[2];
        heights.push_back(belt.empty() ? 0.0 : sum / static_cast<double>(belt.size()));
    }
    std::vector<int> order(heights.size());
    std::iota(order.begin(), order.end(), 0);
    // The 1e-9 margin makes nearly equal heights compare as equal, and stable_sort then keeps such
    // belts in index order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return heights[a] > heights[b] + 1e-9; });
    return order;
}

// One way to hand the vertices of a level (sorted by azimuth) to the belt pieces it holds.
using LevelSplit = std::vector<std::vector<int>>;

// Returns cuts of the radius order and of its reverse, cuts of every rotation of the azimuth order
// and, when all pieces are equal, round-robin deals. For four vertices a, b, c, d by azimuth and
// pieces {2,2}, the rotations give a,b|c,d up to d,a|b,c, and the deals give a,c|b,d and b,d|a,c.
std::vector<LevelSplit> split_level(const std::vector<int>& by_azimuth, const std::vector<int>& by_radius,
                                    const std::vector<int>& pieces) {
    std::vector<LevelSplit> splits;
    const int m = static_cast<int>(by_azimuth.size());
    const int k = static_cast<int>(pieces.size());
    // A single piece takes the whole level, in azimuth order.
    if (k == 1) return {LevelSplit{by_azimuth}};
    const auto cut = [&](const std::vector<int>& order) {
        LevelSplit split;
        int start = 0;
        for (const int size : pieces) {
            // cut hands out consecutive runs of the piece sizes from the front of the given order.
            split.emplace_back(order.begin() + start, order.begin() + start + size);
            start += size;
        }
        return split;
    };
    splits.push_back(cut(by_radius));
    std::vector<int> reversed(by_radius.rbegin(), by_radius.rend());
    splits.push_back(cut(reversed));
    for (int offset = 0; offset < m; ++offset) {
        std::vector<int> rotated(m);
        for (int c = 0; c < m; ++c) rotated[c] = by_azimuth[(c + offset) % m];
        splits.push_back(cut(rotated));
    }
    if (std::all_of(pieces.begin(), pieces.end(), [&](int size) { return size == pieces[0]; })) {
        for (int offset = 0; offset < k; ++offset) {
            LevelSplit split(k);
            for (int c = 0; c < m; ++c) split[(c + offset) % k].push_back(by_azimuth[c]);
            splits.push_back(split);
        }
    }
    return splits;
}

}  // namespace

std::vector<RelationMap> get_candidate_belt_splits(const std::vector<Vec3>& vertices, const ModelPrecursor& child) {
    std::vector<RelationMap> candidates;
    const int n = static_cast<int>(vertices.size());
    // A vertex count that differs from the child's, or no vertices at all, yields no candidates; n
    // > 0 also guarantees that levels[0] exists below.
    if (n != child.n_vertices || n == 0) return candidates;
    const std::vector<int> lengths = child.get_belt_lengths();
    const std::vector<int> belt_order = get_belts_by_height(child);
    double radius = 0.0;
    for (const Vec3& v : vertices) radius = std::max(radius, get_length(v));
    const double tolerance = LEVEL_TOLERANCE * std::max(radius, 1e-9);
    std::set<RelationMap> seen;

    for (const Vec3& axis : get_candidate_axes(vertices)) {
        // reference is a unit vector perpendicular to axis. X_AXIS is avoided when the axis lies
        // close to it, so that the cross product does not vanish.
        const Vec3 reference = unit(cross(axis, std::abs(axis[0]) < 0.9 ? X_AXIS : Y_AXIS));
        const Vec3 second = cross(axis, reference);
        std::vector<double> height(n), azimuth(n), distance(n);
        for (int i = 0; i < n; ++i) {
            height[i] = dot(vertices[i], axis);
            const Vec3 flat = diff(vertices[i], scale(axis, height[i]));
            distance[i] = get_length(flat);
            // Vertices on the axis get azimuth -10, below atan2's range of -pi to pi, so they sort
            // before all others in their level.
            azimuth[i] = distance[i] < tolerance ? -10.0 : std::atan2(dot(flat, second), dot(flat, reference));
        }
        std::vector<int> order(n);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return height[a] > height[b]; });
        // Levels of equal height, top to bottom.
        std::vector<std::vector<int>> levels;
        for (const int i : order) {
            // A new level opens when a vertex lies more than tolerance below the first, highest
            // vertex of the current level, so each level is measured from its top rather than
            // chained.
            if (levels.empty() || height[levels.back().front()] - height[i] > tolerance) levels.emplace_back();
            levels.back().push_back(i);
        }
        // Walk the belts top to bottom over the levels: the pieces (belt, size) of each level.
        std::vector<std::vector<std::pair<int, int>>> pieces(levels.size());
        std::size_t level = 0;
        // Belts in belt_order fill the levels in turn. For example, belts of lengths 1 and 3 over
        // levels of sizes 1, 2 and 1 give the pieces {belt0:1}, {belt1:2} and {belt1:1}.
        int left_in_level = static_cast<int>(levels[0].size());
        for (const int belt : belt_order) {
            int need = lengths[belt];
            while (need > 0) {
                const int take = std::min(need, left_in_level);
                pieces[level].push_back({belt, take});
                need -= take;
                left_in_level -= take;
                if (left_in_level == 0 && level + 1 < levels.size()) left_in_level = static_cast<int>(levels[++level].size());
            }
        }
        // Every combination of the splits of all levels, up to a bound.
        std::vector<std::vector<LevelSplit>> options(levels.size());
        for (std::size_t l = 0; l < levels.size(); ++l) {
            std::vector<int> by_azimuth = levels[l];
            std::stable_sort(by_azimuth.begin(), by_azimuth.end(), [&](int a, int b) { return azimuth[a] < azimuth[b]; });
            std::vector<int> by_radius = levels[l];
            // Radii within tolerance compare as equal, so stable_sort keeps such vertices in their
            // height order.
            std::stable_sort(by_radius.begin(), by_radius.end(), [&](int a, int b) { return distance[a] < distance[b] - tolerance; });
            std::vector<int> sizes;
            for (const auto& piece : pieces[l]) sizes.push_back(piece.second);
            options[l] = split_level(by_azimuth, by_radius, sizes);
        }
        // choice works as a mixed-radix counter with one digit per level, each digit indexing that
        // level's split options.
        std::vector<std::size_t> choice(levels.size(), 0);
        std::size_t made = 0;
        while (made < MAX_SPLITS_PER_AXIS) {
            RelationMap map(lengths.size());
            for (std::size_t l = 0; l < levels.size(); ++l) {
                const LevelSplit& split = options[l][choice[l]];
                for (std::size_t p = 0; p < pieces[l].size(); ++p) {
                    auto& belt = map[pieces[l][p].first];
                    belt.insert(belt.end(), split[p].begin(), split[p].end());
                }
            }
            // made counts every combination built, duplicates included, toward the per-axis cap.
            ++made;
            RelationMap key = map;
            // The key sorts each belt, so maps that differ only in order within belts count once,
            // and the first one found is kept unsorted.
            for (auto& belt : key) std::sort(belt.begin(), belt.end());
            if (seen.insert(key).second) candidates.push_back(std::move(map));
            std::size_t l = 0;
            while (l < levels.size() && ++choice[l] == options[l].size()) choice[l++] = 0;
            if (l == levels.size()) break;
        }
    }
    return candidates;
}

}  // namespace morphalyst
