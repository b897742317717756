#pragma once
// The proper rotations that carry a point set onto itself, as permutations of its points.
// Laid the same way, a shape and its turn by one of these give the same pairings up to
// that permutation, which lets a pairing search treat them as one.

#include <span>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// Every permutation p (the identity first) for which some proper rotation R has
// R points[i] = points[p[i]] for all i, within a tolerance relative to the set's size.
// Nothing but the identity for fewer than two points off the origin in different directions
// (a point, a line: their turns about themselves are not isolated).
std::vector<std::vector<int>> find_rotational_symmetries(std::span<const Vec3> points);
// The same, with the rotation (rows) of each permutation in `rotations` (identity first).
std::vector<std::vector<int>> find_rotational_symmetries(std::span<const Vec3> points, std::vector<Mat3>& rotations);
// The permutations as above, remembered by the points' exact coordinates: a model's
// prototype is laid onto every arrangement the model is fitted to. One memory per thread,
// valid until the next call on the same thread.
const std::vector<std::vector<int>>& find_rotational_symmetries_remembered(std::span<const Vec3> points);

}  // namespace morphalyst
