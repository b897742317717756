// Candidate pairings from scanning along the arrangement's own atoms, edges and faces, for
// cages whose axis none of the fixed scanning directions meets closely enough.

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "core/fitting/assignment_candidates.hpp"
#include "core/fitting/atom_axis_directions.hpp"
#include "core/fitting/scanning_directions.hpp"

namespace morphalyst {

namespace {

constexpr std::size_t MAX_ATOM_AXIS_CANDIDATES = 4;
// Below this many atoms the belts lie far enough apart in height for the fixed directions.
constexpr std::size_t MIN_ATOMS = 12;

struct ProfileSplit {
    double misfit;
    std::vector<int> signature;  // indices belt after belt, ascending within each belt
};

}  // namespace

std::optional<std::vector<Vec2>> AssignmentGenerator::get_belt_profile() const {
    const std::vector<std::vector<Vec3>>& prototype = source_.precursor->prototype;
    if (prototype.size() != belt_lengths_.size()) return std::nullopt;
    std::vector<Vec2> profile;
    for (std::size_t b = 0; b < prototype.size(); ++b) {
        if (prototype[b].size() != static_cast<std::size_t>(belt_lengths_[b])) return std::nullopt;
        const std::size_t first = profile.size();
        for (const Vec3& vertex : prototype[b]) profile.push_back({vertex[2], std::hypot(vertex[0], vertex[1])});
        // Highest first, as the scan hands each belt's atoms over.
        std::sort(profile.begin() + static_cast<std::ptrdiff_t>(first), profile.end(),
                  [](const Vec2& p, const Vec2& q) { return p[0] > q[0]; });
    }
    return profile;
}

double AssignmentGenerator::get_profile_misfit(std::span<const Vec2> profile, const Vec3& direction,
                                               const std::vector<int>& order) const {
    // Real heights z and radii r against the prototype's: the residual of z ≈ s·h, r ≈ s·w
    // at the best common scale s ≥ 0, vectors and vertices paired by height within each belt.
    double real_model = 0.0, model_model = 0.0, real_real = 0.0;
    const std::size_t n = std::min(profile.size(), order.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double h = profile[i][0];
        const double w = profile[i][1];
        const Vec3& v = source_.assignment_vectors[static_cast<std::size_t>(order[i])];
        const double z = dot(v, direction);
        const double r = std::sqrt(std::max(0.0, get_squared_length(v) - z * z));
        real_model += z * h + r * w;
        model_model += h * h + w * w;
        real_real += z * z + r * r;
    }
    if (real_real == 0.0) return 0.0;
    const double explained = real_model > 0.0 && model_model > 0.0 ? real_model * real_model / model_model : 0.0;
    return std::max(0.0, real_real - explained) / real_real;
}

bool AssignmentGenerator::generate_atom_axis_assignments(const CandidateVisitor& visitor) {
    const std::string& shape_type = source_.precursor->dict_info.shape_type;
    if (source_.has_custom_axis || SET_SPECIAL_SHAPE_TYPES.contains(shape_type)) return true;
    const std::span<const Vec3> units = source_.scanning_unit_vectors;
    if (units.size() < MIN_ATOMS || !fits_model(units.size())) return true;

    const std::optional<std::vector<Vec2>> profile = get_belt_profile();
    if (!profile) return true;
    const int n_perspectives = source_.precursor->n_required_perspectives;
    const std::size_t n = units.size();
    // The orders along the fixed directions, the arrangement's eigenvectors and its own
    // atoms, edges and faces come from the arrangement's scan, made once for all models.
    const std::span<const Vec3> directions = scan_->get_extended_directions();
    const std::span<const int> orders = scan_->get_extended_orders();
    std::vector<int> order(n);
    std::vector<int> signature(n);
    // A split already handed out may have failed only for its order within the belts, which
    // the fit settles from the atoms' azimuths; another axis of the same cage then succeeds.
    std::vector<ProfileSplit> best;  // ascending misfit, distinct signatures, none tried before
    for (std::size_t d = 0; d < directions.size(); ++d) {
        std::copy_n(orders.begin() + static_cast<std::ptrdiff_t>(d * n), n, order.begin());
        for (int perspective = 0; perspective < n_perspectives; ++perspective) {
            if (perspective == 1) std::reverse(order.begin(), order.end());
            const double misfit =
                get_profile_misfit(*profile, perspective == 1 ? scale(directions[d], -1.0) : directions[d], order);
            if (best.size() == MAX_ATOM_AXIS_CANDIDATES && misfit >= best.back().misfit) continue;
            signature = order;
            std::size_t first = 0;
            for (const int length : belt_lengths_) {
                std::sort(signature.begin() + static_cast<std::ptrdiff_t>(first),
                          signature.begin() + static_cast<std::ptrdiff_t>(first + static_cast<std::size_t>(length)));
                first += static_cast<std::size_t>(length);
            }
            if (tried_splits_.contains(signature)) continue;
            const auto same = std::find_if(best.begin(), best.end(), [&](const ProfileSplit& split) { return split.signature == signature; });
            if (same != best.end()) {
                if (same->misfit <= misfit) continue;
                best.erase(same);
            }
            const auto before = std::find_if(best.begin(), best.end(), [&](const ProfileSplit& split) { return split.misfit > misfit; });
            best.insert(before, ProfileSplit{misfit, signature});
            if (best.size() > MAX_ATOM_AXIS_CANDIDATES) best.pop_back();
        }
    }

    for (const ProfileSplit& split : best) {
        if (!visitor(make_candidate(cut_into_belts(split.signature, false)))) return false;
    }
    return true;
}

}  // namespace morphalyst
