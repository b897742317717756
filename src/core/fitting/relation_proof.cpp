/*
 * Judges maps that hand a parent model's vertices to a child model's belts, and searches for such
 * maps. A parent becomes a dummy: its flat prototype is nudged, centred and fitted to itself with
 * the identity map. A map is judged by centring the vectors, building an environment from them,
 * fitting the child by the map for a fixed number of cycles and reading delta. The automatic
 * search runs the candidates from get_candidate_belt_splits through the same fit. It keeps those
 * whose delta is within RELATION_DELTA_MAX and whose delta on the nudged dummy is new.
 */
#include "core/fitting/relation_proof.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "core/base/numeric_conventions.hpp"
#include "core/structures/principal_directions.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

// Every fit in this file runs exactly this many optimisation cycles.
constexpr int PROOF_CYCLES = 10;

// The environment an arrangement of these (centred) vectors would give its fits.
std::unique_ptr<FitEnvironment> make_environment(const std::vector<Vec3>& centred, double total_squared) {
    auto environment = std::make_unique<FitEnvironment>();
    // Every caller here passes the squared sum of the same centred vectors it hands in.
    environment->total_squared_distances_from_centroid = total_squared;
    const auto directions = get_covariance_matrix_eigenvectors(centred);
    environment->shortest_eigenvector = directions[0];
    environment->middle_eigenvector = directions[1];
    environment->warning_context = "    relation proof";
    return environment;
}

std::vector<Vec3> centred_copy(const std::vector<Vec3>& vectors) {
    const Vec3 centroid = get_centroid(vectors);
    std::vector<Vec3> centred;
    centred.reserve(vectors.size());
    for (const Vec3& v : vectors) centred.push_back(diff(v, centroid));
    return centred;
}

double squared_sum(const std::vector<Vec3>& vectors) {
    double total = 0.0;
    for (const Vec3& v : vectors) total += get_squared_length(v);
    return total;
}

// Fits the child to vectors (indexed like the map's entries) arranged by the map, against the
// given total of squared distances; nullptr when the map does not fit the child's belts.
// With a parent fit the child keeps the map's order within belts, as a child fit carried over
// from that parent does in a run; without one the order is settled from scratch.
std::unique_ptr<ModelFit> fit_by_map(const ModelPrecursor& child, const FitEnvironment& environment,
                                     const std::vector<Vec3>& vectors, const RelationMap& map,
                                     const ModelFit* parent_fit = nullptr) {
    // A map that is not a permutation of the child's belt lengths, or a vector count that differs
    // from the child's, returns nullptr; callers also catch std::invalid_argument from the fit
    // itself.
    if (!is_permutation_map(map, child.get_belt_lengths()) || static_cast<int>(vectors.size()) != child.n_vertices)
        return nullptr;
    std::vector<std::vector<Vec3>> belts;
    belts.reserve(map.size());
    for (const auto& belt : map) {
        belts.emplace_back();
        // Vectors are copied in the map's order, so belts[b][c] is vectors[map[b][c]].
        for (const int index : belt) belts.back().push_back(vectors[index]);
    }
    ModelFit::Options options;
    options.parent_model = parent_fit;
    auto fit = std::make_unique<ModelFit>(environment, child, belts, map, std::move(options));
    fit->prepare();
    fit->optimize(PROOF_CYCLES);
    return fit;
}

std::vector<int> flat_identity(int n) {
    std::vector<int> indices(n);
    for (int i = 0; i < n; ++i) indices[i] = i;
    return indices;
}

// Sorting within belts gives a single key to maps that hold the same vertices per belt.
RelationMap sorted_belts(RelationMap map) {
    for (auto& belt : map) std::sort(belt.begin(), belt.end());
    return map;
}

}  // namespace

const ModelPrecursor& select_precursor_version(const ModelPrecursor& base, const std::string& name) {
    // A name ending in a suffix for which the base has no version throws, rather than falling back
    // to the base.
    for (const std::string suffix : {"[dextro]", "[laevo]"}) {
        if (!name.ends_with(suffix)) continue;
        for (const ModelPrecursor& version : base.degenerate_versions) {
            if (version.chiral_suffix == suffix) return version;
        }
        throw std::invalid_argument("the model \"" + base.name + "\" has no version \"" + suffix + "\".");
    }
    return base;
}

std::vector<Vec3> DummyModel::vertices() const {
    const auto span = fit->model_vertices();
    return {span.begin(), span.end()};
}

DummyModel get_dummy_model(const ModelPrecursor& parent) {
    DummyModel dummy;
    std::vector<Vec3> moved = parent.get_flat_prototype();
    for (std::size_t c = 0; c < moved.size(); ++c) {
        // Vertex c moves by an offset built from sin c and cos c, so each vertex gets a different
        // but repeatable nudge before the result is centred.
        const double s = std::sin(static_cast<double>(c));
        const double k = std::cos(static_cast<double>(c));
        moved[c] = add_vec(moved[c], {0.2 * s, 0.2 * k, -0.1 * s + 0.1 * k});
    }
    dummy.jiggled = centred_copy(moved);
    dummy.environment = make_environment(dummy.jiggled, squared_sum(dummy.jiggled));
    // The identity map over the parent's own belt lengths keeps each prototype vertex at its own
    // belt position.
    const RelationMap own = unflatten_belt_map(flat_identity(parent.n_vertices), parent.get_belt_lengths());
    dummy.fit = fit_by_map(parent, *dummy.environment, dummy.jiggled, own);
    // A parent that cannot fit its own nudged prototype cannot serve as a dummy.
    if (!dummy.fit) throw std::invalid_argument("the model \"" + parent.full_name + "\" cannot be fitted to itself.");
    return dummy;
}

