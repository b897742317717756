#pragma once
// A cheap estimate of how well a split of vectors into belts looks like parallel rings
// stacked on one axis through the centroid: used to rank candidate pairings before fitting.

#include <vector>

#include "core/structures/vector_types.hpp"
#include "library/model_record.hpp"

namespace morphalyst {

// Sum of squared distances of every belt (or, for a height-modulated belt, every fraction of
// it) from a plane perpendicular to a common normal, plus each belt's length times the squared
// distance of its centre from the axis along that normal, plus for scaled stacks of more than
// two belts the misfit of the inner belts' relative heights. Rounded to 8 decimals, so that
// equal estimates mark the same pairing. belt_records are the model's completed belts,
// paired in order with real_belts.
double get_assignment_cost_estimate(const BeltRecords& belt_records, const std::vector<std::vector<Vec3>>& real_belts);

}  // namespace morphalyst
