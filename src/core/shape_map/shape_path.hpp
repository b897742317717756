#pragma once
// Where an arrangement lies between two ideal shapes A and B. With the shape measure
// S = delta^2 / 100, each measure becomes an angle theta = asin(sqrt(S) / 10) on the unit
// sphere of normalised point sets. Arrangements on the minimal distortion path from A to B
// satisfy theta(A) + theta(B) = theta_AB, where theta_AB is the angle between A and B
// themselves. The path deviation says how far an arrangement strays from that path (in %),
// and the interconversion coordinate how far along it the arrangement has gone from A
// towards B (in %); the latter means something only near the path, so it is given only
// when the deviation stays within a threshold.

#include <optional>
#include <vector>

namespace morphalyst {

// The threshold on the path deviation (%) up to which the interconversion coordinate is given.
inline constexpr double DEFAULT_PATH_DEVIATION_MAX = 10.0;

// theta = asin(sqrt(S) / 10) in radians; S is clamped to [0, 100] so that rounding noise
// just above 100 or below 0 gives the end of the range, not NaN. NaN stays NaN.
double get_shape_angle(double shape_measure);

struct ShapePathPoint {
    double s_a = 0.0;
    double s_b = 0.0;
};

// n_points >= 2 points of the path from A (S_A = 0, S_B = S_AB) to B (S_A = S_AB, S_B = 0),
// evenly spaced in t: S_A = 100 sin^2 t, S_B = 100 sin^2(theta_AB - t), t in [0, theta_AB].
std::vector<ShapePathPoint> get_minimal_distortion_path(double s_ab, int n_points);

// 100 * ((theta(S_A) + theta(S_B)) / theta_AB - 1). NaN when S_AB is 0 (A and B are the
// same shape, so there is no path) or an input is NaN.
double get_path_deviation(double s_a, double s_b, double s_ab);

// 100 * theta(S_A) / theta_AB when the path deviation is at most deviation_max; nothing
// otherwise or when the deviation cannot be computed.
std::optional<double> get_interconversion_coordinate(double s_a, double s_b, double s_ab,
                                                     double deviation_max = DEFAULT_PATH_DEVIATION_MAX);

}  // namespace morphalyst
