/*
 * Implements the angle geometry of the minimal distortion path. Each S becomes an angle through
 * get_shape_angle; the path is sampled evenly in angle, and deviation and coordinate compare an
 * arrangement's two angles with theta_AB.
 */
#include "core/shape_map/shape_path.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace morphalyst {

double get_shape_angle(double shape_measure) {
    if (std::isnan(shape_measure)) return shape_measure;
    // Example: S = 25 gives sqrt 5, divided by 10 is 0.5, and asin 0.5 = pi/6.
    return std::asin(std::sqrt(std::clamp(shape_measure, 0.0, 100.0)) / 10.0);
}

std::vector<ShapePathPoint> get_minimal_distortion_path(double s_ab, int n_points) {
    std::vector<ShapePathPoint> path;
    if (n_points < 2) n_points = 2;
    path.reserve(static_cast<std::size_t>(n_points));
    const double theta_ab = get_shape_angle(s_ab);
    for (int k = 0; k < n_points; ++k) {
        // k / (n - 1) puts the first point at t = 0 (pure A) and the last exactly at theta_AB
        // (pure B).
        const double t = theta_ab * k / (n_points - 1);
        const double sin_a = std::sin(t);
        const double sin_b = std::sin(theta_ab - t);
        path.push_back({100.0 * sin_a * sin_a, 100.0 * sin_b * sin_b});
    }
    return path;
}

double get_path_deviation(double s_a, double s_b, double s_ab) {
    const double theta_ab = get_shape_angle(s_ab);
    // The negated test catches both 0 and NaN.
    if (!(theta_ab > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    // Example: theta_A + theta_B = 1.1 theta_AB gives 10 %, still within the default threshold.
    return 100.0 * ((get_shape_angle(s_a) + get_shape_angle(s_b)) / theta_ab - 1.0);
}

std::optional<double> get_interconversion_coordinate(double s_a, double s_b, double s_ab, double deviation_max) {
    const double deviation = get_path_deviation(s_a, s_b, s_ab);
    if (std::isnan(deviation) || deviation > deviation_max) return std::nullopt;
    // A point with theta_A = theta_B on the path gives 50.
    return 100.0 * get_shape_angle(s_a) / get_shape_angle(s_ab);
}

}  // namespace morphalyst
