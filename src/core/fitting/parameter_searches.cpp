/*
 * Implements the two step-halving line searches declared in the header. Each starts with a step of
 * 0.5 and accepts a trial only when its squared residual is strictly below the best so far.
 * Otherwise it returns to the best, reverses the step and halves it, stopping once the step is no
 * larger than the precision from get_search_precision or after a fixed step count. Residual sums
 * stop early once they reach the current best, because such a partial sum already means the step
 * failed. The rotational search first turns each vertex pair into a RotationSample in the plane of
 * a frame about the axis, then works only on those samples.
 */
#include "core/fitting/parameter_searches.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/structures/angles.hpp"

namespace morphalyst {
namespace {

// The sum, or a partial sum once it reaches bound (the terms are never negative, so the whole
// sum would reach it too).
double squared_residual(std::span<const double> real_values, std::span<const double> model_factors, double x,
                        double bound = std::numeric_limits<double>::infinity()) {
    double sum = 0.0;
    // Spans of unequal length are paired up to the shorter one, and the surplus is ignored.
    const std::size_t n = std::min(real_values.size(), model_factors.size());
    for (std::size_t i = 0; i < n && sum < bound; ++i) {
        const double residual = real_values[i] - x * model_factors[i];
        sum += residual * residual;
    }
    return sum;
}

}  // namespace

double get_search_precision(int precision_coefficient) {
    // Searches ask for the same few precisions millions of times: the usual ones come from a
    // table of the very values pow gives.
    constexpr int N_TABULATED = 32;
    static const std::array<double, N_TABULATED> TABLE = [] {
        std::array<double, N_TABULATED> table{};
        // Entry k holds pow(10, -(4 + k)), so a tabulated lookup returns exactly what the fallback
        // below would compute.
        for (int k = 0; k < N_TABULATED; ++k) table[static_cast<std::size_t>(k)] = std::pow(10.0, -(4 + k));
        return table;
    }();
    // Negative coefficients and those of 32 or more fall through to pow; a coefficient of 2, for
    // example, returns TABLE[2] = 1e-6.
    if (precision_coefficient >= 0 && precision_coefficient < N_TABULATED) {
        return TABLE[static_cast<std::size_t>(precision_coefficient)];
    }
    return std::pow(10.0, -(4 + precision_coefficient));
}

double iterative_optimization(std::span<const double> real_values, std::span<const double> model_factors,
                              double initial_value, int precision_coefficient) {
    const double target = get_search_precision(precision_coefficient);
    double increment = 0.5;
    double x = initial_value;
    double best = initial_value;
    // Because d_min starts at the residual of initial_value, the first trial at initial_value ties
    // rather than wins. The step therefore reverses and halves at once, and the first real move is
    // to initial_value - 0.25.
    double d_min = squared_residual(real_values, model_factors, initial_value);
    for (int steps = 0; std::abs(increment) > target && steps < 50; ++steps) {
        // Passing d_min as the bound lets the sum stop early; any returned value at or above d_min
        // counts as a failed step.
        const double d = squared_residual(real_values, model_factors, x, d_min);
        if (d < d_min) {
            d_min = d;
            best = x;
        } else {
            // Starting from +0.5, successive failures give -0.25, then +0.125, so the trials close
            // in on best from alternating sides.
            increment = -0.5 * increment;
            x = best;
        }
        x += increment;
    }
    return best;
}

PseudoFrame get_pseudo_frame(const Vec3& axis) {
    const Vec3 pseudo_x = unit(cross(CROOKED_VEC, axis));
    return {pseudo_x, cross(axis, pseudo_x)};
}

double iterative_rotational_optimization(std::span<const Vec3> real_vectors, std::span<const Vec3> model_vectors,
                                         std::span<const double> direction_factors, const Vec3& axis,
                                         int precision_coefficient) {
    // A local buffer that the overload below fills; it is discarded when this call returns.
    std::vector<RotationSample> samples;
    return iterative_rotational_optimization(real_vectors, model_vectors, direction_factors, axis,
                                             precision_coefficient, samples);
}

double iterative_rotational_optimization(std::span<const Vec3> real_vectors, std::span<const Vec3> model_vectors,
                                         std::span<const double> direction_factors, const Vec3& axis,
                                         int precision_coefficient, std::vector<RotationSample>& samples) {
    const PseudoFrame frame = get_pseudo_frame(axis);
    const std::size_t n = std::min({real_vectors.size(), model_vectors.size(), direction_factors.size()});
    // clear keeps the caller's capacity, so reused storage does not reallocate on later searches.
    samples.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& model = model_vectors[i];
        // Removing the component along the unit axis leaves the radius r of the model vector's
        // circle about that axis.
        const Vec3 horizontal = diff(model, scale(axis, dot(model, axis)));
        samples.push_back({dot(real_vectors[i], frame.x), dot(real_vectors[i], frame.y),
                           get_dihedral_angle(model, frame.x, axis), get_length(horizontal), direction_factors[i]});
    }
    const double target = get_search_precision(precision_coefficient);
    double increment = 0.5;
    double theta = 0.0;
    double best = 0.0;
    // Unlike the scalar search, d_min starts infinite, so the first trial at theta = 0 is accepted
    // whenever its sum is finite, and the next trial is at +0.5.
    double d_min = std::numeric_limits<double>::infinity();
    for (int steps = 0; std::abs(increment) > target && steps < 80; ++steps) {
        // The terms are never negative: once the sum reaches the best, the step has failed
        // whatever the rest adds.
        double d = 0.0;
        for (std::size_t i = 0; i < samples.size() && d < d_min; ++i) {
            const RotationSample& s = samples[i];
            // Each sample turns by theta times its own factor, so a factor of 0 keeps that vertex
            // fixed and -1 turns it the opposite way.
            const double angle = s.phi + theta * s.factor;
            // dx and dy compare the turned model point (r cos angle, r sin angle) with the
            // projection (x, y) of the real vector.
            const double dx = s.r * std::cos(angle) - s.x;
            const double dy = s.r * std::sin(angle) - s.y;
            d += dx * dx + dy * dy;
        }
        if (d < d_min) {
            d_min = d;
            best = theta;
        } else {
            increment = -0.5 * increment;
            theta = best;
        }
        theta += increment;
    }
    return best;
}

}  // namespace morphalyst
