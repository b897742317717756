#pragma once
// Proof of parent/child relations by fitting, and the search for every inequivalent map that
// lays a parent onto a child. Used by the relation table tooling, the relation editor and
// `morphalyst-cli relations`.
//
// A relation map lists, per child belt, the 0-based parent vertices (flattened belt by belt)
// that become that belt's vertices. A map is proved by fitting the child to a general instance
// of the parent (the parent fitted to its own slightly moved prototype) arranged by the map.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/fitting/fit_environment.hpp"
#include "core/fitting/model_fit.hpp"
#include "core/models/model_precursor.hpp"
#include "library/model_record.hpp"

namespace morphalyst {

// The largest delta of a child fit that proves a relation.
inline constexpr double RELATION_DELTA_MAX = 0.001;

// The precursor version a name asks for: a name ending in "[dextro]" or "[laevo]" selects that
// chiral version of the base precursor; any other name selects the base itself. Throws
// std::invalid_argument when the base has no such version.
const ModelPrecursor& select_precursor_version(const ModelPrecursor& base, const std::string& name);

// The parent's test fit: its prototype moved vertex by vertex (0.2 sin c, 0.2 cos c,
// -0.1 sin c + 0.1 cos c), centred, and fitted by the parent itself. The environment is held
// here because the fit keeps a reference to it.
struct DummyModel {
    std::vector<Vec3> jiggled;  // the moved and centred prototype, flat
    std::unique_ptr<FitEnvironment> environment;
    std::unique_ptr<ModelFit> fit;
    // The fitted model vertices, flat in the parent's vertex order: a general instance.
    std::vector<Vec3> vertices() const;
};

DummyModel get_dummy_model(const ModelPrecursor& parent);

// Fits the child (prepare, then at most 10 cycles) to vectors arranged into its belts by the
// map; returns the fit's delta, +inf when the map does not suit the child's belts or the
// fit fails. Given the parent's fit, the child keeps the map's order within belts (vertex k of
// a belt is paired with the belt's k-th entry), as a child fit carried over from that parent
// does in a run; without it the fit settles the order within belts itself.
double fit_child_by_map(const ModelPrecursor& child, const std::vector<Vec3>& parent_vectors,
                        const RelationMap& map, const ModelFit* parent_fit = nullptr);

// The delta of the child fitted to the parent's test fit arranged by the map, the order within
// belts kept; the relation holds when it is at most RELATION_DELTA_MAX.
double check_relation(const ModelPrecursor& parent, const ModelPrecursor& child, const RelationMap& map);
double check_relation(const DummyModel& parent, const ModelPrecursor& child, const RelationMap& map);

// A map that is a permutation of 0 ... n-1 cut into the child's belt sizes.
bool is_permutation_map(const RelationMap& map, const std::vector<int>& belt_lengths);

// Ways to split a general instance of the parent into the child's belts, most of them wrong:
// for axes through vertices, edge and face centres, pair planes and principal directions, the
// vertices sorted by height are cut into the child's belts ordered by their prototype height;
// a height level shared by several belts is divided by azimuth (alternately or in blocks) or
// by distance from the axis. Within-belt order is left to the fit.
std::vector<RelationMap> get_candidate_belt_splits(const std::vector<Vec3>& vertices, const ModelPrecursor& child);

// Every inequivalent map found between parent and child, in the order found: a candidate is
// kept when the child fits the parent's test fit with delta <= RELATION_DELTA_MAX under it,
// and counts as new when the child's delta against the moved prototype (3 decimals, the fit
// settling the order within belts itself) is new.
// The progress hook is called before each candidate with (candidates done, candidates in all);
// it may throw to stop the search (a Cancel button does).
using RelationSearchProgress = std::function<void(std::size_t done, std::size_t total)>;
std::vector<RelationMap> fill_maps_automatically(const ModelPrecursor& parent, const ModelPrecursor& child,
                                                 const RelationSearchProgress& progress = {});

// Each map repeated for k = 0 ... ambiguity-1 with every belt rotated by k (position c takes
// the entry at (k + c) modulo the belt length).
std::vector<RelationMap> expand_maps_by_ambiguity(const std::vector<RelationMap>& maps, int ambiguity);

}  // namespace morphalyst
