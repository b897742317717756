#include "core/fitting/rigid_alignment.hpp"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

namespace morphalyst {

RigidAlignment align_rigidly(std::span<const Vec3> model, std::span<const Vec3> real, std::span<const int> pairing) {
    // H = sum m r^T = U S V^T; R = V diag(1, 1, d) U^T with d = sign det(V U^T) keeps R proper.
    Eigen::Matrix3d h = Eigen::Matrix3d::Zero();
    for (std::size_t i = 0; i < model.size(); ++i) {
        const Vec3& m = model[i];
        const Vec3& r = real[static_cast<std::size_t>(pairing[i])];
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) h(a, b) += m[a] * r[b];
        }
    }
    // A square matrix needs no QR preconditioning.
    const Eigen::JacobiSVD<Eigen::Matrix3d, Eigen::NoQRPreconditioner> svd(h, Eigen::ComputeFullU | Eigen::ComputeFullV);
    const Eigen::Matrix3d& u = svd.matrixU();
    const Eigen::Matrix3d& v = svd.matrixV();
    const double d = (v * u.transpose()).determinant() < 0.0 ? -1.0 : 1.0;
    const Eigen::Matrix3d rotation = v * Eigen::Vector3d(1.0, 1.0, d).asDiagonal() * u.transpose();
    const Eigen::Vector3d& s = svd.singularValues();
    RigidAlignment alignment;
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) alignment.rotation[a][b] = rotation(a, b);
    }
    alignment.overlap = s(0) + s(1) + d * s(2);
    return alignment;
}

double get_scaled_residual(const RigidAlignment& alignment, double model_squares, double real_squares) {
    if (!(model_squares > 0.0)) return real_squares;
    const double overlap = std::max(0.0, alignment.overlap);
    return std::max(0.0, real_squares - overlap * overlap / model_squares);
}

}  // namespace morphalyst
