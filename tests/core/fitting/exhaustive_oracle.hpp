#pragma once
// An independent check of the pairing search: the exact smallest S of a rigid model over
// every pairing of vertices with vectors, every proper rotation and every scale, by brute
// force. For each pairing the best rotation comes from Horn's quaternion matrix (B. K. P.
// Horn, J. Opt. Soc. Am. A 4 (1987) 629), not from the singular value decomposition the
// program uses; the pairings are enumerated by Heap's algorithm, updating sum m r^T by the
// two rows a swap changes. 8 vertices (40 320 pairings) take some tens of milliseconds.

#include <Eigen/Dense>
#include <algorithm>
#include <numeric>
#include <span>
#include <vector>

#include "core/structures/vector_ops.hpp"

namespace morphalyst::testing {

// max over proper rotations R of sum (R m_i) . r_pairing(i), from s = sum m r^T.
inline double best_rotated_overlap(const Eigen::Matrix3d& s) {
    Eigen::Matrix4d n;
    const double xx = s(0, 0), xy = s(0, 1), xz = s(0, 2), yx = s(1, 0), yy = s(1, 1), yz = s(1, 2), zx = s(2, 0),
                 zy = s(2, 1), zz = s(2, 2);
    n << xx + yy + zz, yz - zy, zx - xz, xy - yx,  //
        yz - zy, xx - yy - zz, xy + yx, zx + xz,   //
        zx - xz, xy + yx, -xx + yy - zz, yz + zy,  //
        xy - yx, zx + xz, yz + zy, -xx - yy + zz;
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix4d> solver(n, Eigen::EigenvaluesOnly);
    return solver.eigenvalues()(3);
}

// The exact S = delta^2 / 100 of the model's vertices (about the origin) against the vectors
// (about the arrangement's centroid) with normaliser t, plus extra squares that no pairing
// changes (a central atom compared with the model centre).
inline double exhaustive_min_s(std::span<const Vec3> model, std::span<const Vec3> vectors, double t,
                               double extra_squares = 0.0) {
    const std::size_t n = model.size();
    double model_squares = 0.0, real_squares = 0.0;
    for (const Vec3& m : model) model_squares += get_squared_length(m);
    for (const Vec3& r : vectors) real_squares += get_squared_length(r);
    std::vector<int> pairing(n);
    std::iota(pairing.begin(), pairing.end(), 0);
    const auto outer = [&](std::size_t i, std::size_t j) {
        Eigen::Matrix3d product;
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) product(a, b) = model[i][a] * vectors[j][b];
        }
        return product;
    };
    Eigen::Matrix3d s = Eigen::Matrix3d::Zero();
    for (std::size_t i = 0; i < n; ++i) s += outer(i, static_cast<std::size_t>(pairing[i]));
    double best = best_rotated_overlap(s);
    // Heap's algorithm, iterative form.
    std::vector<std::size_t> counter(n, 0);
    std::size_t i = 1;
    while (i < n) {
        if (counter[i] < i) {
            const std::size_t k = i % 2 == 0 ? 0 : counter[i];
            s -= outer(k, static_cast<std::size_t>(pairing[k])) + outer(i, static_cast<std::size_t>(pairing[i]));
            std::swap(pairing[k], pairing[i]);
            s += outer(k, static_cast<std::size_t>(pairing[k])) + outer(i, static_cast<std::size_t>(pairing[i]));
            best = std::max(best, best_rotated_overlap(s));
            ++counter[i];
            i = 1;
        } else {
            counter[i] = 0;
            ++i;
        }
    }
    const double overlap = std::max(0.0, best);
    const double residual = std::max(0.0, real_squares - overlap * overlap / model_squares);
    return 100.0 * (residual + extra_squares) / t;
}

}  // namespace morphalyst::testing
