#include "core/fitting/assignment_refinement.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/fitting/shape_symmetry.hpp"
#include "core/structures/principal_directions.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

namespace {

constexpr int MIN_SPREAD_STARTS = 8;
// Below this share of the largest length a point is too near the centre to give a direction.
constexpr double CENTRE_SHARE = 0.2;
// Pairs closer to parallel than this (|cos|) give no frame.
constexpr double MAX_PARALLEL_COSINE = 0.98;

// Rotations spread evenly over all orientations: a super-Fibonacci spiral of unit
// quaternions (M. Alexa, "Super-Fibonacci Spirals: Fast, Low-Discrepancy Sampling of SO(3)",
// CVPR 2022), as rotation matrices (rows).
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

double determinant(const Mat3& m) { return dot(m[0], cross(m[1], m[2])); }

double sum_of_squares(std::span<const Vec3> points) {
    double sum = 0.0;
    for (const Vec3& p : points) sum += get_squared_length(p);
    return sum;
}

// Q = sum_k to[k] from[k]^T (rows): the rotation taking the orthonormal frame `from` onto `to`.
Mat3 frame_rotation(const std::array<Vec3, 3>& from, const std::array<Vec3, 3>& to) {
    Mat3 q{};
    for (int k = 0; k < 3; ++k) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) q[row][column] += to[k][row] * from[k][column];
        }
    }
    return q;
}

// The frame of a along e1 and b's part across it along e2.
std::array<Vec3, 3> frame_of(const Vec3& a, const Vec3& b) {
    const Vec3 e1 = scale(a, 1.0 / get_length(a));
    const Vec3 across = remove_vec_component(b, e1);
    const Vec3 e2 = scale(across, 1.0 / get_length(across));
    return {e1, e2, cross(e1, e2)};
}

double cosine(const Vec3& a, const Vec3& b) {
    return std::clamp(dot(a, b) / (get_length(a) * get_length(b)), -1.0, 1.0);
}

}  // namespace

double AssignmentRefinement::rigid_delta(double residual) const {
    return 100.0 * std::sqrt((residual + extra_squares_) / normaliser_);
}

bool AssignmentRefinement::insert_seen(std::span<const int> pairing) {
    // The least of the pairing's images under the shape's symmetries stands for all of them.
    canonical_.assign(pairing.begin(), pairing.end());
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
    return seen_.insert(canonical_);
}

void AssignmentRefinement::reset_seen(const ModelFit& fit) {
    seen_.clear(fit.map_indices().size());
    insert_seen(fit.map_indices());
}

bool AssignmentRefinement::assign(std::span<const Vec3> placed) {
    // The costs and each row's cheapest column in one pass; the solver only has to settle
    // the rows that want the same column.
    const std::size_t n = placed.size();
    cost_.resize(n * n);
    pairing_.resize(n);
    bool is_finite = true;
    for (std::size_t i = 0; i < n; ++i) {
        double* const row = cost_.data() + i * n;
        const Vec3 p = placed[i];
        double least = std::numeric_limits<double>::infinity();
        std::size_t cheapest = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double c = get_squared_distance(p, vectors_[j]);
            row[j] = c;
            is_finite &= std::isfinite(c);
            if (c < least) {
                least = c;
                cheapest = j;
            }
        }
        pairing_[i] = static_cast<int>(cheapest);
    }
    return is_finite && complete_min_cost_assignment(cost_, n, pairing_, scratch_);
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

const std::vector<Mat3>& AssignmentRefinement::get_spread_rotations(int n) {
    const std::size_t count = static_cast<std::size_t>(std::max(n, 0));
    if (spread_rotations_.size() <= count) spread_rotations_.resize(count + 1);
    if (spread_rotations_[count].size() != count) spread_rotations_[count] = make_spread_rotations(n);
    return spread_rotations_[count];
}

