/*
 * Sites sit in a hash map from a packed bin key to the list of sites in that bin, and a
 * nearest-site query scans only the bins around a position. The constructor fixes the bin count
 * per axis. Both insert and find_nearest go through bin_of and key_of, so a site is found only
 * through the bin that its wrapped coordinates fall into. Distances take the nearest periodic
 * image, made Cartesian with the stored matrix.
 */
#include "core/structures/periodic_site_grid.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/base/numeric_conventions.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

// Bins per axis stay within 21 bits, so that three of them make one 64-bit key.
constexpr std::int64_t MAX_BINS = std::int64_t{1} << 20;

}  // namespace

PeriodicSiteGrid::PeriodicSiteGrid(const Mat3& matrix_to_cart, const Vec3& cell_widths, double merge_distance)
    : matrix_to_cart_(matrix_to_cart), merge_distance_(merge_distance) {
    for (std::size_t k = 0; k < 3; ++k) {
        // Flooring width over merge distance keeps every bin at least as wide as the merge
        // distance: a 10 Å width with a 0.3 Å merge distance gives 33 bins of about 0.303 Å. A
        // non-finite quotient falls back to one bin, and the clamp keeps the count between 1 and
        // MAX_BINS.
        const double n = std::floor(cell_widths[k] / merge_distance);
        n_bins_[k] = std::isfinite(n) ? static_cast<std::int64_t>(std::clamp(n, 1.0, double(MAX_BINS))) : 1;
    }
}

std::array<std::int64_t, 3> PeriodicSiteGrid::bin_of(const Vec3& fract) const {
    std::array<std::int64_t, 3> bin{};
    for (std::size_t k = 0; k < 3; ++k) {
        const double f = modulo_one(fract[k]);
        const double index = std::floor(f * static_cast<double>(n_bins_[k]));
        // The clamp catches f just below 1 whose product rounds up to n_bins. Non-finite
        // coordinates go to bin 0.
        bin[k] = std::clamp(static_cast<std::int64_t>(std::isfinite(index) ? index : 0.0), std::int64_t{0}, n_bins_[k] - 1);
    }
    return bin;
}

// Each index is below MAX_BINS, which is 2^20, so it fits its 21-bit field and the three fields
// never overlap.
std::uint64_t PeriodicSiteGrid::key_of(const std::array<std::int64_t, 3>& bin) const {
    return static_cast<std::uint64_t>(bin[0]) | (static_cast<std::uint64_t>(bin[1]) << 21) |
           (static_cast<std::uint64_t>(bin[2]) << 42);
}

double PeriodicSiteGrid::distance(const Vec3& a, const Vec3& b) const {
    Vec3 delta = diff(a, b);
    // Subtracting the rounded value leaves each component in [-0.5, 0.5], the nearest image: 0.97
    // - 0.02 = 0.95 becomes -0.05.
    for (double& d : delta) d -= std::round(d);
    return get_length(coordinate_transformation(delta, matrix_to_cart_));
}

std::optional<PeriodicSiteGrid::Match> PeriodicSiteGrid::find_nearest(const Vec3& fract) const {
    const std::array<std::int64_t, 3> centre = bin_of(fract);
    std::optional<Match> nearest;
    // With fewer than three bins on an axis the neighbouring bins repeat: each is seen once.
    std::array<std::array<std::int64_t, 3>, 3> rows{};
    std::array<std::size_t, 3> n_rows{};
    for (std::size_t k = 0; k < 3; ++k) {
        for (std::int64_t step = -1; step <= 1; ++step) {
            // The double modulo wraps negative steps: centre 0, step -1 and 5 bins give (-1 % 5 +
            // 5) % 5 = 4.
            const std::int64_t index = ((centre[k] + step) % n_bins_[k] + n_bins_[k]) % n_bins_[k];
            const auto end = rows[k].begin() + static_cast<std::ptrdiff_t>(n_rows[k]);
            // With one bin all three steps give 0, and with two bins steps -1 and +1 give the same
            // bin, so duplicates are skipped to avoid scanning a bin twice.
            if (std::find(rows[k].begin(), end, index) == end) rows[k][n_rows[k]++] = index;
        }
    }
    for (std::size_t i = 0; i < n_rows[0]; ++i) {
        for (std::size_t j = 0; j < n_rows[1]; ++j) {
            for (std::size_t l = 0; l < n_rows[2]; ++l) {
                const auto bin = bins_.find(key_of({rows[0][i], rows[1][j], rows[2][l]}));
                if (bin == bins_.end()) continue;
                for (const Site& site : bin->second) {
                    const double d = distance(fract, site.fract);
                    // Only distances strictly below the merge distance count. On equal distances
                    // the first site scanned is kept.
                    if (d < merge_distance_ && (!nearest || d < nearest->distance)) nearest = Match{site.id, d};
                }
            }
        }
    }
    return nearest;
}

// The unwrapped position is stored, since distance removes whole cells itself.
void PeriodicSiteGrid::insert(const Vec3& fract, std::size_t id) { bins_[key_of(bin_of(fract))].push_back({fract, id}); }

}  // namespace morphalyst
