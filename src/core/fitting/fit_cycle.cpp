// The optimisation cycle of a fit: orientation, then every kind of parameter in turn, until
// delta stops improving; and the search for atom swaps that rescues a poor pairing.

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "core/fitting/model_fit.hpp"
#include "core/models/math_errors.hpp"
#include "core/base/text_forms.hpp"
#include "core/structures/rotation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

// Keeps the custom axis fixed when the settings forbid optimising it, turning the model only about
// that axis; otherwise the best proper rotation is taken in any direction.
void ModelFit::optimize_orientation() {
    if (environment_->has_custom_axis && !environment_->custom_axis_is_optimizable) {
        fixed_axis_rotation();
    } else {
        kabsch_rotation();
    }
}

void ModelFit::kabsch_rotation() {
    // The proper rotation R minimising sum |R m - r|^2 (Kabsch): H = sum m r^T = U S V^T,
    // R = V diag(1, 1, d) U^T with d = det(V U^T) = +-1 excluding reflections.
    Eigen::Matrix3d h = Eigen::Matrix3d::Zero();
    for (std::size_t i = 0; i < model_.size(); ++i) {
        const Eigen::Vector3d m(model_[i][0], model_[i][1], model_[i][2]);
        const Eigen::Vector3d r(real_[i][0], real_[i][1], real_[i][2]);
        h += m * r.transpose();
    }
    const Eigen::JacobiSVD<Eigen::Matrix3d> svd(h, Eigen::ComputeFullU | Eigen::ComputeFullV);
    const Eigen::Matrix3d& u = svd.matrixU();
    const Eigen::Matrix3d& v = svd.matrixV();
    // The determinant of V U^T is +1 or -1 up to floating-point noise, so rounding gives an exact
    // sign; with -1 the last singular direction is flipped so the result is a rotation rather than
    // a reflection.
    const double d = std::round((v * u.transpose()).determinant());
    const Eigen::Matrix3d rotation = v * Eigen::Vector3d(1.0, 1.0, d).asDiagonal() * u.transpose();
    const auto turn = [&](const Vec3& x) {
        const Eigen::Vector3d y = rotation * Eigen::Vector3d(x[0], x[1], x[2]);
        return Vec3{y[0], y[1], y[2]};
    };
    for (Vec3& m : model_) m = turn(m);
    // The axis is turned with the model so that it stays attached to it: the fixed-axis turn and
    // later cycles read model_axis_ in the model's current frame.
    model_axis_ = turn(model_axis_);
}

void ModelFit::fixed_axis_rotation() {
    Scratch& scratch = ModelFit::scratch();
    // Every vertex weighs the same (factor 1.0); the angle found is then applied about model_axis_
    // to each model vector.
    scratch.factors.assign(model_.size(), 1.0);
    const double angle = iterative_rotational_optimization(real_, model_, scratch.factors, model_axis_, loop_count_,
                                                           scratch.samples);
    for (Vec3& m : model_) m = rotate(m, model_axis_, angle);
}

// Does nothing on a fit already degenerate; a division by zero or any other math error during the
// cycles ends the fit as degenerate instead of propagating.
void ModelFit::optimize(int max_cycles, int min_cycles) {
    if (is_degenerate_) return;
    try {
        run_cycles(max_cycles, min_cycles);
    } catch (const DivisionByZero&) {
        end_as_degenerate();
    } catch (const MathError&) {
        // A custom formula undefined inside its domain leaves the model without a shape.
        end_as_degenerate();
    }
}