void AssignmentRefinement::add_pair_starts() {
    // A reference pair of the shape, the vertex farthest out and the one nearest to it in
    // angle (a pair of neighbours keeps its angle best under distortion), laid onto pairs of
    // atoms at about the same angle, the best matched first.
    const std::size_t n = shape_.size();
    double far = 0.0;
    std::size_t a = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (get_length(shape_[i]) > far) {
            far = get_length(shape_[i]);
            a = i;
        }
    }
    std::optional<std::size_t> b;
    double best_cosine = -2.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i == a || get_length(shape_[i]) < CENTRE_SHARE * far) continue;
        const double c = cosine(shape_[a], shape_[i]);
        if (std::abs(c) > MAX_PARALLEL_COSINE || c <= best_cosine) continue;
        best_cosine = c;
        b = i;
    }
    if (!b) return;
    const std::array<Vec3, 3> model_frame = frame_of(shape_[a], shape_[*b]);
    const double model_angle = std::acos(best_cosine);

    const std::size_t n_vectors = vectors_.size();
    lengths_.resize(n_vectors);
    double real_far = 0.0;
    for (std::size_t j = 0; j < n_vectors; ++j) {
        lengths_[j] = get_length(vectors_[j]);
        real_far = std::max(real_far, lengths_[j]);
    }
    // The angle of a pair is symmetric: each unordered pair's is computed once.
    pair_angles_.assign(n_vectors * n_vectors, -1.0);
    for (std::size_t j = 0; j < n_vectors; ++j) {
        if (lengths_[j] < CENTRE_SHARE * real_far) continue;
        for (std::size_t k = j + 1; k < n_vectors; ++k) {
            if (lengths_[k] < CENTRE_SHARE * real_far) continue;
            const double c = cosine(vectors_[j], vectors_[k]);
            if (std::abs(c) > MAX_PARALLEL_COSINE) continue;
            pair_angles_[j * n_vectors + k] = pair_angles_[k * n_vectors + j] = std::acos(c);
        }
    }
    ranked_pairs_.clear();
    for (std::size_t j = 0; j < n_vectors; ++j) {
        for (std::size_t k = 0; k < n_vectors; ++k) {
            const double angle = pair_angles_[j * n_vectors + k];
            if (angle < 0.0) continue;
            ranked_pairs_.push_back({std::abs(angle - model_angle), {static_cast<int>(j), static_cast<int>(k)}});
        }
    }
    std::stable_sort(ranked_pairs_.begin(), ranked_pairs_.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::size_t take = ranked_pairs_.size();
    if (n > limits_.max_all_pairs_vertices) {
        take = std::min(take, static_cast<std::size_t>(std::max(limits_.pair_starts_per_atom, 0)) * n);
    }
    for (std::size_t t = 0; t < take; ++t) {
        const auto [j, k] = ranked_pairs_[t].second;
        const std::array<Vec3, 3> real_frame =
            frame_of(vectors_[static_cast<std::size_t>(j)], vectors_[static_cast<std::size_t>(k)]);
        starts_.push_back(frame_rotation(model_frame, real_frame));
    }
}

void AssignmentRefinement::collect_starts(bool is_prototype) {
    starts_.clear();
    // Principal axes of the shape onto those of the atoms in matching order, in the four
    // proper ways.
    const std::array<Vec3, 3> model_axes = get_covariance_matrix_eigenvectors(shape_);
    const std::array<Vec3, 3> real_axes = get_covariance_matrix_eigenvectors(vectors_);
    for (int signs = 0; signs < 8; ++signs) {
        std::array<Vec3, 3> to = real_axes;
        for (int k = 0; k < 3; ++k) {
            if ((signs >> k) & 1) to[static_cast<std::size_t>(k)] = scale(to[static_cast<std::size_t>(k)], -1.0);
        }
        const Mat3 q = frame_rotation(model_axes, to);
        if (determinant(q) > 0.0) starts_.push_back(q);
    }
    // A prototype only gives a shape to look for: its principal axes must do.
    if (is_prototype) return;
    const std::size_t n = shape_.size();
    if (n <= limits_.max_pair_start_vertices) add_pair_starts();
    if (n <= limits_.max_all_pairs_vertices) {
        // A shape with g symmetries looks the same from g orientations: as many fewer
        // starts cover its orientations as densely.
        // The pairings to tell apart grow about twofold with every vertex, and so do the starts.
        const int n_symmetries = std::max<int>(1, static_cast<int>(symmetries_.size()));
        const int n_wanted = limits_.n_spread_starts << (n > 6 ? n - 6 : 0);
        const int n_spread = std::max(std::min(n_wanted, MIN_SPREAD_STARTS), (n_wanted + n_symmetries - 1) / n_symmetries);
        const std::vector<Mat3>& spread = get_spread_rotations(n_spread);
        starts_.insert(starts_.end(), spread.begin(), spread.end());
    }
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

bool AssignmentRefinement::can_promise_below(double threshold) {
    // Whatever the pairing and rotation, the overlap is at most sum |m_i| |r_pairing(i)|, and
    // that sum is largest with the lengths of both sets paired in sorted order.
    const std::size_t n = shape_.size();
    lengths_.resize(n);
    shape_lengths_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        lengths_[i] = get_length(vectors_[i]);
        shape_lengths_[i] = get_length(shape_[i]);
    }
    std::sort(lengths_.begin(), lengths_.end());
    std::sort(shape_lengths_.begin(), shape_lengths_.end());
    double overlap = 0.0;
    for (std::size_t i = 0; i < n; ++i) overlap += lengths_[i] * shape_lengths_[i];
    // The slack keeps rounding on the side of searching.
    overlap *= 1.0 + 1e-12;
    return rigid_delta(std::max(0.0, vector_squares_ - overlap * overlap / shape_squares_)) < threshold;
}

