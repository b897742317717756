#include "core/fitting/assignment_candidates.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <numeric>

#include "core/fitting/assignment_cost.hpp"
#include "core/fitting/scanning_directions.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

namespace {

// The map traced through a source pairing: entry (b, k) becomes source[map[b][k]]. Nothing
// when the map names a vertex the source does not have.
std::optional<BeltMap> trace_map(const RelationMap& map, std::span<const int> source) {
    BeltMap traced;
    traced.reserve(map.size());
    for (const std::vector<int>& belt : map) {
        std::vector<int>& out = traced.emplace_back();
        out.reserve(belt.size());
        for (const int vertex : belt) {
            if (vertex < 0 || static_cast<std::size_t>(vertex) >= source.size()) return std::nullopt;
            out.push_back(source[static_cast<std::size_t>(vertex)]);
        }
    }
    return traced;
}

std::vector<int> flatten(const BeltMap& map) {
    std::vector<int> flat;
    for (const auto& belt : map) flat.insert(flat.end(), belt.begin(), belt.end());
    return flat;
}

// A belt map as one sequence with belt boundaries marked, for the set of seen splits.
std::vector<int> signature_of(const BeltMap& map) {
    std::vector<int> signature;
    for (const auto& belt : map) {
        signature.insert(signature.end(), belt.begin(), belt.end());
        signature.push_back(-1);
    }
    return signature;
}

BeltMap reversed_belts(const BeltMap& map) { return BeltMap(map.rbegin(), map.rend()); }

}  // namespace

AssignmentGenerator::AssignmentGenerator(AssignmentSource source) : source_(std::move(source)) {
    if (source_.precursor == nullptr) source_.precursor = &ZERO_PRECURSOR();
    for (const BeltRecord& belt : source_.precursor->belt_dicts) belt_lengths_.push_back(belt.n());
}

bool AssignmentGenerator::fits_model(std::size_t n_vectors) const {
    const int n_vertices = std::accumulate(belt_lengths_.begin(), belt_lengths_.end(), 0);
    return static_cast<std::size_t>(n_vertices) == n_vectors && source_.assignment_vectors.size() == n_vectors;
}

const ParentRelations* AssignmentGenerator::find_relations(const std::string& name) const {
    if (source_.relations == nullptr) return nullptr;
    return source_.relations->find_value(name);
}

double AssignmentGenerator::get_assignment_cost_estimate(const RealBelts& real_belts) const {
    return morphalyst::get_assignment_cost_estimate(source_.precursor->belt_dicts, real_belts);
}

std::optional<RealBelts> AssignmentGenerator::build_real_belts(const BeltMap& map) const {
    if (map.size() != belt_lengths_.size()) return std::nullopt;
    RealBelts belts;
    belts.reserve(map.size());
    for (std::size_t b = 0; b < map.size(); ++b) {
        if (static_cast<int>(map[b].size()) != belt_lengths_[b]) return std::nullopt;
        std::vector<Vec3>& belt = belts.emplace_back();
        belt.reserve(map[b].size());
        for (const int index : map[b]) {
            if (index < 0 || static_cast<std::size_t>(index) >= source_.assignment_vectors.size()) return std::nullopt;
            belt.push_back(source_.assignment_vectors[static_cast<std::size_t>(index)]);
        }
    }
    return belts;
}

AssignmentCandidate AssignmentGenerator::make_candidate(BeltMap map) const {
    AssignmentCandidate candidate;
    candidate.real_belts.reserve(map.size());
    for (const auto& belt : map) {
        std::vector<Vec3>& real = candidate.real_belts.emplace_back();
        real.reserve(belt.size());
        for (const int index : belt) real.push_back(source_.assignment_vectors[static_cast<std::size_t>(index)]);
    }
    candidate.belt_map = std::move(map);
    return candidate;
}

BeltMap AssignmentGenerator::cut_into_belts(const std::vector<int>& order, bool sort_within_belts) const {
    BeltMap map;
    map.reserve(belt_lengths_.size());
    std::size_t position = 0;
    for (const int length : belt_lengths_) {
        const std::size_t end = std::min(order.size(), position + static_cast<std::size_t>(length));
        std::vector<int>& belt = map.emplace_back(order.begin() + static_cast<std::ptrdiff_t>(position),
                                                  order.begin() + static_cast<std::ptrdiff_t>(end));
        if (sort_within_belts) std::sort(belt.begin(), belt.end());
        position = end;
    }
    return map;
}

bool AssignmentGenerator::store_candidate(double cost, double parent_delta, const AssignmentCandidate& candidate) {
    if (!cost_index_.emplace(cost, candidates_by_cost_.size()).second) return false;
    candidates_by_cost_.push_back({cost, parent_delta, candidate});
    return true;
}