double fit_child_by_map(const ModelPrecursor& child, const std::vector<Vec3>& parent_vectors, const RelationMap& map,
                        const ModelFit* parent_fit) {
    const std::vector<Vec3> centred = centred_copy(parent_vectors);
    const auto environment = make_environment(centred, squared_sum(centred));
    try {
        const auto fit = fit_by_map(child, *environment, centred, map, parent_fit);
        // A rejected map and a thrown std::invalid_argument both score ModelFit::INF, so a failed
        // relation reads as an infinitely bad delta.
        return fit ? fit->delta() : ModelFit::INF;
    } catch (const std::invalid_argument&) {
        return ModelFit::INF;
    }
}

double check_relation(const DummyModel& parent, const ModelPrecursor& child, const RelationMap& map) {
    // Passing the dummy's fit as parent makes the child keep the map's order within belts.
    return fit_child_by_map(child, parent.vertices(), map, parent.fit.get());
}

double check_relation(const ModelPrecursor& parent, const ModelPrecursor& child, const RelationMap& map) {
    // A fresh dummy is built on each call; callers checking many maps against one parent can keep
    // a DummyModel and use the overload above.
    return check_relation(get_dummy_model(parent), child, map);
}

bool is_permutation_map(const RelationMap& map, const std::vector<int>& belt_lengths) {
    // Belt sizes must match belt_lengths, and the indices across all belts must cover 0 to n-1
    // exactly once, where n is the sum of the lengths. For example, lengths {1,2} accept
    // {{2},{0,1}} but reject {{1},{1,2}} because of the repeated 1.
    if (map.size() != belt_lengths.size()) return false;
    int n = 0;
    for (std::size_t b = 0; b < map.size(); ++b) {
        if (static_cast<int>(map[b].size()) != belt_lengths[b]) return false;
        n += belt_lengths[b];
    }
    std::vector<bool> seen(n, false);
    for (const auto& belt : map) {
        for (const int index : belt) {
            if (index < 0 || index >= n || seen[index]) return false;
            seen[index] = true;
        }
    }
    return true;
}

std::vector<RelationMap> fill_maps_automatically(const ModelPrecursor& parent, const ModelPrecursor& child,
                                                 const RelationSearchProgress& progress) {
    std::vector<RelationMap> kept;
    if (parent.n_vertices != child.n_vertices) return kept;
    const DummyModel dummy = get_dummy_model(parent);
    const std::vector<Vec3> instance = centred_copy(dummy.vertices());
    const auto environment = make_environment(instance, squared_sum(instance));
    std::set<RelationMap> seen_splits;
    std::set<double> seen_deltas;
    const std::vector<RelationMap> candidates = get_candidate_belt_splits(instance, child);
    for (std::size_t done = 0; done < candidates.size(); ++done) {
        // When set, progress is told, before each candidate, how many have been handled out of the
        // total.
        if (progress) progress(done, candidates.size());
        const RelationMap& candidate = candidates[done];
        // Candidates that hold the same vertices per belt are fitted only once.
        if (!seen_splits.insert(sorted_belts(candidate)).second) continue;
        std::unique_ptr<ModelFit> fit;
        try {
            fit = fit_by_map(child, *environment, instance, candidate);
        } catch (const std::invalid_argument&) {
            continue;
        }
        // The negated comparison also drops NaN deltas.
        if (!fit || !(fit->delta() <= RELATION_DELTA_MAX)) continue;
        // map_belts gives the map the fit settled on, and that map is what gets kept.
        const RelationMap fitted = fit->map_belts();
        // From scratch, so that maps holding the same vertices per belt count as one relation.
        const std::unique_ptr<ModelFit> on_jiggled = fit_by_map(child, *dummy.environment, dummy.jiggled, fitted);
        if (!on_jiggled) continue;
        const double delta = on_jiggled->delta();
        // Deltas rounded to three decimals identify relations: a map whose delta on the nudged
        // dummy rounds to one already kept is dropped. Non-finite deltas are compared as they are.
        if (!seen_deltas.insert(std::isfinite(delta) ? round_to_decimals(delta, 3) : delta).second) continue;
        kept.push_back(fitted);
    }
    return kept;
}

std::vector<RelationMap> expand_maps_by_ambiguity(const std::vector<RelationMap>& maps, int ambiguity) {
    std::vector<RelationMap> expanded;
    for (const RelationMap& map : maps) {
        // Each map yields max(ambiguity, 1) versions, the k-th rotating every belt left by k
        // positions; at k = 1, for example, the belt {4,5,6} becomes {5,6,4}.
        for (int k = 0; k < std::max(ambiguity, 1); ++k) {
            RelationMap rotated = map;
            for (std::size_t b = 0; b < map.size(); ++b) {
                const std::size_t n = map[b].size();
                for (std::size_t c = 0; c < n; ++c) rotated[b][c] = map[b][(k + c) % n];
            }
            expanded.push_back(std::move(rotated));
        }
    }
    return expanded;
}

}  // namespace morphalyst