void AssignmentRefinement::weigh_every_pairing(double threshold) {
    const std::size_t n = shape_.size();
    std::vector<int>& pairing = pairing_;
    pairing.resize(n);
    Mat3 h{};
    // A pairing promises less than the threshold only when its overlap exceeds this; the
    // overlap is at most sqrt(3) times the Frobenius norm of H, a cheap first test.
    const double needed_overlap_squared =
        std::max(0.0, vector_squares_ - (threshold * threshold / 1e4 * normaliser_ - extra_squares_)) * shape_squares_;
    const auto by_promise = [](const Settled& a, const Settled& b) { return a.promise < b.promise; };
    const auto consider = [&]() {
        double frobenius = 0.0;
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) frobenius += h[a][b] * h[a][b];
        }
        if (!(3.0 * frobenius > needed_overlap_squared)) return;
        // The overlap is at most the nuclear norm of H, which is at most the sum of its row
        // norms and the sum of its column norms (a norm of a sum of rank-one terms): a
        // tighter test before the closed form; the slack keeps rounding on the safe side.
        double rows = 0.0;
        double columns = 0.0;
        for (int a = 0; a < 3; ++a) {
            rows += std::sqrt(h[a][0] * h[a][0] + h[a][1] * h[a][1] + h[a][2] * h[a][2]);
            columns += std::sqrt(h[0][a] * h[0][a] + h[1][a] * h[1][a] + h[2][a] * h[2][a]);
        }
        const double bound = std::min(rows, columns) * (1.0 + 1e-12);
        if (!(bound * bound > needed_overlap_squared)) return;
        const double overlap = std::max(0.0, get_best_overlap(h));
        const double promise = rigid_delta(std::max(0.0, vector_squares_ - overlap * overlap / shape_squares_));
        if (!(promise < threshold)) return;
        const bool is_full = static_cast<int>(settled_.size()) >= limits_.max_refits;
        if (is_full && !(promise < std::max_element(settled_.begin(), settled_.end(), by_promise)->promise)) return;
        if (!insert_seen(pairing)) return;
        if (is_full) settled_.erase(std::max_element(settled_.begin(), settled_.end(), by_promise));
        settled_.push_back({promise, IDENTITY_MATRIX, pairing});
    };
    // A symmetry s of the shape makes pairing p and p∘s one pairing, and p∘s gives vector 0
    // to the image of p's vertex under s. So vector 0 only needs to go to one vertex of each
    // orbit (the lowest), and the other vectors take every order on the remaining vertices.
    for (std::size_t first = 0; first < n; ++first) {
        bool is_lowest_of_orbit = true;
        for (const std::vector<int>& symmetry : symmetries_) {
            if (static_cast<std::size_t>(symmetry[first]) < first) is_lowest_of_orbit = false;
        }
        if (!is_lowest_of_orbit) continue;
        positions_.clear();
        pairing[first] = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (i == first) continue;
            pairing[i] = static_cast<int>(positions_.size()) + 1;
            positions_.push_back(i);
        }
        h = get_pairing_product(shape_, vectors_, pairing);
        consider();
        // Heap's algorithm over the other vertices: every order once, each from the last by
        // one swap; swapping the vectors of vertices k and i changes H by
        // (m_k - m_i)(r_i - r_k)^T (r before the swap).
        const std::size_t n_free = positions_.size();
        heap_counter_.assign(n_free, 0);
        for (std::size_t c = 1; c < n_free;) {
            if (heap_counter_[c] < c) {
                const std::size_t k = positions_[c % 2 == 0 ? 0 : heap_counter_[c]];
                const std::size_t i = positions_[c];
                const Vec3 dm = diff(shape_[k], shape_[i]);
                const Vec3 dr =
                    diff(vectors_[static_cast<std::size_t>(pairing[i])], vectors_[static_cast<std::size_t>(pairing[k])]);
                for (int a = 0; a < 3; ++a) {
                    for (int b = 0; b < 3; ++b) h[a][b] += dm[a] * dr[b];
                }
                std::swap(pairing[k], pairing[i]);
                consider();
                ++heap_counter_[c];
                c = 1;
            } else {
                heap_counter_[c] = 0;
                ++c;
            }
        }
    }
}

