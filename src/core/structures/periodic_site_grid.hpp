#pragma once
// The sites of a unit cell filed by position, so that a new symmetry image finds a site
// already there within a small distance (through the cell's faces too) without a look at
// every site. Files round coordinates on special positions: images meant to coincide
// differ by 1e-5 in fractional coordinates and must still be recognised as one atom.
//
// The grid divides each fractional axis into bins at least as wide as the merge distance,
// so every site within that distance lies in one of the 27 bins around a position.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

class PeriodicSiteGrid {
public:
    // matrix_to_cart turns fractional into Cartesian coordinates, cell_widths are the
    // distances between opposite faces (Å); merge_distance must be above 0.
    PeriodicSiteGrid(const Mat3& matrix_to_cart, const Vec3& cell_widths, double merge_distance);

    // The nearest filed site closer than the merge distance to the fractional position
    // (whole cells do not count), with its distance in Å.
    struct Match {
        std::size_t id;
        double distance;
    };
    std::optional<Match> find_nearest(const Vec3& fract) const;
    // The periodic distance (Å) between two fractional positions closer than half a cell.
    double distance(const Vec3& a, const Vec3& b) const;
    // Files a site at the fractional position (any cell) under an id of the caller's.
    void insert(const Vec3& fract, std::size_t id);

private:
    struct Site {
        Vec3 fract;
        std::size_t id;
    };
    Mat3 matrix_to_cart_;
    double merge_distance_;
    std::array<std::int64_t, 3> n_bins_{};
    std::unordered_map<std::uint64_t, std::vector<Site>> bins_;

    std::array<std::int64_t, 3> bin_of(const Vec3& fract) const;
    std::uint64_t key_of(const std::array<std::int64_t, 3>& bin) const;
};

}  // namespace morphalyst
