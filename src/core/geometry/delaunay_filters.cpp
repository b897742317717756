#include "core/geometry/delaunay_filters.hpp"

#include <cmath>

namespace morphalyst {
namespace {

// A double operation rounds by at most 2^-53 ≈ 1.1e-16 relative; the expressions below
// chain fewer than 20 of them, so their error stays below this share of the permanent
// (the same expression evaluated with absolute values).
constexpr double DOUBLE_BOUND = 1e-14;
// A 28-digit decimal operation rounds by at most 5e-28 relative; likewise with a wide margin.
constexpr double DECIMAL_BOUND = 1e-24;

// Per component of a x b: |a_i b_j| + |a_j b_i|.
Vec3 cross_permanent(const Vec3& a, const Vec3& b) {
    return {std::fabs(a[1] * b[2]) + std::fabs(a[2] * b[1]), std::fabs(a[2] * b[0]) + std::fabs(a[0] * b[2]),
            std::fabs(a[0] * b[1]) + std::fabs(a[1] * b[0])};
}

double abs_dot(const Vec3& a, const Vec3& b) {
    return std::fabs(a[0] * b[0]) + std::fabs(a[1] * b[1]) + std::fabs(a[2] * b[2]);
}

}  // namespace

namespace {

// x against the plane through c0, c1, c2: value = (x - c0).n with n = (c2 - c0) x (c1 - c0)
// turned to agree with the double face normal, and a bound on its error that covers the
// decimal evaluation too. Nothing when the turn itself is uncertain.
struct PlaneSide {
    double value = 0.0;
    double bound = 0.0;
    double normal_length = 0.0;  // an upper bound on |n|
};

std::optional<PlaneSide> get_plane_side(const Vec3& face_normal, const Vec3& c0, const Vec3& c1, const Vec3& c2,
                                        const Vec3& x) {
    const Vec3 a = diff(c1, c0);
    const Vec3 b = diff(c2, c0);
    const Vec3 n = cross(b, a);
    const Vec3 n_permanent = cross_permanent(b, a);
    // The decimal path orients its normal by the sign of this dot product (taken from an
    // approximate conversion): certain when it is far from zero.
    const double orientation = dot(face_normal, n);
    if (!(std::fabs(orientation) > 1e-12 * (abs_dot(face_normal, n_permanent) + abs_dot(face_normal, n)))) {
        return std::nullopt;
    }
    // (x - c0).n, the exact value behind x.n - c0.n; the decimal path rounds relative to
    // |x| and |c0| rather than to |x - c0|.
    const Vec3 d = diff(x, c0);
    const double value = dot(d, n);
    const double bound = DOUBLE_BOUND * abs_dot(d, n_permanent) +
                         DECIMAL_BOUND * (abs_dot(x, n_permanent) + abs_dot(c0, n_permanent));
    const double normal_length = get_length(n) + DOUBLE_BOUND * (n_permanent[0] + n_permanent[1] + n_permanent[2]);
    if (!std::isfinite(value) || !std::isfinite(bound)) return std::nullopt;
    return PlaneSide{orientation > 0.0 ? value : -value, bound, normal_length};
}

}  // namespace

std::optional<bool> filter_beyond_face(const Vec3& face_normal, const Vec3& c0, const Vec3& c1, const Vec3& c2,
                                       const Vec3& x) {
    const auto side = get_plane_side(face_normal, c0, c1, c2, x);
    if (!side || !(std::fabs(side->value) > side->bound)) return std::nullopt;
    return side->value > 0.0;
}

bool is_certainly_inside_face(const Vec3& face_normal, const Vec3& c0, const Vec3& c1, const Vec3& c2, const Vec3& x,
                              double margin) {
    const auto side = get_plane_side(face_normal, c0, c1, c2, x);
    return side && side->value + side->bound < -margin * side->normal_length * (1.0 + 1e-12);
}

std::optional<bool> filter_sphere_test(const std::array<Vec3, 4>& p, const Vec3& x, double tolerance) {
    const Vec3 u = diff(p[1], p[0]);
    const Vec3 v = diff(p[2], p[0]);
    const Vec3 w = diff(p[3], p[0]);
    const Vec3 y = diff(x, p[0]);
    const Vec3 vw = cross(v, w);
    const Vec3 wu = cross(w, u);
    const Vec3 uv = cross(u, v);
    const Vec3 vw_permanent = cross_permanent(v, w);
    const Vec3 wu_permanent = cross_permanent(w, u);
    const Vec3 uv_permanent = cross_permanent(u, v);
    // D = u.(v x w); the decimal circumcentre must exist (decimal D non-zero).
    const double determinant = dot(u, vw);
    const double determinant_permanent = abs_dot(u, vw_permanent);
    const double determinant_bound = (DOUBLE_BOUND + DECIMAL_BOUND) * determinant_permanent;
    const double absolute_determinant = std::fabs(determinant);
    if (!(absolute_determinant > 4.0 * determinant_bound)) return std::nullopt;

    // With the circumcentre c = p0 + V / 2D, V = |u|² v×w + |v|² w×u + |w|² u×v, the tested
    // value |x - c|² - |p0 - c|² equals |y|² - y.V / D = P / D.
    const double uu = dot(u, u);
    const double vv = dot(v, v);
    const double ww = dot(w, w);
    const double yy = dot(y, y);
    const double p_value = yy * determinant - (uu * dot(y, vw) + vv * dot(y, wu) + ww * dot(y, uv));
    const double p_permanent = yy * determinant_permanent + uu * abs_dot(y, vw_permanent) +
                               vv * abs_dot(y, wu_permanent) + ww * abs_dot(y, uv_permanent);
    const double value = p_value / determinant;
    // |P/D - P'/D'| <= (dP + |P/D| dD) / (|D'| - dD), plus the rounding of the quotient.
    double bound = (DOUBLE_BOUND * p_permanent + 1.01 * std::fabs(value) * DOUBLE_BOUND * determinant_permanent) /
                       (absolute_determinant - determinant_bound) +
                   1e-15 * std::fabs(value);

    // The decimal evaluation: its circumcentre errs by dc per component (rounded V and D,
    // quotient, translation by p0), which moves the value by 2 dc.y; the squared
    // distances round relative to their size.
    const double determinant_low = 0.5 * absolute_determinant;
    for (int k = 0; k < 3; ++k) {
        const double v_value = uu * vw[k] + vv * wu[k] + ww * uv[k];
        const double v_permanent = uu * vw_permanent[k] + vv * wu_permanent[k] + ww * uv_permanent[k];
        const double centre = (std::fabs(v_value) + 1e-13 * v_permanent) / (2.0 * determinant_low);
        const double centre_error =
            DECIMAL_BOUND * (v_permanent / (2.0 * determinant_low) +
                             centre * (determinant_permanent / determinant_low + 1.0) + std::fabs(p[0][k]));
        const double to_x = std::fabs(y[k]) + centre + centre_error;
        const double to_p0 = centre + centre_error;
        bound += 2.02 * centre_error * std::fabs(y[k]) + DECIMAL_BOUND * (to_x * to_x + to_p0 * to_p0);
    }
    bound += 1e-15 * (std::fabs(value) + bound + std::fabs(tolerance));  // rounding of the comparisons
    if (!std::isfinite(value) || !std::isfinite(bound)) return std::nullopt;
    if (value - bound >= tolerance) return true;
    if (value + bound < tolerance) return false;
    return std::nullopt;
}

}  // namespace morphalyst