void AssignmentRefinement::refit_settled(bool is_prototype, const ModelFit*& best, std::optional<ModelFit>& improved) {
    std::stable_sort(settled_.begin(), settled_.end(),
                     [](const Settled& a, const Settled& b) { return a.promise < b.promise; });
    const std::size_t n_refits = std::min(settled_.size(), static_cast<std::size_t>(std::max(limits_.max_refits, 0)));
    for (std::size_t k = 0; k < n_refits; ++k) {
        const Settled& settled = settled_[k];
        if (!(settled.promise < best->delta() - MARGIN)) break;
        // A pairing found with the prototype starts from the prototype, laid as it was found.
        ModelFit candidate =
            is_prototype ? best->with_pairing_from_prototype(vectors_, settled.pairing,
                                                             align_rigidly(shape_, vectors_, settled.pairing).rotation)
                         : best->with_pairing(vectors_, settled.pairing);
        candidate.optimize(10, 2);
        ++n_refits_;
        if (std::optional<ModelFit> repaired = repair(candidate)) candidate = std::move(*repaired);
        if (!(candidate.delta() < best->delta() - MARGIN)) continue;
        improved = std::move(candidate);
        best = &*improved;
    }
}

void AssignmentRefinement::search_from_shape(std::span<const Vec3> shape, bool is_prototype,
                                             std::optional<std::span<const Vec3>> similar_prototype, const ModelFit*& best,
                                             std::optional<ModelFit>& improved) {
    shape_.assign(shape.begin(), shape.end());
    shape_squares_ = sum_of_squares(shape_);
    if (!(shape_squares_ > 0.0)) return;
    // Pairings that differ by a symmetry of the shape are one pairing to the search.
    if (similar_prototype) {
        symmetries_ = find_rotational_symmetries_remembered(*similar_prototype);
    } else {
        symmetries_ = find_rotational_symmetries(shape_, symmetry_rotations_);
    }
    reset_seen(*best);
    settled_.clear();
    if (!can_promise_below(best->delta() - MARGIN)) return;
    if (shape_.size() <= limits_.max_exhaustive_vertices) {
        weigh_every_pairing(best->delta() - MARGIN);
    } else {
        collect_starts(is_prototype);
        for (const Mat3& start : starts_) {
            if (!settle_start(start)) continue;
            const double promise = rigid_delta(get_scaled_residual(alignment_, shape_squares_, vector_squares_));
            if (promise < best->delta() - MARGIN) settled_.push_back({promise, alignment_.rotation, pairing_});
        }
    }
    refit_settled(is_prototype, best, improved);
}

std::optional<ModelFit> AssignmentRefinement::refine(const ModelFit& fit, std::span<const Vec3> vectors) {
    const std::size_t n = fit.map_indices().size();
    if (!fit.is_true() || fit.delta() <= MARGIN || n < 2 || vectors.size() != n) return std::nullopt;
    const FitEnvironment& environment = fit.environment();
    normaliser_ = environment.total_squared_distances_from_centroid;
    if (!(normaliser_ > 0.0) || !std::isfinite(normaliser_)) return std::nullopt;
    vectors_ = vectors;
    vector_squares_ = sum_of_squares(vectors);
    if (!std::isfinite(vector_squares_)) return std::nullopt;
    extra_squares_ =
        fit.central_atom_is_retrofitted() ? get_squared_length(environment.vec_from_centroid_to_central_atom) : 0.0;
    symmetries_.clear();
    reset_seen(fit);

    std::optional<ModelFit> improved = repair(fit);
    const ModelFit* best = improved ? &*improved : &fit;
    // A fit this close to its model has its pairing; with a fixed axis only turns about it
    // are allowed, so there are no other orientations to start from.
    if (!(best->delta() > limits_.starts_above_delta) ||
        (environment.has_custom_axis && !environment.custom_axis_is_optimizable)) {
        return improved;
    }
    const std::vector<Vec3> prototype = fit.precursor().get_flat_prototype();
    // A rigid model's fitted shape is its prototype turned and scaled: the same symmetries.
    const bool is_rigid = fit.n_variables() <= 1;
    search_from_shape(best->model_vertices(), false, is_rigid ? std::optional<std::span<const Vec3>>(prototype) : std::nullopt,
                      best, improved);
    // A fit with free parameters may have bent its shape to a poor pairing: its prototype is
    // laid as well.
    if (!is_rigid) search_from_shape(prototype, true, std::span<const Vec3>(prototype), best, improved);
    return improved;
}

}  // namespace morphalyst
