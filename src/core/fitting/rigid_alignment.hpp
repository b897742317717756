#pragma once
// The best proper rotation and scale that lay one point set onto another under a given
// pairing (Kabsch), and the squared deviation that is left. Both sets are taken about the
// origin: a model is fitted about the arrangement's centroid and never shifted.

#include <span>

#include "core/base/vector_types.hpp"

namespace morphalyst {

struct RigidAlignment {
    Mat3 rotation = IDENTITY_MATRIX;  // rows; apply_matrix(m, rotation) turns a model point
    // Sum over pairs of (rotation * m) . r at the best rotation: the sum of the singular values
    // of sum m r^T, the smallest one negated when only a reflection would reach it.
    double overlap = 0.0;
};

// H = sum m_i r_pairing(i)^T, whose singular values give the best overlap.
Mat3 get_pairing_product(std::span<const Vec3> model, std::span<const Vec3> real, std::span<const int> pairing);

// model[i] is paired with real[pairing[i]].
RigidAlignment align_rigidly(std::span<const Vec3> model, std::span<const Vec3> real, std::span<const int> pairing);

// The overlap alone, from H = sum m r^T: the sum of its singular values, the smallest one
// negated when det H < 0. Closed form, for weighing many pairings without a decomposition.
double get_best_overlap(const Mat3& h);

// What is left of sum |s R m_i - r_pairing(i)|^2 at the best scale s >= 0, given the sums of
// squared lengths of the two sets.
double get_scaled_residual(const RigidAlignment& alignment, double model_squares, double real_squares);

}  // namespace morphalyst
