#include "core/fitting/assignment_cost.hpp"

#include <algorithm>
#include <numeric>

#include "core/structures/angles.hpp"
#include "core/structures/numeric_conventions.hpp"
#include "core/structures/principal_directions.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

namespace {

bool is_height_modulated(const BeltRecord& record) { return record.has("~h") || record.has("~h_init"); }

// Offsets of a height-modulated belt: the vectors sorted by angle about the belt normal and
// dealt cyclically into m fractions, each vector taken about its fraction's centroid.
void append_modulated_offsets(const BeltRecord& record, const std::vector<Vec3>& belt, std::vector<Vec3>& offsets) {
    const BeltValue* frequency_value = record.find("~h_frq");
    const int frequency = frequency_value ? frequency_value->as_int() : 2;
    const int m = frequency > 0 ? static_cast<int>(belt.size()) / frequency : 0;
    const Vec3 centroid = get_centroid(belt);
    if (m == 0) {
        // Shorter than its modulation: no fraction to speak of, so the belt counts as flat.
        for (const Vec3& v : belt) offsets.push_back(diff(v, centroid));
        return;
    }
    const Vec3 normal = get_covariance_matrix_eigenvectors(belt)[0];
    Vec3 antenna_base = cross(belt.front(), normal);
    if (get_squared_length(antenna_base) == 0.0) antenna_base = cross(CROOKED_VEC, normal);
    const Vec3 antenna = unit(antenna_base);
    std::vector<std::pair<double, std::size_t>> angles;
    angles.reserve(belt.size());
    for (std::size_t i = 0; i < belt.size(); ++i) angles.emplace_back(get_dihedral_angle(belt[i], antenna, normal), i);
    std::stable_sort(angles.begin(), angles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<Vec3> sums(static_cast<std::size_t>(m), ZERO_VEC);
    std::vector<int> counts(static_cast<std::size_t>(m), 0);
    for (std::size_t k = 0; k < angles.size(); ++k) {
        const std::size_t fraction = k % static_cast<std::size_t>(m);
        sums[fraction] = add_vec(sums[fraction], belt[angles[k].second]);
        ++counts[fraction];
    }
    for (std::size_t k = 0; k < angles.size(); ++k) {
        const std::size_t fraction = k % static_cast<std::size_t>(m);
        const Vec3 fraction_centroid = scale(sums[fraction], 1.0 / counts[fraction]);
        offsets.push_back(diff(belt[angles[k].second], fraction_centroid));
    }
}

double height_term(const BeltRecords& records, const std::vector<std::vector<Vec3>>& real_belts,
                   const std::vector<Vec3>& centroids, const Vec3& normal) {
    const std::size_t n_belts = real_belts.size();
    if (n_belts <= 2) return 0.0;
    const BeltValue* scale_name = records[0].find("sc");
    if (scale_name == nullptr || (scale_name->is_text() && scale_name->as_text().empty())) return 0.0;
    for (std::size_t b = 0; b < n_belts; ++b) {
        const BeltValue* other = records[b].find("sc");
        if (other == nullptr || !(*other == *scale_name) || !records[b].has("h_init")) return 0.0;
    }
    const double h_first = records.front().at("h_init").as_number();
    const double h_last = records[n_belts - 1].at("h_init").as_number();
    if (!(h_last < h_first)) return 0.0;
    const double height = h_first - h_last;
    const double d_last = dot(centroids.back(), normal);
    auto shifted = [&](std::size_t b) {
        const double d = dot(centroids[b], normal);
        return d_last < 0.0 ? d - d_last : d_last - d;
    };
    double term = 0.0;
    for (std::size_t i = 1; i + 1 < n_belts; ++i) {
        const double relative = (records[i].at("h_init").as_number() - h_last) / height;
        const double misfit = relative * shifted(0) - shifted(i);
        term += static_cast<double>(real_belts[i].size()) * misfit * misfit;
    }
    return term;
}

}  // namespace

double get_assignment_cost_estimate(const BeltRecords& records, const std::vector<std::vector<Vec3>>& real_belts) {
    const std::size_t n_belts = std::min(records.size(), real_belts.size());
    std::vector<Vec3> offsets;
    std::vector<Vec3> centroids;
    centroids.reserve(n_belts);
    for (std::size_t b = 0; b < n_belts; ++b) {
        const std::vector<Vec3>& belt = real_belts[b];
        centroids.push_back(get_centroid(belt));
        if (belt.empty()) continue;
        if (is_height_modulated(records[b])) {
            append_modulated_offsets(records[b], belt, offsets);
        } else {
            for (const Vec3& v : belt) offsets.push_back(diff(v, centroids.back()));
        }
    }
    const Vec3 normal = get_covariance_matrix_eigenvectors(offsets)[0];
    double cost = 0.0;
    for (const Vec3& v : offsets) cost += dot(v, normal) * dot(v, normal);
    for (std::size_t b = 0; b < n_belts; ++b) {
        cost += static_cast<double>(real_belts[b].size()) * get_squared_length(cross(centroids[b], normal));
    }
    cost += height_term(records, real_belts, centroids, normal);
    return round_to_decimals(cost, 8);
}

}  // namespace morphalyst
