/*
 * Produces candidate pairings of an arrangement's assignment vectors with a model's belts of
 * vertices, handing each to a visitor that stops the search by returning false.
 * generate_assignments first walks the relation table to the nearest fitted parent models, traces
 * their stored pairings into this model's belts and yields them, one per cost estimate. It then
 * yields either ordered cuts along a special axis or the cheapest few splits from a direction
 * scan. The parent store, the scan costs and the tried-split set are reset per call; scan
 * candidates share one reused buffer.
 */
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
    // Example: map {{2, 0}} through source {5, 7, 9} gives {{9, 5}}. A map entry of 3 or -1
    // returns nothing, and the caller skips that map.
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

// Belts are concatenated in order, the flat layout trace_map expects of a source when a traced map
// is traced again one level down.
std::vector<int> flatten(const BeltMap& map) {
    std::vector<int> flat;
    for (const auto& belt : map) flat.insert(flat.end(), belt.begin(), belt.end());
    return flat;
}

}  // namespace

// The precursor is tested here as well as in the body, because the estimator is built from its
// belt records before the body replaces a null precursor.
AssignmentGenerator::AssignmentGenerator(AssignmentSource source)
    : source_(std::move(source)),
      estimator_(source_.precursor != nullptr ? source_.precursor->belt_dicts : ZERO_PRECURSOR().belt_dicts) {
    // After this, the methods below dereference source_.precursor without checking it.
    if (source_.precursor == nullptr) source_.precursor = &ZERO_PRECURSOR();
    for (const BeltRecord& belt : source_.precursor->belt_dicts) belt_lengths_.push_back(belt.n());
    scan_ = source_.scan;
    // A scan passed in is borrowed. Otherwise the generator builds one from its own vectors and
    // owns it, so scan_ stays valid as long as the generator.
    if (scan_ == nullptr) {
        own_scan_ = std::make_unique<DirectionScan>(source_.scanning_unit_vectors, source_.assignment_vectors,
                                                    source_.eigenvectors);
        scan_ = own_scan_.get();
    }
}

bool AssignmentGenerator::fits_model(std::size_t n_vectors) const {
    // Belts of lengths 1, 4 and 1 need exactly 6 vectors, and the assignment vectors must number
    // the same; on any mismatch the generators yield nothing.
    const int n_vertices = std::accumulate(belt_lengths_.begin(), belt_lengths_.end(), 0);
    return static_cast<std::size_t>(n_vertices) == n_vectors && source_.assignment_vectors.size() == n_vectors;
}

const ParentRelations* AssignmentGenerator::find_relations(const std::string& name) const {
    if (source_.relations == nullptr) return nullptr;
    return source_.relations->find_value(name);
}

double AssignmentGenerator::get_assignment_cost_estimate(const RealBelts& real_belts) const {
    // Belts of the model's lengths go through the model's estimator; others as given.
    bool is_layout = real_belts.size() == belt_lengths_.size();
    // The layout matches only if the belt count and every belt length agree. For example, lengths
    // 1, 4, 1 against real belts of sizes 1, 5 go to the free estimator.
    for (std::size_t b = 0; is_layout && b < real_belts.size(); ++b) {
        is_layout = static_cast<int>(real_belts[b].size()) == belt_lengths_[b];
    }
    if (!is_layout) return morphalyst::get_assignment_cost_estimate(source_.precursor->belt_dicts, real_belts);
    picked_.clear();
    // picked_ is a reused buffer; the belts are flattened in order because the model's estimator
    // takes one flat list.
    for (const auto& belt : real_belts) picked_.insert(picked_.end(), belt.begin(), belt.end());
    return estimator_.estimate(picked_);
}

