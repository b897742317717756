#include "core/fitting/polar_rotation.hpp"

#include <cmath>

namespace morphalyst {

namespace {

// Below this det A / |A|_F^3 (about the reciprocal of the condition number squared) the
// iteration would lose digits; 3^(-3/2) is the value of a rotation.
constexpr double MIN_CONDITION_SHARE = 1e-6;
// From this step size on the iteration converges quadratically: scaling stops.
constexpr double UNSCALED_STEP = 1e-2;
// A step this small leaves an error of about its square.
constexpr double FINAL_STEP = 1e-9;
constexpr int MAX_STEPS = 30;

double frobenius_squared(const Mat3& m) {
    double sum = 0.0;
    for (const Vec3& row : m) sum += dot(row, row);
    return sum;
}

}  // namespace

std::optional<Mat3> get_polar_rotation(const Mat3& a) {
    Mat3 x = a;
    const double norm_squared = frobenius_squared(x);
    const double det_a = dot(x[0], cross(x[1], x[2]));
    if (!(norm_squared > 0.0) || !std::isfinite(norm_squared) ||
        !(det_a > MIN_CONDITION_SHARE * norm_squared * std::sqrt(norm_squared))) {
        return std::nullopt;
    }
    bool is_scaled = true;
    for (int step = 0; step < MAX_STEPS; ++step) {
        // X^-T = cofactor matrix / det X: its rows are cross products of X's rows.
        const Mat3 cofactors{cross(x[1], x[2]), cross(x[2], x[0]), cross(x[0], x[1])};
        const double det = dot(x[0], cofactors[0]);
        if (!(det > 0.0)) return std::nullopt;
        Mat3 inverse_transposed{};
        for (int i = 0; i < 3; ++i) inverse_transposed[i] = scale(cofactors[i], 1.0 / det);
        const double gamma =
            is_scaled ? std::sqrt(std::sqrt(frobenius_squared(inverse_transposed) / frobenius_squared(x))) : 1.0;
        double step_squared = 0.0;
        for (int i = 0; i < 3; ++i) {
            const Vec3 next = add_vec(scale(x[i], 0.5 * gamma), scale(inverse_transposed[i], 0.5 / gamma));
            step_squared += get_squared_distance(next, x[i]);
            x[i] = next;
        }
        if (step_squared < FINAL_STEP * FINAL_STEP) return x;
        if (step_squared < UNSCALED_STEP * UNSCALED_STEP) is_scaled = false;
    }
    return std::nullopt;
}

}  // namespace morphalyst
