// Preparing a fit: the model axis, the turn of the model onto it, and the order of the real
// vectors within each belt.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

#include "core/fitting/model_fit.hpp"
#include "core/models/belt_completion.hpp"
#include "core/models/math_errors.hpp"
#include "core/structures/angles.hpp"
#include "core/structures/principal_directions.hpp"
#include "core/structures/rotation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

void ModelFit::prepare() {
    if (is_degenerate_) return;
    try {
        const std::size_t n_belts = precursor_->prototype.size();
        const std::string& shape_type = precursor_->dict_info.shape_type;
        if (environment_->has_custom_axis && !environment_->custom_axis_is_optimizable) {
            model_axis_ = environment_->custom_axis;
        } else if (n_belts == 1 || shape_type == "planar") {
            model_axis_ = environment_->shortest_eigenvector;
        } else if (model_axis_ == ZERO_VEC) {
            find_initial_model_axis();
        }
        rock_model();
        if (!is_own_parent() || shape_type == "linear") return;
        if (n_belts == 1) {
            match_real_vecs_to_single_belt_model();
        } else {
            match_real_vecs_to_model();
        }
    } catch (const DivisionByZero&) {
        end_as_degenerate();
    }
}

void ModelFit::find_initial_model_axis() {
    const auto& offsets = precursor_->belt_offsets;
    const std::size_t n_belts = offsets.size();
    std::vector<Vec3>& centroids = scratch().belt_centroids;
    centroids.clear();
    for (std::size_t b = 0; b < n_belts; ++b) {
        const auto begin = real_.begin() + offsets[b];
        const std::span<const Vec3> belt(begin, begin + static_cast<std::ptrdiff_t>(precursor_->prototype[b].size()));
        centroids.push_back(get_centroid(belt));
    }
    if (n_belts == 2) {
        if (get_distance(centroids[0], centroids[1]) < 0.01) {
            model_axis_ = get_covariance_matrix_eigenvectors(real_)[0];
        } else {
            model_axis_ = unit(diff(centroids[0], centroids[1]));
        }
    } else if (n_belts >= 3) {
        model_axis_ = get_covariance_matrix_eigenvectors(centroids)[2];
    } else {
        model_axis_ = environment_->shortest_eigenvector;
    }
    // Point towards belt 0.
    if (dot(model_axis_, centroids[0]) < -0.01) model_axis_ = invert(model_axis_);
}

void ModelFit::rock_model() {
    const Vec3 across = cross(Z_AXIS, model_axis_);
    const Vec3 rock_axis = across == ZERO_VEC ? X_AXIS : unit(across);
    const double angle = get_dihedral_angle(model_axis_, Z_AXIS, rock_axis);
    for (Vec3& v : model_) v = rotate(v, rock_axis, angle);
}

void ModelFit::match_real_vecs_to_single_belt_model() {
    struct Entry {
        double angle;
        int map_index;
        Vec3 real;
    };
    std::vector<Entry> entries;
    entries.reserve(real_.size());
    for (std::size_t i = 0; i < real_.size(); ++i) {
        entries.push_back({get_dihedral_angle(real_[i], environment_->middle_eigenvector, model_axis_), map_[i], real_[i]});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.angle < b.angle; });
    for (std::size_t i = 0; i < entries.size(); ++i) {
        real_[i] = entries[i].real;
        map_[i] = entries[i].map_index;
    }
}

