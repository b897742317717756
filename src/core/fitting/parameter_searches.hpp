#pragma once
// The two one-dimensional searches behind the parameter steps: a bounded step-halving search
// for a value scaling fixed factors, and the same for a turn about an axis. Each keeps its
// current best unless a strictly better value is found, and its precision tightens tenfold
// with every fit cycle.

#include <span>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// 10^-(4 + cycle): the precision of a search in a given fit cycle.
double get_search_precision(int precision_coefficient);

// The x minimising sum_i (real_i - x * factor_i)^2, starting from initial_value with steps of
// 0.5, halved and reversed whenever a step brings no improvement; at most 50 steps.
double iterative_optimization(std::span<const double> real_values, std::span<const double> model_factors,
                              double initial_value, int precision_coefficient);

// Per-vertex values of a turn search, kept by callers that search often.
struct RotationSample {
    double x, y, phi, r, factor;
};

// The turn about the unit axis that best lays the model vectors onto the real vectors in
// horizontal projection, each model vector turning by the turn times its factor; at most
// 80 steps. Sequences are paired position by position up to the shortest.
double iterative_rotational_optimization(std::span<const Vec3> real_vectors, std::span<const Vec3> model_vectors,
                                         std::span<const double> direction_factors, const Vec3& axis,
                                         int precision_coefficient);
// The same with caller-owned working storage, so that repeated searches do not allocate.
double iterative_rotational_optimization(std::span<const Vec3> real_vectors, std::span<const Vec3> model_vectors,
                                         std::span<const double> direction_factors, const Vec3& axis,
                                         int precision_coefficient, std::vector<RotationSample>& samples);

// pseudo-x = unit(CROOKED_VEC x axis), pseudo-y = axis x pseudo-x: a right-handed frame with
// the axis, from which turns about it are measured.
struct PseudoFrame {
    Vec3 x;
    Vec3 y;
};
PseudoFrame get_pseudo_frame(const Vec3& axis);

}  // namespace morphalyst
