#include "core/fitting/assignment_refinement.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <numbers>

#include "core/fitting/shape_symmetry.hpp"
#include "core/structures/principal_directions.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

namespace {

// Rotations spread evenly over all orientations: a super-Fibonacci spiral of unit
// quaternions (M. Alexa, "Super-Fibonacci Spirals: Fast, Low-Discrepancy Sampling of SO(3)",
// CVPR 2022), as rotation matrices. The same list for every call.
std::vector<Mat3> make_spread_rotations(int n) {
    constexpr double PHI = std::numbers::sqrt2;
    constexpr double PSI = 1.533751168755204288118041;
    std::vector<Mat3> rotations;
    rotations.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        const double s = i + 0.5;
        const double t = s / n;
        const double r = std::sqrt(t);
        const double big_r = std::sqrt(1.0 - t);
        const double alpha = 2.0 * std::numbers::pi * s / PHI;
        const double beta = 2.0 * std::numbers::pi * s / PSI;
        const double x = r * std::sin(alpha), y = r * std::cos(alpha);
        const double z = big_r * std::sin(beta), w = big_r * std::cos(beta);
        rotations.push_back({{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                              {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                              {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}}});
    }
    return rotations;
}

constexpr int MIN_SPREAD_STARTS = 8;

double determinant(const Mat3& m) { return dot(m[0], cross(m[1], m[2])); }

double sum_of_squares(std::span<const Vec3> points) {
    double sum = 0.0;
    for (const Vec3& p : points) sum += get_squared_length(p);
    return sum;
}

}  // namespace

std::size_t AssignmentRefinement::PairingHash::operator()(const std::vector<int>& pairing) const {
    std::size_t hash = pairing.size();
    for (const int index : pairing) hash = hash * 1000003u ^ static_cast<std::size_t>(index);
    return hash;
}

bool AssignmentRefinement::insert_seen(const std::vector<int>& pairing) {
    // The least of the pairing's images under the shape's symmetries stands for all of them.
    canonical_ = pairing;
    for (std::size_t s = 1; s < symmetries_.size(); ++s) {
        const std::vector<int>& symmetry = symmetries_[s];
        for (std::size_t i = 0; i < pairing.size(); ++i) {
            const int image = pairing[static_cast<std::size_t>(symmetry[i])];
            if (image == canonical_[i]) continue;
            if (image < canonical_[i]) {
                for (std::size_t k = i; k < pairing.size(); ++k) {
                    canonical_[k] = pairing[static_cast<std::size_t>(symmetry[k])];
                }
            }
            break;
        }
    }
    return seen_.insert(canonical_).second;
}

double AssignmentRefinement::rigid_delta(double residual) const {
    return 100.0 * std::sqrt((residual + extra_squares_) / normaliser_);
}

bool AssignmentRefinement::assign(std::span<const Vec3> placed) {
    const std::size_t n = placed.size();
    cost_.resize(n * n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) cost_[i * n + j] = get_squared_distance(placed[i], vectors_[j]);
    }
    pairing_.resize(n);
    return solve_min_cost_assignment(cost_, n, pairing_, scratch_);
}

std::optional<ModelFit> AssignmentRefinement::repair(const ModelFit& fit) {
    std::optional<ModelFit> improved;
    const ModelFit* current = &fit;
    for (int step = 0; step < limits_.max_repairs; ++step) {
        if (!assign(current->model_vertices())) break;
        const std::span<const int> map = current->map_indices();
        if (std::equal(pairing_.begin(), pairing_.end(), map.begin(), map.end())) break;
        insert_seen(pairing_);
        ModelFit candidate = current->with_pairing(vectors_, pairing_);
        candidate.optimize(10, 2);
        ++n_refits_;
        if (!(candidate.delta() < current->delta() - MARGIN)) break;
        improved = std::move(candidate);
        current = &*improved;
    }
    return improved;
}