void ModelFit::match_real_vecs_to_model() {
    constexpr double TWO_PI = 2 * std::numbers::pi;
    const auto& offsets = precursor_->belt_offsets;
    const std::size_t n_belts = offsets.size();
    const auto belt_size = [&](std::size_t b) { return precursor_->prototype[b].size(); };

    // Every candidate fit prepares once: its working lists live on between calls, so that the
    // search costs no allocation per candidate.
    struct Entry {
        double angle;
        int index;
    };
    thread_local std::vector<double> angles;
    thread_local std::vector<double> weights;
    thread_local std::vector<double> candidate_turns;
    thread_local std::vector<int> by_angle;
    thread_local std::vector<Entry> sorted;
    thread_local std::vector<int> best_order;
    thread_local std::vector<Vec3> real;
    thread_local std::vector<int> map;

    // Angle of every real vector about the axis, from its belt's first model vertex.
    angles.assign(real_.size(), 0.0);
    weights.assign(n_belts, 0.0);
    candidate_turns.clear();
    for (std::size_t b = 0; b < n_belts; ++b) {
        const bool has_radius = get_belt_number(precursor_->belt_dicts[b], "w_init", 1.0) != 0.0;
        Vec3 zero_direction = X_AXIS;
        if (has_radius) zero_direction = unit(remove_vec_component(model_[offsets[b]], model_axis_));
        const auto begin = real_.begin() + offsets[b];
        const std::span<const Vec3> belt(begin, begin + static_cast<std::ptrdiff_t>(belt_size(b)));
        const Vec3 centroid = get_centroid(belt);
        for (std::size_t k = 0; k < belt.size(); ++k) {
            const double angle = get_dihedral_angle(belt[k], zero_direction, model_axis_);
            angles[offsets[b] + k] = angle;
            if (has_radius) candidate_turns.push_back(angle);
            weights[b] += get_squared_distance(belt[k], centroid);
        }
    }

    // For a turn t, each belt's vectors sorted by their angle less t (reduced into [0, 2 pi));
    // the cost compares the sorted angles with the model's own. A belt's order for any turn is
    // its order by angle turned round to start at t, so each belt is sorted once and every
    // turn only mends the few places where rounding reorders neighbours (insertion sort on
    // (effective angle, position), which is what a stable sort by effective angle gives).
    by_angle.resize(real_.size());
    for (std::size_t b = 0; b < n_belts; ++b) {
        const auto begin = by_angle.begin() + offsets[b];
        const auto end = begin + static_cast<std::ptrdiff_t>(belt_size(b));
        std::iota(begin, end, offsets[b]);
        // Ties in index order (a stable sort's order), without a stable sort's heap buffer.
        std::sort(begin, end, [&](int i, int j) { return angles[i] < angles[j] || (angles[i] == angles[j] && i < j); });
    }
    sorted.resize(real_.size());
    best_order.resize(real_.size());
    for (std::size_t i = 0; i < real_.size(); ++i) best_order[i] = static_cast<int>(i);
    double best_cost = std::numeric_limits<double>::infinity();
    const auto sort_belt_for_turn = [&](std::size_t b, double turn) {
        const std::size_t first = offsets[b];
        const std::size_t n = belt_size(b);
        std::size_t k = first;
        // Those at or past the turn first, then those before it, each in angle order.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t j = first; j < first + n; ++j) {
                const int i = by_angle[j];
                const double difference = angles[i] - turn;
                // Angle differences lie within (-2 pi, 2 pi), where fmod returns its argument.
                double effective = std::abs(difference) < TWO_PI ? difference : std::fmod(difference, TWO_PI);
                if ((effective < 0) != (pass == 1)) continue;
                if (effective < 0) effective += TWO_PI;
                sorted[k++] = {effective, i};
            }
        }
        for (std::size_t j = first + 1; j < first + n; ++j) {
            const Entry entry = sorted[j];
            std::size_t at = j;
            while (at > first && (entry.angle < sorted[at - 1].angle ||
                                  (entry.angle == sorted[at - 1].angle && entry.index < sorted[at - 1].index))) {
                sorted[at] = sorted[at - 1];
                --at;
            }
            sorted[at] = entry;
        }
    };
    for (const double turn : candidate_turns) {
        // The terms are never negative, so a partial sum that has reached the best cost can
        // only end at or above it: the turn is given up there, its other belts left unsorted.
        double cost = 0.0;
        for (std::size_t b = 0; b < n_belts && cost < best_cost; ++b) {
            sort_belt_for_turn(b, turn);
            if (weights[b] == 0.0) continue;
            for (std::size_t k = 0; k < belt_size(b) && cost < best_cost; ++k) {
                const double alpha = std::abs(sorted[offsets[b] + k].angle - precursor_->dihedral_angles[b][k]);
                const double one_minus_cos = 1.0 - std::cos(alpha);
                const double sine = std::sin(alpha);
                cost += weights[b] * (one_minus_cos * one_minus_cos + sine * sine);
            }
        }
        if (cost < best_cost) {
            best_cost = cost;
            for (std::size_t i = 0; i < sorted.size(); ++i) best_order[i] = sorted[i].index;
        }
    }
    real.assign(real_.begin(), real_.end());
    map.assign(map_.begin(), map_.end());
    for (std::size_t i = 0; i < real_.size(); ++i) {
        real_[i] = real[best_order[i]];
        map_[i] = map[best_order[i]];
    }
}

}  // namespace morphalyst