void ModelFit::run_cycles(int max_cycles, int min_cycles) {
    const auto& by_type = precursor_->dict_parameters_by_type;
    const bool has_phi = by_type.contains("phi");
    const bool has_sc = by_type.contains("sc");
    const bool has_w = by_type.contains("w");
    const bool has_h = by_type.contains("h");
    const bool has_b = by_type.contains("b");
    double previous = delta_;
    while (loop_count_ < max_cycles) {
        optimize_orientation();
        if (has_phi) adjust_phi();
        if (has_sc) adjust_sc();
        if (has_w) adjust_w();
        if (has_h) adjust_h();
        if (has_b) adjust_bundles();
        measure_delta();
        if (is_degenerate_) return;
        // A cycle counts as an improvement only if delta fell by at least 3e-06. For example,
        // previous 1.000000 and current 0.999998 is no improvement, so the run stops once
        // min_cycles is reached; a rise beyond 0.0001 (say to 1.0002) stops at once with a
        // warning, whatever min_cycles says.
        if (delta_ > previous - 3e-06) {
            if (delta_ > previous + 0.0001) {
                add_warning(WarningKey::fit_deteriorated,
                            " | model_name: " + name() + " | cycle: " + std::to_string(loop_count_ + 1) +
                                " | previous_delta: " + rounded_string(previous, 3) +
                                " | current_delta: " + rounded_string(delta_, 3));
                return;
            }
            if (loop_count_ >= min_cycles) return;
        }
        // The swap search runs only in the cycle whose loop_count_ is 1, only for a fit that is
        // its own parent, and only while delta is still above 15.
        if (loop_count_ == 1 && is_own_parent() && delta_ > 15.0) find_beneficial_permutations();
        ++loop_count_;
        previous = delta_;
    }
    // Reached only when max_cycles runs out; the re-measure lets delta include any swaps made at
    // the end of the last cycle.
    measure_delta();
}

// Swaps pairs of real vectors, with their map entries, when trading them lowers the summed squared
// distance to the model. Candidates are the worst-fitting vertices: with costs 9, 5, 1, 1 the
// average is 4 and the smallest is 1, so only the vertices costing 9 and 5 are tried. Nothing
// happens when even the worst cost is below twice the smallest.
void ModelFit::find_beneficial_permutations() {
    struct Cost {
        double cost;
        int index;
    };
    const std::size_t n = model_.size();
    if (n == 0) return;
    std::vector<Cost> costs;
    costs.reserve(n);
    double total = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        costs.push_back({get_squared_distance(real_[i], model_[i]), static_cast<int>(i)});
        total += costs.back().cost;
    }
    std::stable_sort(costs.begin(), costs.end(), [](const Cost& a, const Cost& b) { return a.cost > b.cost; });
    const double smallest = costs.back().cost;
    if (costs.front().cost < 2 * smallest) return;
    const double average = total / static_cast<double>(n);
    std::size_t swap_range = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (costs[i].cost < average || costs[i].cost < 2 * smallest) {
            swap_range = i;
            break;
        }
    }

    struct Swap {
        double gain;
        int first;
        int second;
    };
    std::vector<Swap> swaps;
    for (std::size_t i = 0; i < swap_range; ++i) {
        for (std::size_t j = i + 1; j < swap_range; ++j) {
            const int a = costs[i].index;
            const int b = costs[j].index;
            const double current = costs[i].cost + costs[j].cost;
            // Each model vertex is compared with the other's real vector; a negative gain is the
            // drop in cost.
            const double swapped = get_squared_distance(model_[a], real_[b]) + get_squared_distance(model_[b], real_[a]);
            if (swapped < current) swaps.push_back({swapped - current, a, b});
        }
    }
    if (swaps.empty()) return;
    // The next cycle counts as the first again, so that it may search once more.
    --loop_count_;
    // The biggest drops come first, and each vertex takes part in at most one swap; later swaps
    // touching a taken vertex are skipped.
    std::stable_sort(swaps.begin(), swaps.end(), [](const Swap& a, const Swap& b) { return a.gain < b.gain; });
    std::vector<bool> is_taken(n, false);
    for (const Swap& swap : swaps) {
        if (is_taken[swap.first] || is_taken[swap.second]) continue;
        is_taken[swap.first] = is_taken[swap.second] = true;
        std::swap(real_[swap.first], real_[swap.second]);
        std::swap(map_[swap.first], map_[swap.second]);
    }
}

}  // namespace morphalyst