std::vector<int> AssignmentGenerator::get_split_signature(const BeltMap& map) {
    std::vector<int> signature;
    for (const auto& belt : map) {
        const std::size_t first = signature.size();
        signature.insert(signature.end(), belt.begin(), belt.end());
        std::sort(signature.begin() + static_cast<std::ptrdiff_t>(first), signature.end());
    }
    return signature;
}

bool AssignmentGenerator::generate_assignments(const CandidateVisitor& outer_visitor) {
    cost_index_.clear();
    candidates_by_cost_.clear();
    tried_splits_.clear();
    const CandidateVisitor visitor = [&](const AssignmentCandidate& candidate) {
        tried_splits_.insert(get_split_signature(candidate.belt_map));
        return outer_visitor(candidate);
    };
    generate_parent_models_and_maps(source_.precursor->name, 100.0, [&](const StoredPairing& parent, const BeltMap& map) {
        std::optional<RealBelts> real = build_real_belts(map);
        if (!real) return true;
        const double cost = get_assignment_cost_estimate(*real);
        AssignmentCandidate candidate{std::move(*real), map, parent.fit};
        const auto found = cost_index_.find(cost);
        if (found == cost_index_.end()) {
            store_candidate(cost, parent.delta, candidate);
        } else if (parent.delta < candidates_by_cost_[found->second].parent_delta) {
            // A strictly better parent takes over the pairing, keeping its place in the series.
            candidates_by_cost_[found->second].parent_delta = parent.delta;
            candidates_by_cost_[found->second].candidate = std::move(candidate);
        }
        return true;
    });
    // The scan below adds to the same store; only the parents' pairings are yielded here.
    const std::size_t n_from_parents = candidates_by_cost_.size();
    for (std::size_t i = 0; i < n_from_parents; ++i) {
        if (!visitor(candidates_by_cost_[i].candidate)) return false;
    }
    const std::string& shape_type = source_.precursor->dict_info.shape_type;
    if (source_.has_custom_axis || SET_SPECIAL_SHAPE_TYPES.contains(shape_type)) {
        return generate_special_axis_assignments(visitor);
    }
    return generate_belt_assignments_from_scratch(visitor);
}

bool AssignmentGenerator::generate_parent_models_and_maps(const std::string& name, double bound,
                                                          const ParentMapVisitor& visitor) const {
    std::vector<std::string> path{name};
    return visit_parent_maps(name, bound, path, visitor);
}

bool AssignmentGenerator::visit_parent_maps(const std::string& name, double bound, std::vector<std::string>& path,
                                            const ParentMapVisitor& visitor) const {
    const ParentRelations* relations = find_relations(name);
    if (relations == nullptr) return true;
    for (const auto& relation : *relations) {
        // Named references, not a structured binding: the lambda below captures them.
        const std::string& parent_name = relation.first;
        const auto& maps = relation.second;
        // A relation table edited into a loop must not send the search round it forever.
        if (std::find(path.begin(), path.end(), parent_name) != path.end()) continue;
        const std::optional<StoredPairing> stored =
            source_.find_stored_fit ? source_.find_stored_fit(parent_name) : std::nullopt;
        if (stored) {
            if (stored->delta > bound) continue;
            for (const RelationMap& map : maps) {
                const std::optional<BeltMap> traced = trace_map(map, stored->flat_map);
                if (traced && !visitor(*stored, *traced)) return false;
            }
            continue;
        }
        path.push_back(parent_name);
        const bool completed =
            visit_parent_maps(parent_name, bound, path, [&](const StoredPairing& ancestor, const BeltMap& ancestor_map) {
                const std::vector<int> flat = flatten(ancestor_map);
                for (const RelationMap& map : maps) {
                    const std::optional<BeltMap> traced = trace_map(map, flat);
                    if (traced && !visitor(ancestor, *traced)) return false;
                }
                return true;
            });
        path.pop_back();
        if (!completed) return false;
    }
    return true;
}

bool AssignmentGenerator::generate_parent_models(const std::string& name, const ParentFitVisitor& visitor) const {
    std::vector<std::string> path{name};
    return visit_parent_fits(name, path, visitor);
}

bool AssignmentGenerator::visit_parent_fits(const std::string& name, std::vector<std::string>& path,
                                            const ParentFitVisitor& visitor) const {
    const ParentRelations* relations = find_relations(name);
    if (relations == nullptr) return true;
    for (const auto& [parent_name, maps] : *relations) {
        if (std::find(path.begin(), path.end(), parent_name) != path.end()) continue;
        const std::optional<StoredPairing> stored =
            source_.find_stored_fit ? source_.find_stored_fit(parent_name) : std::nullopt;
        if (stored) {
            if (!visitor(*stored)) return false;
            continue;
        }
        // The first unfitted parent stands in for the rest through its own parents.
        path.push_back(parent_name);
        const bool completed = visit_parent_fits(parent_name, path, visitor);
        path.pop_back();
        return completed;
    }
    return true;
}

