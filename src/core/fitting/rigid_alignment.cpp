#include "core/fitting/rigid_alignment.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/fitting/polar_rotation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

Mat3 get_pairing_product(std::span<const Vec3> model, std::span<const Vec3> real, std::span<const int> pairing) {
    Mat3 h{};
    for (std::size_t i = 0; i < model.size(); ++i) {
        const Vec3& m = model[i];
        const Vec3& r = real[static_cast<std::size_t>(pairing[i])];
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) h[a][b] += m[a] * r[b];
        }
    }
    return h;
}

RigidAlignment align_rigidly(std::span<const Vec3> model, std::span<const Vec3> real, std::span<const int> pairing) {
    // H = sum m r^T = U S V^T; R = V diag(1, 1, d) U^T with d = sign det(V U^T) keeps R proper.
    const Mat3 h = get_pairing_product(model, real, pairing);
    RigidAlignment alignment;
    // While det H > 0, R is the polar factor of H^T.
    Mat3 h_transposed{};
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) h_transposed[a][b] = h[b][a];
    }
    if (const std::optional<Mat3> polar = get_polar_rotation(h_transposed)) {
        alignment.rotation = *polar;
    } else {
        Eigen::Matrix3d matrix;
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) matrix(a, b) = h[a][b];
        }
        // A square matrix needs no QR preconditioning.
        const Eigen::JacobiSVD<Eigen::Matrix3d, Eigen::NoQRPreconditioner> svd(matrix,
                                                                              Eigen::ComputeFullU | Eigen::ComputeFullV);
        const Eigen::Matrix3d& u = svd.matrixU();
        const Eigen::Matrix3d& v = svd.matrixV();
        const double d = (v * u.transpose()).determinant() < 0.0 ? -1.0 : 1.0;
        const Eigen::Matrix3d rotation = v * Eigen::Vector3d(1.0, 1.0, d).asDiagonal() * u.transpose();
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) alignment.rotation[a][b] = rotation(a, b);
        }
    }
    // trace(R H) = s1 + s2 + d s3.
    for (int a = 0; a < 3; ++a) alignment.overlap += dot(alignment.rotation[a], h_transposed[a]);
    return alignment;
}

double get_best_overlap(const Mat3& h) {
    // With S = H^T H = sum of l_k (l1 >= l2 >= l3) and s_k = sqrt(l_k), the overlap is
    // s1 + s2 + sign(det H) s3, and (s2 +- s3)^2 = l2 + l3 +- 2 s2 s3, where s2 s3 = |det H| / s1
    // and l2 + l3 = (c - det(H)^2 / l1) / l1 with c = l1 l2 + l1 l3 + l2 l3, the sum of the
    // squared 2x2 minors of H (Cauchy-Binet). Only l1 comes from the cubic (O. K. Smith,
    // Commun. ACM 4 (1961) 168), which is accurate for the largest root; the small singular
    // values, which a direct solution would lose to cancellation, come from the minors.
    double s[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) s[i][j] = h[0][i] * h[0][j] + h[1][i] * h[1][j] + h[2][i] * h[2][j];
    }
    const double q = (s[0][0] + s[1][1] + s[2][2]) / 3.0;
    const double off = s[0][1] * s[0][1] + s[0][2] * s[0][2] + s[1][2] * s[1][2];
    const double p2 = (s[0][0] - q) * (s[0][0] - q) + (s[1][1] - q) * (s[1][1] - q) + (s[2][2] - q) * (s[2][2] - q) + 2.0 * off;
    const double p = std::sqrt(p2 / 6.0);
    double largest = q;
    if (p > 0.0) {
        double b[3][3];
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) b[i][j] = (s[i][j] - (i == j ? q : 0.0)) / p;
        }
        const double det_b = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                             b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                             b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
        largest = q + 2.0 * p * std::cos(std::acos(std::clamp(det_b / 2.0, -1.0, 1.0)) / 3.0);
    }
    if (!(largest > 0.0)) return 0.0;
    const double s1 = std::sqrt(largest);
    double minors = 0.0;
    static constexpr int PAIRS[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& rows : PAIRS) {
        for (const auto& columns : PAIRS) {
            const double minor = h[rows[0]][columns[0]] * h[rows[1]][columns[1]] - h[rows[0]][columns[1]] * h[rows[1]][columns[0]];
            minors += minor * minor;
        }
    }
    const double det_h = h[0][0] * (h[1][1] * h[2][2] - h[1][2] * h[2][1]) - h[0][1] * (h[1][0] * h[2][2] - h[1][2] * h[2][0]) +
                         h[0][2] * (h[1][0] * h[2][1] - h[1][1] * h[2][0]);
    const double rest = (minors - det_h * det_h / largest) / largest + 2.0 * det_h / s1;
    return s1 + std::sqrt(std::max(0.0, rest));
}

double get_scaled_residual(const RigidAlignment& alignment, double model_squares, double real_squares) {
    if (!(model_squares > 0.0)) return real_squares;
    const double overlap = std::max(0.0, alignment.overlap);
    return std::max(0.0, real_squares - overlap * overlap / model_squares);
}

}  // namespace morphalyst