std::optional<RealBelts> AssignmentGenerator::build_real_belts(const BeltMap& map) const {
    // Parent maps may not fit this model's belts: any mismatch in count, length or index returns
    // nothing rather than a partial candidate.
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
        // Unlike build_real_belts, this checks no index, so map must hold valid positions, as
        // cut_into_belts over 0..n-1 does.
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
        // Takes consecutive slices of order, one per belt: order {3, 0, 1, 2, 4, 5} with lengths
        // 1, 4, 1 gives {3}, {0, 1, 2, 4}, {5}. A short order leaves later belts short or empty
        // instead of reading past its end.
        const std::size_t end = std::min(order.size(), position + static_cast<std::size_t>(length));
        std::vector<int>& belt = map.emplace_back(order.begin() + static_cast<std::ptrdiff_t>(position),
                                                  order.begin() + static_cast<std::ptrdiff_t>(end));
        if (sort_within_belts) std::sort(belt.begin(), belt.end());
        position = end;
    }
    return map;
}

const AssignmentCandidate& AssignmentGenerator::make_candidate(std::span<const int> split) const {
    // Scan candidates are visited one at a time: one candidate's storage serves them all.
    AssignmentCandidate& candidate = scan_candidate_;
    // The returned reference is overwritten by the next call, so a visitor must finish with it
    // before returning. parent_fit is cleared because a scan split has no parent.
    candidate.parent_fit = nullptr;
    candidate.belt_map.resize(belt_lengths_.size());
    candidate.real_belts.resize(belt_lengths_.size());
    std::size_t start = 0;
    for (std::size_t b = 0; b < belt_lengths_.size(); ++b) {
        const std::size_t end = std::min(split.size(), start + static_cast<std::size_t>(belt_lengths_[b]));
        std::vector<int>& map = candidate.belt_map[b];
        std::vector<Vec3>& real = candidate.real_belts[b];
        map.assign(split.begin() + static_cast<std::ptrdiff_t>(start), split.begin() + static_cast<std::ptrdiff_t>(end));
        real.clear();
        for (const int index : map) real.push_back(source_.assignment_vectors[static_cast<std::size_t>(index)]);
        start = end;
    }
    return candidate;
}

bool AssignmentGenerator::is_cost_stored(double cost) const {
    // Uses exact double equality, against both the parents' stored costs and the costs already
    // taken from the scan.
    return cost_index_.contains(cost) || std::find(scan_costs_.begin(), scan_costs_.end(), cost) != scan_costs_.end();
}

bool AssignmentGenerator::store_candidate(double cost, double parent_delta, AssignmentCandidate candidate) {
    // cost_index_ maps a cost to its position in candidates_by_cost_. A cost already present
    // leaves the store unchanged and returns false.
    if (!cost_index_.emplace(cost, candidates_by_cost_.size()).second) return false;
    candidates_by_cost_.push_back({cost, parent_delta, std::move(candidate)});
    return true;
}

void AssignmentGenerator::get_split_signature(const BeltMap& map, std::vector<int>& signature) {
    signature.clear();
    // Each belt's indices are sorted inside the signature while belt order is kept: {{4, 1}, {0,
    // 2}} gives {1, 4, 0, 2}, so splits that differ only in order within a belt share one
    // signature.
    for (const auto& belt : map) {
        const std::size_t first = signature.size();
        signature.insert(signature.end(), belt.begin(), belt.end());
        std::sort(signature.begin() + static_cast<std::ptrdiff_t>(first), signature.end());
    }
}

