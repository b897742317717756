/*
 * Scores how closely a split of vectors into belts looks like parallel rings stacked on one axis.
 * The constructor reads each belt record once (length, height modulation, relative height within a
 * scaled stack). estimate() then slices a flat vector sequence into belts by those lengths. It
 * takes offsets about each belt's centroid, or about each fraction's centroid for a modulated
 * belt. It fits one common normal to those offsets and adds out-of-plane, off-axis and height
 * misfits.
 */
#include "core/fitting/assignment_cost.hpp"

#include <algorithm>
#include <numeric>

#include "core/structures/angles.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/structures/principal_directions.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

namespace {

bool is_height_modulated(const BeltRecord& record) { return record.has("~h") || record.has("~h_init"); }

// The height term applies to stacks of more than two belts that all carry belt 0's scale
// parameter and an initial height, the first belt higher than the last.
bool has_height_term(const BeltRecords& records) {
    const std::size_t n_belts = records.size();
    if (n_belts <= 2) return false;
    const BeltValue* scale_name = records[0].find("sc");
    if (scale_name == nullptr || (scale_name->is_text() && scale_name->as_text().empty())) return false;
    for (std::size_t b = 0; b < n_belts; ++b) {
        const BeltValue* other = records[b].find("sc");
        // Every belt, belt 0 included, must hold a scale equal to belt 0's and an h_init, or the
        // term is off for the whole stack.
        if (other == nullptr || !(*other == *scale_name) || !records[b].has("h_init")) return false;
    }
    const double h_first = records.front().at("h_init").as_number();
    const double h_last = records[n_belts - 1].at("h_init").as_number();
    // For example, h_init 3, 1.5, 0 qualifies; 0, 1.5, 3 does not.
    return h_last < h_first;
}

}  // namespace

AssignmentCostEstimator::AssignmentCostEstimator(const BeltRecords& records) {
    belts_.resize(records.size());
    for (std::size_t b = 0; b < records.size(); ++b) {
        belts_[b].length = records[b].has("n") ? records[b].n() : 0;
        if (is_height_modulated(records[b])) {
            const BeltValue* frequency = records[b].find("~h_frq");
            // With no "~h_frq" the frequency defaults to 2.
            const int f = frequency ? frequency->as_int() : 2;
            // A belt shorter than its modulation has no fraction to speak of: it counts as flat.
            const int m = f > 0 ? belts_[b].length / f : 0;
            // For example, length 5 and f 2 give m 2, so modulation 2 is kept. Length 1 gives m 0
            // and the belt counts as flat, as does any f of zero or less.
            belts_[b].modulation_frequency = m > 0 ? f : 0;
        }
    }
    has_height_term_ = has_height_term(records);
    if (has_height_term_) {
        const double h_first = records.front().at("h_init").as_number();
        const double h_last = records.back().at("h_init").as_number();
        // The height is positive, since has_height_term requires h_last < h_first, so the division
        // below never meets zero.
        const double height = h_first - h_last;
        // The first and last belts keep 0. With h_init 3, 1.5, 0 the inner belt gets 0.5.
        for (std::size_t i = 1; i + 1 < records.size(); ++i) {
            belts_[i].relative_height = (records[i].at("h_init").as_number() - h_last) / height;
        }
    }
}

bool AssignmentCostEstimator::estimates_like(const AssignmentCostEstimator& other) const {
    // Only what the records determine is compared; the working storage is ignored.
    return belts_ == other.belts_ && has_height_term_ == other.has_height_term_;
}