void AssignmentRefinement::collect_starts(std::span<const Vec3> shape) {
    starts_.clear();
    // Principal axes of the shape onto those of the atoms, in every proper way: the atoms'
    // axes in matching order first, then the other orders (nearly equal spreads swap them).
    const std::array<Vec3, 3> model_axes = get_covariance_matrix_eigenvectors(shape);
    const std::array<Vec3, 3> real_axes = get_covariance_matrix_eigenvectors(vectors_);
    static constexpr std::array<std::array<int, 3>, 6> ORDERS{
        {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {2, 1, 0}, {1, 2, 0}, {2, 0, 1}}};
    static const int n_orders = std::getenv("MX_ORDERS") ? std::atoi(std::getenv("MX_ORDERS")) : 6;  // EXPERIMENT
    for (int o = 0; o < n_orders; ++o) {
        const auto& order = ORDERS[static_cast<std::size_t>(o)];
        for (int signs = 0; signs < 8; ++signs) {
            // Q = sum_k sign_k real_axis[order[k]] model_axis[k]^T, kept when proper.
            Mat3 q{};
            for (int k = 0; k < 3; ++k) {
                const double sign = (signs >> k) & 1 ? -1.0 : 1.0;
                const Vec3& a = real_axes[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
                const Vec3& b = model_axes[static_cast<std::size_t>(k)];
                for (int row = 0; row < 3; ++row) {
                    for (int column = 0; column < 3; ++column) q[row][column] += sign * a[row] * b[column];
                }
            }
            if (determinant(q) > 0.0) starts_.push_back(q);
        }
    }
    static const int pairs_per_atom = std::getenv("MX_PAIRS") ? std::atoi(std::getenv("MX_PAIRS")) : 0;  // EXPERIMENT
    static const int pair_b_mode = std::getenv("MX_PAIRB") ? std::atoi(std::getenv("MX_PAIRB")) : 0;  // EXPERIMENT
    if (pairs_per_atom > 0) {
        // Reference pair of the shape: the vertex farthest out, and a second one.
        double far = 0.0;
        for (const Vec3& m : shape) far = std::max(far, get_length(m));
        std::size_t a = 0;
        for (std::size_t i = 0; i < shape.size(); ++i) if (get_length(shape[i]) > get_length(shape[a]) * (1 + 1e-9)) a = i;
        std::size_t b = a; double best_score = 1e300;
        for (std::size_t i = 0; i < shape.size(); ++i) {
            if (i == a || get_length(shape[i]) < 0.2 * far) continue;
            const double c = dot(shape[a], shape[i]) / (get_length(shape[a]) * get_length(shape[i]));
            if (std::abs(c) > 0.98) continue;
            const double score = pair_b_mode == 0 ? -c : std::abs(c);
            if (score < best_score) { best_score = score; b = i; }
        }
        if (b != a) {
            const auto frame = [](const Vec3& x, const Vec3& y) {
                const Vec3 e1 = unit(x); const Vec3 e2 = unit(remove_vec_component(y, e1)); return Mat3{e1, e2, cross(e1, e2)}; };
            const Mat3 fm = frame(shape[a], shape[b]);
            const double angle_ab = std::acos(std::clamp(dot(unit(shape[a]), unit(shape[b])), -1.0, 1.0));
            double rfar = 0.0; for (const Vec3& r : vectors_) rfar = std::max(rfar, get_length(r));
            std::vector<std::pair<double, std::pair<std::size_t, std::size_t>>> ranked;
            const double ratio_ab = get_length(shape[b]) / get_length(shape[a]);
            static const double wr = std::getenv("MX_WR") ? std::atof(std::getenv("MX_WR")) : 0.0;  // EXPERIMENT
            for (std::size_t j = 0; j < vectors_.size(); ++j) {
                if (get_length(vectors_[j]) < 0.2 * rfar) continue;
                for (std::size_t k = 0; k < vectors_.size(); ++k) {
                    if (k == j || get_length(vectors_[k]) < 0.2 * rfar) continue;
                    const double c = dot(unit(vectors_[j]), unit(vectors_[k]));
                    if (std::abs(c) > 0.98) continue;
                    const double mismatch = std::abs(std::acos(std::clamp(c, -1.0, 1.0)) - angle_ab) +
                        wr * std::abs(get_length(vectors_[k]) / get_length(vectors_[j]) - ratio_ab);
                    ranked.push_back({mismatch, {j, k}});
                }
            }
            std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            const std::size_t take = std::min(ranked.size(), static_cast<std::size_t>(pairs_per_atom) * vectors_.size());
            for (std::size_t t = 0; t < take; ++t) {
                const Mat3 fr = frame(vectors_[ranked[t].second.first], vectors_[ranked[t].second.second]);
                Mat3 q{};
                for (int r = 0; r < 3; ++r) for (int c2 = 0; c2 < 3; ++c2) for (int k = 0; k < 3; ++k) q[r][c2] += fr[k][r] * fm[k][c2];
                starts_.push_back(q);
            }
        }
    }
    // A shape with g symmetries looks the same from g orientations: as many fewer starts
    // cover its orientations as densely.
    const int n_symmetries = std::max<int>(1, static_cast<int>(symmetries_.size()));
    const int n_spread = std::max(std::min(limits_.n_spread_starts, MIN_SPREAD_STARTS),
                                  (limits_.n_spread_starts + n_symmetries - 1) / n_symmetries);
    const std::vector<Mat3> spread = make_spread_rotations(n_spread);
    starts_.insert(starts_.end(), spread.begin(), spread.end());
}

bool AssignmentRefinement::settle_start(const Mat3& start) {
    placed_.resize(shape_.size());
    for (std::size_t i = 0; i < shape_.size(); ++i) placed_[i] = apply_matrix(shape_[i], start);
    previous_pairing_.clear();
    for (int step = 0; step < limits_.max_settle_steps; ++step) {
        if (!assign(placed_)) return false;
        if (pairing_ == previous_pairing_) return true;
        // A pairing met before leads where it led then.
        if (!insert_seen(pairing_)) return false;
        alignment_ = align_rigidly(shape_, vectors_, pairing_);
        for (std::size_t i = 0; i < shape_.size(); ++i) placed_[i] = apply_matrix(shape_[i], alignment_.rotation);
        previous_pairing_ = pairing_;
    }
    return true;
}

std::optional<ModelFit> AssignmentRefinement::refine(const ModelFit& fit, std::span<const Vec3> vectors) {
    if (const char* e = std::getenv("MX_SPREAD")) limits_.n_spread_starts = std::atoi(e);  // EXPERIMENT
    if (const char* e = std::getenv("MX_REFITS")) limits_.max_refits = std::atoi(e);  // EXPERIMENT
    if (std::getenv("MX_OFF")) return std::nullopt;  // EXPERIMENT
    const std::size_t n = fit.map_indices().size();
    if (!fit.is_true() || fit.delta() <= MARGIN || n < 2 || vectors.size() != n) return std::nullopt;
    const FitEnvironment& environment = fit.environment();
    normaliser_ = environment.total_squared_distances_from_centroid;
    if (!(normaliser_ > 0.0)) return std::nullopt;
    vectors_ = vectors;
    vector_squares_ = sum_of_squares(vectors);
    extra_squares_ =
        fit.central_atom_is_retrofitted() ? get_squared_length(environment.vec_from_centroid_to_central_atom) : 0.0;
    symmetries_.clear();
    seen_.clear();
    insert_seen(std::vector<int>(fit.map_indices().begin(), fit.map_indices().end()));

    std::optional<ModelFit> improved = repair(fit);
    const ModelFit* best = improved ? &*improved : &fit;
    // With a fixed axis only turns about it are allowed: no other orientations to start from.
    static const double gate = std::getenv("MX_GATE") ? std::atof(std::getenv("MX_GATE")) : 0.0;  // EXPERIMENT
    if (best->delta() < gate || (environment.has_custom_axis && !environment.custom_axis_is_optimizable)) {
        if (improved) ++n_improved_;
        return improved;
    }

    const std::span<const Vec3> shape = best->model_vertices();
    shape_.assign(shape.begin(), shape.end());
    shape_squares_ = sum_of_squares(shape_);
    // Pairings that differ by a symmetry of the shape are one pairing to the search.
    symmetries_ = find_rotational_symmetries(shape_);
    seen_.clear();
    insert_seen(std::vector<int>(best->map_indices().begin(), best->map_indices().end()));
    collect_starts(shape_);
    int n_refits = 0;
    const double delta_before = best->delta();  // EXPERIMENT
    int start_index = -1;  // EXPERIMENT
    int n_settled = 0, n_promising = 0;  // EXPERIMENT
    for (const Mat3& start : starts_) {
        ++start_index;
        if (n_refits >= limits_.max_refits) break;
        if (!settle_start(start)) continue;
        ++n_settled;
        const double promise = rigid_delta(get_scaled_residual(alignment_, shape_squares_, vector_squares_));
        if (!(promise < best->delta() - MARGIN)) continue;
        ++n_promising;
        ++n_refits;
        ModelFit candidate = best->with_pairing(vectors_, pairing_);
        candidate.optimize(10, 2);
        ++n_refits_;
        if (std::optional<ModelFit> repaired = repair(candidate)) candidate = std::move(*repaired);
        if (!(candidate.delta() < best->delta() - MARGIN)) continue;
        if (std::getenv("MX_TRACE")) fprintf(stderr, "IMPROVE %s n=%zu start=%d before=%.3f cur=%.3f new=%.3f\n", fit.name().c_str(), n, start_index, delta_before, best->delta(), candidate.delta());
        improved = std::move(candidate);
        best = &*improved;
    }
    if (std::getenv("MX_TRACE")) fprintf(stderr, "SUMMARY %s n=%zu settled=%d promising=%d starts=%zu delta=%.3f\n", fit.name().c_str(), n, n_settled, n_promising, starts_.size(), best->delta());
    if (improved) ++n_improved_;
    return improved;
}

}  // namespace morphalyst