bool AssignmentGenerator::generate_assignments(const CandidateVisitor& outer_visitor) {
    cost_index_.clear();
    candidates_by_cost_.clear();
    scan_costs_.clear();
    tried_splits_.clear(static_cast<std::size_t>(std::accumulate(belt_lengths_.begin(), belt_lengths_.end(), 0)));
    // Every candidate passed on, whether from parents or the scan, is first recorded in
    // tried_splits_ under its signature.
    const CandidateVisitor visitor = [&](const AssignmentCandidate& candidate) {
        get_split_signature(candidate.belt_map, signature_);
        tried_splits_.insert(signature_);
        return outer_visitor(candidate);
    };
    // 100.0 is the delta bound: stored parents whose fit delta exceeds it contribute no maps.
    generate_parent_models_and_maps(source_.precursor->name, 100.0, [&](const StoredPairing& parent, const BeltMap& map) {
        std::optional<RealBelts> real = build_real_belts(map);
        if (!real) return true;
        const double cost = get_assignment_cost_estimate(*real);
        AssignmentCandidate candidate{std::move(*real), map, parent.fit};
        // Equal cost estimates count as the same pairing, so at most one candidate per cost is
        // stored.
        const auto found = cost_index_.find(cost);
        if (found == cost_index_.end()) {
            store_candidate(cost, parent.delta, std::move(candidate));
        } else if (parent.delta < candidates_by_cost_[found->second].parent_delta) {
            // A strictly better parent takes over the pairing, keeping its place in the series.
            candidates_by_cost_[found->second].parent_delta = parent.delta;
            candidates_by_cost_[found->second].candidate = std::move(candidate);
        }
        return true;
    });
    // The scan below adds to the same store; only the parents' pairings are yielded here.
    const std::size_t n_from_parents = candidates_by_cost_.size();
    // Yielded in the order first stored, not sorted by cost; a false from the visitor stops the
    // search before any scan.
    for (std::size_t i = 0; i < n_from_parents; ++i) {
        if (!visitor(candidates_by_cost_[i].candidate)) return false;
    }
    const std::string& shape_type = source_.precursor->dict_info.shape_type;
    // A custom axis or a listed special shape type replaces the scan with ordered cuts; otherwise
    // the cheapest scan splits follow.
    if (source_.has_custom_axis || SET_SPECIAL_SHAPE_TYPES.contains(shape_type)) {
        return generate_special_axis_assignments(visitor);
    }
    return generate_belt_assignments_from_scratch(visitor);
}

bool AssignmentGenerator::generate_parent_models_and_maps(const std::string& name, double bound,
                                                          const ParentMapVisitor& visitor) const {
    // The model's own name starts the path, so a relation leading back to it is skipped.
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
            // For a fitted parent, each relation map is traced through that parent's stored flat
            // pairing, and maps that cannot be traced are dropped.
            if (stored->delta > bound) continue;
            for (const RelationMap& map : maps) {
                const std::optional<BeltMap> traced = trace_map(map, stored->flat_map);
                if (traced && !visitor(*stored, *traced)) return false;
            }
            continue;
        }
        path.push_back(parent_name);
        // An unfitted parent is searched through its own parents. Each pairing found for it is
        // flattened and traced once more through this relation's maps, so maps compose across
        // levels down to the nearest fitted ancestor.
        const bool completed =
            visit_parent_maps(parent_name, bound, path, [&](const StoredPairing& ancestor, const BeltMap& ancestor_map) {
                const std::vector<int> flat = flatten(ancestor_map);
                for (const RelationMap& map : maps) {
                    const std::optional<BeltMap> traced = trace_map(map, flat);
                    if (traced && !visitor(ancestor, *traced)) return false;
                }
                return true;
            });
        // path is popped before the next relation, so sibling relations see only their own
        // ancestors.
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
    // Unlike visit_parent_maps, stored fits are yielded with no delta bound and no maps traced.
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
    // The scan runs only when the model's vertex count equals the number of scanning unit vectors
    // and of assignment vectors.
    if (!fits_model(source_.scanning_unit_vectors.size())) return true;
    const ScanSplits& splits = scan_->get_splits(belt_lengths_, source_.precursor->n_required_perspectives,
                                                 source_.precursor->has_pseudo_horizontal_mirror);
    // Models that estimate alike (all those of plain belts of these lengths, and families
    // sharing modulations and heights) share the scan's estimates.
    const std::span<const double> costs = scan_->get_costs(splits, estimator_);
    // (cost, split), ascending in cost; the sentinel closes the list.
    constexpr std::size_t SENTINEL_SPLIT = std::numeric_limits<std::size_t>::max();
    // Holds up to MAX_CONTENDERS of the cheapest costs plus one spare slot. The infinite sentinel
    // sits last while fewer than four are held, so at first any finite cost is accepted.
    std::array<std::pair<double, std::size_t>, MAX_CONTENDERS + 1> contenders;
    contenders[0] = {SENTINEL, SENTINEL_SPLIT};
    std::size_t n_contenders = 1;
    for (std::size_t k = 0; k < splits.size(); ++k) {
        double cost = 0.0;
        // costs may cover fewer splits than exist; the rest are estimated here one by one.
        if (k < costs.size()) {
            cost = costs[k];
        } else {
            picked_.clear();
            for (const int index : splits.split(k)) picked_.push_back(source_.assignment_vectors[static_cast<std::size_t>(index)]);
            cost = estimator_.estimate(picked_);
        }
        // A cost above the current fourth-cheapest, or equal to one already stored or scanned, is
        // skipped, so splits of equal cost reach the visitor once. Every accepted cost enters
        // scan_costs_, even if it is later pushed out.
        if (cost > contenders[n_contenders - 1].first || is_cost_stored(cost)) continue;
        scan_costs_.push_back(cost);
        std::size_t at = 0;
        while (at < n_contenders && !(contenders[at].first > cost)) ++at;
        // Insertion step: grow to at most five entries, shift the tail right, insert, then trim
        // back to four. Trace: holding [1, 2, 3, 4], cost 2.5 gives at = 2, then [1, 2, 2.5, 3,
        // 4], trimmed to [1, 2, 2.5, 3].
        if (n_contenders < contenders.size()) ++n_contenders;
        for (std::size_t i = n_contenders - 1; i > at; --i) contenders[i] = contenders[i - 1];
        contenders[at] = {cost, k};
        if (n_contenders > MAX_CONTENDERS) n_contenders = MAX_CONTENDERS;
    }
    for (std::size_t i = 0; i < n_contenders; ++i) {
        // With fewer than four contenders, the sentinel is still in the list and is passed over
        // here.
        if (contenders[i].second == SENTINEL_SPLIT) continue;
        if (!visitor(make_candidate(splits.split(contenders[i].second)))) return false;
    }
    return true;
}

