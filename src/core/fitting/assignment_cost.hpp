#pragma once
// A cheap estimate of how well a split of vectors into belts looks like parallel rings
// stacked on one axis through the centroid: used to rank candidate pairings before fitting.

#include <span>
#include <vector>

#include "core/base/vector_types.hpp"
#include "library/model_record.hpp"

namespace morphalyst {

// Sum of squared distances of every belt (or, for a height-modulated belt, every fraction of
// it) from a plane perpendicular to a common normal, plus each belt's length times the squared
// distance of its centre from the axis along that normal, plus for scaled stacks of more than
// two belts the misfit of the inner belts' relative heights. Rounded to 8 decimals, so that
// equal estimates mark the same pairing. belt_records are the model's completed belts,
// paired in order with real_belts.
double get_assignment_cost_estimate(const BeltRecords& belt_records, const std::vector<std::vector<Vec3>>& real_belts);

// The same estimate for many splits of one model: what the belt records say is read once,
// and the working storage is kept between calls.
class AssignmentCostEstimator {
public:
    explicit AssignmentCostEstimator(const BeltRecords& belt_records);

    // vectors holds the real belts one after another, in the records' lengths (a shorter
    // sequence leaves the last belts short or empty).
    double estimate(std::span<const Vec3> vectors);
    // Whether the two give equal estimates for every split: the same belts, modulations and
    // relative heights (models of one family often share them).
    bool estimates_like(const AssignmentCostEstimator& other) const;

private:
    struct Belt {
        int length = 0;
        int modulation_frequency = 0;  // 0: not height-modulated
        double relative_height = 0.0;  // inner belts of a scaled stack
        bool operator==(const Belt&) const = default;
    };
    void append_modulated_offsets(const Belt& belt, std::span<const Vec3> vectors);
    double get_height_term(const Vec3& normal) const;

    std::vector<Belt> belts_;
    bool has_height_term_ = false;
    std::vector<Vec3> offsets_;
    std::vector<Vec3> centroids_;
    std::vector<int> belt_sizes_;
    std::vector<std::pair<double, std::size_t>> angles_;
    std::vector<Vec3> sums_;
    std::vector<int> counts_;
};

}  // namespace morphalyst