// Offsets of a height-modulated belt: the vectors sorted by angle about the belt normal and
// dealt cyclically into m fractions, each vector taken about its fraction's centroid.
void AssignmentCostEstimator::append_modulated_offsets(const Belt& belt, std::span<const Vec3> vectors) {
    // m comes from the real count, which may fall short of the record's length; 0 falls back to
    // plain offsets.
    const int m = static_cast<int>(vectors.size()) / belt.modulation_frequency;
    if (m == 0) {
        const Vec3 centroid = get_centroid(vectors);
        for (const Vec3& v : vectors) offsets_.push_back(diff(v, centroid));
        return;
    }
    const Vec3 normal = get_covariance_matrix_eigenvectors(vectors)[0];
    Vec3 antenna_base = cross(vectors.front(), normal);
    // When the first vector lies along the normal its cross product is zero, so a fixed direction
    // supplies the reference instead.
    if (get_squared_length(antenna_base) == 0.0) antenna_base = cross(CROOKED_VEC, normal);
    const Vec3 antenna = unit(antenna_base);
    angles_.clear();
    for (std::size_t i = 0; i < vectors.size(); ++i) angles_.emplace_back(get_dihedral_angle(vectors[i], antenna, normal), i);
    // The stable sort keeps input order on equal angles, so the same input always deals the same
    // fractions.
    std::stable_sort(angles_.begin(), angles_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    sums_.assign(static_cast<std::size_t>(m), ZERO_VEC);
    counts_.assign(static_cast<std::size_t>(m), 0);
    for (std::size_t k = 0; k < angles_.size(); ++k) {
        // For example, 6 vectors at frequency 2 give m 3: sorted positions 0 and 3 go to fraction
        // 0, 1 and 4 to fraction 1, 2 and 5 to fraction 2. No count stays 0, since there are at
        // least m vectors.
        const std::size_t fraction = k % static_cast<std::size_t>(m);
        sums_[fraction] = add_vec(sums_[fraction], vectors[angles_[k].second]);
        ++counts_[fraction];
    }
    for (std::size_t k = 0; k < angles_.size(); ++k) {
        const std::size_t fraction = k % static_cast<std::size_t>(m);
        const Vec3 fraction_centroid = scale(sums_[fraction], 1.0 / counts_[fraction]);
        offsets_.push_back(diff(vectors[angles_[k].second], fraction_centroid));
    }
}

double AssignmentCostEstimator::get_height_term(const Vec3& normal) const {
    const std::size_t n_belts = centroids_.size();
    // Heights are measured from the last belt's centre along the normal, with the sign set by
    // d_last.
    const double d_last = dot(centroids_.back(), normal);
    auto shifted = [&](std::size_t b) {
        const double d = dot(centroids_[b], normal);
        return d_last < 0.0 ? d - d_last : d_last - d;
    };
    double term = 0.0;
    for (std::size_t i = 1; i + 1 < n_belts; ++i) {
        // For example, relative height 0.5, first belt at 2 and inner belt at 0.8 give a misfit of
        // 0.2; four vectors make that 0.16.
        const double misfit = belts_[i].relative_height * shifted(0) - shifted(i);
        term += static_cast<double>(belt_sizes_[i]) * misfit * misfit;
    }
    return term;
}

double AssignmentCostEstimator::estimate(std::span<const Vec3> vectors) {
    offsets_.clear();
    centroids_.clear();
    belt_sizes_.clear();
    std::size_t start = 0;
    for (const Belt& belt : belts_) {
        // Negative lengths count as 0, and a short sequence leaves later belts short or empty.
        const std::size_t end = std::min(vectors.size(), start + static_cast<std::size_t>(std::max(belt.length, 0)));
        const std::span<const Vec3> real = vectors.subspan(start, end - start);
        start = end;
        // Empty belts still get entries, so centroids_ and belt_sizes_ stay indexed by belt for
        // the height term.
        centroids_.push_back(get_centroid(real));
        belt_sizes_.push_back(static_cast<int>(real.size()));
        if (real.empty()) continue;
        if (belt.modulation_frequency > 0) {
            append_modulated_offsets(belt, real);
        } else {
            for (const Vec3& v : real) offsets_.push_back(diff(v, centroids_.back()));
        }
    }
    // One normal, fitted to all offsets together, serves every belt.
    const Vec3 normal = get_covariance_matrix_eigenvectors(offsets_)[0];
    double cost = 0.0;
    for (const Vec3& v : offsets_) cost += dot(v, normal) * dot(v, normal);
    for (std::size_t b = 0; b < centroids_.size(); ++b) {
        cost += static_cast<double>(belt_sizes_[b]) * get_squared_length(cross(centroids_[b], normal));
    }
    if (has_height_term_ && centroids_.size() > 2) cost += get_height_term(normal);
    // The rounding lets equal estimates compare exactly, as keys of a cost map do.
    return round_to_decimals(cost, 8);
}

double get_assignment_cost_estimate(const BeltRecords& belt_records, const std::vector<std::vector<Vec3>>& real_belts) {
    const std::size_t n_belts = std::min(belt_records.size(), real_belts.size());
    // The records name the lengths; the estimate takes the belts as they are given.
    BeltRecords records(belt_records.begin(), belt_records.begin() + static_cast<std::ptrdiff_t>(n_belts));
    // Setting n to the real sizes makes the slicing, and the modulation choice, follow the belts
    // as given.
    for (std::size_t b = 0; b < n_belts; ++b) records[b].set("n", static_cast<int>(real_belts[b].size()));
    std::vector<Vec3> flat;
    for (std::size_t b = 0; b < n_belts; ++b) flat.insert(flat.end(), real_belts[b].begin(), real_belts[b].end());
    return AssignmentCostEstimator(records).estimate(flat);
}

}  // namespace morphalyst