bool AssignmentGenerator::generate_spherical_assignments(const CandidateVisitor& visitor) const {
    // Yields every scan split in scan order, with no cost filter and no deduplication.
    if (!fits_model(source_.scanning_unit_vectors.size())) return true;
    const ScanSplits& splits = scan_->get_splits(belt_lengths_, source_.precursor->n_required_perspectives,
                                                 source_.precursor->has_pseudo_horizontal_mirror);
    for (std::size_t k = 0; k < splits.size(); ++k) {
        if (!visitor(make_candidate(splits.split(k)))) return false;
    }
    return true;
}

bool AssignmentGenerator::generate_special_axis_assignments(const CandidateVisitor& visitor) const {
    const std::span<const Vec3> vectors = source_.assignment_vectors;
    if (!fits_model(vectors.size())) return true;
    std::vector<std::pair<double, int>> keyed(vectors.size());
    const std::string& stored_shape = source_.precursor->dict_info.shape_type;
    // An empty stored shape counts as spherical. Like any shape not named below, it keys every
    // vector 0, so the stable sort keeps the input order.
    const std::string shape_type = stored_shape.empty() ? "spherical" : stored_shape;
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        double key = 0.0;
        // With a custom axis, the largest projection comes first. For linear or prolate shapes,
        // the smallest projection on the longest principal direction comes first. For planar or
        // oblate shapes, the smallest |v × shortest direction| comes first, which is the distance
        // from that axis when it is a unit vector.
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
    // Perspective 0 cuts the sorted order and perspective 1 reverses it once, so any further
    // perspectives reuse the reversed order; with 0 required perspectives nothing is yielded.
    for (int perspective = 0; perspective < source_.precursor->n_required_perspectives; ++perspective) {
        if (perspective == 1) std::reverse(order.begin(), order.end());
        if (!visitor(make_candidate(cut_into_belts(order, false)))) return false;
    }
    return true;
}

}  // namespace morphalyst