bool AssignmentGenerator::generate_belt_assignments_from_scratch(const CandidateVisitor& visitor) {
    constexpr std::size_t MAX_CONTENDERS = 4;
    constexpr double SENTINEL = std::numeric_limits<double>::infinity();
    // Positions into candidates_by_cost_, ascending in cost; SIZE_MAX stands for the sentinel.
    constexpr std::size_t SENTINEL_ENTRY = std::numeric_limits<std::size_t>::max();
    std::vector<std::pair<double, std::size_t>> contenders{{SENTINEL, SENTINEL_ENTRY}};
    generate_spherical_assignments([&](const AssignmentCandidate& candidate) {
        const double cost = get_assignment_cost_estimate(candidate.real_belts);
        if (cost_index_.contains(cost) || cost > contenders.back().first) return true;
        store_candidate(cost, std::numeric_limits<double>::infinity(), candidate);
        const auto before = std::find_if(contenders.begin(), contenders.end(),
                                         [&](const auto& contender) { return contender.first > cost; });
        contenders.insert(before, {cost, candidates_by_cost_.size() - 1});
        if (contenders.size() > MAX_CONTENDERS) contenders.pop_back();
        return true;
    });
    for (const auto& [cost, entry] : contenders) {
        if (entry == SENTINEL_ENTRY) continue;
        if (!visitor(candidates_by_cost_[entry].candidate)) return false;
    }
    return true;
}

bool AssignmentGenerator::generate_spherical_assignments(const CandidateVisitor& visitor) const {
    const std::span<const Vec3> units = source_.scanning_unit_vectors;
    if (!fits_model(units.size())) return true;
    std::vector<Vec3> directions(SCANNING_DIRECTIONS_HALF_SPHERE.begin(), SCANNING_DIRECTIONS_HALF_SPHERE.end());
    directions.insert(directions.end(), source_.eigenvectors.begin(), source_.eigenvectors.end());

    std::set<std::vector<int>> seen;
    std::vector<std::pair<double, int>> projections(units.size());
    std::vector<int> order(units.size());
    const int n_perspectives = source_.precursor->n_required_perspectives;
    for (const Vec3& direction : directions) {
        for (std::size_t i = 0; i < units.size(); ++i) projections[i] = {dot(units[i], direction), static_cast<int>(i)};
        std::stable_sort(projections.begin(), projections.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < units.size(); ++i) order[i] = projections[i].second;
        for (int perspective = 0; perspective < n_perspectives; ++perspective) {
            if (perspective == 1) std::reverse(order.begin(), order.end());
            BeltMap map = cut_into_belts(order, true);
            std::vector<int> signature = signature_of(map);
            if (seen.contains(signature)) continue;
            seen.insert(std::move(signature));
            BeltMap reversed = reversed_belts(map);
            seen.insert(signature_of(reversed));
            if (!visitor(make_candidate(std::move(map)))) return false;
            if (source_.precursor->has_pseudo_horizontal_mirror && !visitor(make_candidate(std::move(reversed)))) {
                return false;
            }
        }
    }
    return true;
}

bool AssignmentGenerator::generate_special_axis_assignments(const CandidateVisitor& visitor) const {
    const std::span<const Vec3> vectors = source_.assignment_vectors;
    if (!fits_model(vectors.size())) return true;
    std::vector<std::pair<double, int>> keyed(vectors.size());
    const std::string& stored_shape = source_.precursor->dict_info.shape_type;
    const std::string shape_type = stored_shape.empty() ? "spherical" : stored_shape;
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        double key = 0.0;
        if (source_.has_custom_axis) {
            key = -dot(vectors[i], source_.custom_axis);  // largest first
        } else if (shape_type == "linear" || shape_type == "prolate") {
            key = dot(vectors[i], source_.eigenvectors[2]);
        } else if (shape_type == "planar" || shape_type == "oblate") {
            key = get_length(cross(vectors[i], source_.eigenvectors[0]));
        }
        keyed[i] = {key, static_cast<int>(i)};
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> order(vectors.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].second;
    for (int perspective = 0; perspective < source_.precursor->n_required_perspectives; ++perspective) {
        if (perspective == 1) std::reverse(order.begin(), order.end());
        if (!visitor(make_candidate(cut_into_belts(order, false)))) return false;
    }
    return true;
}

}  // namespace morphalyst
