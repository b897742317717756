/*
 * Computes a shape measure between two models by taking the ideal vertices of one as a point set
 * and fitting the other model to it. Names are resolved by their base form, with a racemic or
 * chiral suffix removed; both models must exist and share a vertex count. fit_points_with_model
 * builds a one-off run: default settings, a placeholder structure, one atom per point with every
 * atom a centre, and an arrangement limited to the model and its seeding ancestors.
 * IdealShapeMeasures caches, under a mutex, the smaller of the two fitting directions for each
 * unordered pair.
 */
#include "core/shape_map/ideal_shape_measure.hpp"

#include <algorithm>
#include <deque>
#include <limits>

#include "core/fitting/relation_proof.hpp"
#include "core/run/library_run_objects.hpp"

namespace morphalyst {
namespace {

// Only one suffix is removed: a name ending in "[racemic]" loses those nine characters and nothing
// else, and any other name goes through strip_chiral_suffix.
std::string strip_suffixes(const std::string& name) {
    if (name.ends_with("[racemic]")) return name.substr(0, name.size() - 9);
    return strip_chiral_suffix(name);
}

}  // namespace

int get_model_vertex_count(const ModelTables& tables, const std::string& name) {
    // The base name must appear in both the model info table and the blueprints; otherwise
    // ShapePairError is thrown, naming the model as given.
    const auto info = tables.dict_model_bits_n_bobs.find(strip_suffixes(name));
    if (info == tables.dict_model_bits_n_bobs.end() || !tables.dict_model_blueprints.contains(info->first)) {
        throw ShapePairError("Unknown model '" + name + "' (morphalyst-cli models lists them).");
    }
    return info->second.n_vertices;
}

void check_shape_pair(const ModelTables& tables, const std::string& a, const std::string& b) {
    // Both names are resolved first, so an unknown model is reported before the sameness and
    // vertex-count checks.
    const int n_a = get_model_vertex_count(tables, a);
    const int n_b = get_model_vertex_count(tables, b);
    // Names that differ only in suffix, such as a hand and its racemic form, count as the same
    // model.
    if (strip_suffixes(a) == strip_suffixes(b)) {
        throw ShapePairError("A shape map needs two different models; both are '" + strip_suffixes(a) + "'.");
    }
    if (n_a != n_b) {
        throw ShapePairError("The models '" + a + "' (" + std::to_string(n_a) + " vertices) and '" + b + "' (" +
                             std::to_string(n_b) + " vertices) differ in vertex count; a shape map compares " +
                             "two shapes of one vertex count.");
    }
}

PrototypeFit fit_prototype_with_model(const ModelTables& tables, const std::string& a, const std::string& b) {
    check_shape_pair(tables, a, b);
    // B's precursor comes from its base record. The version selected keeps a chiral suffix but
    // drops "[racemic]", and its flat prototype becomes the points A is fitted to.
    const ModelPrecursor precursor_b(get_model_record(tables, strip_suffixes(b)));
    return fit_points_with_model(
        tables, a,
        select_precursor_version(precursor_b, b.ends_with("[racemic]") ? strip_suffixes(b) : b).get_flat_prototype());
}

PrototypeFit fit_points_with_model(const ModelTables& tables, const std::string& a, const std::vector<Vec3>& points) {
    // The points must number exactly as many as A's vertices.
    if (static_cast<std::size_t>(get_model_vertex_count(tables, a)) != points.size()) {
        throw ShapePairError("The model '" + a + "' has " + std::to_string(get_model_vertex_count(tables, a)) +
                             " vertices, not " + std::to_string(points.size()) + ".");
    }
    const std::string base_a = strip_suffixes(a);
    // The points as a molecule of their own: every point is fitted, none is a centre.
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.dict_model_names_by_cn = tables.dict_model_names_by_cn;
    // Tables other than the built-in ones, recognised by address, are copied into a shared pointer
    // on the settings.
    if (&tables != &builtin_model_tables()) settings.model_tables = std::make_shared<const ModelTables>(tables);
    settings.fit_central_atoms = true;
    settings.skip_redundant_models = false;  // A must be fitted even when an ancestor fits B exactly
    settings.delta_max = std::numeric_limits<double>::max();
    StructureRecord structure;
    structure.filename = "points";
    structure.file_ending = ".xyz";
    structure.abbreviated_filename = "points";
    // A deque keeps the atoms' addresses stable as more are added, which the pointers stored in
    // record.central_atoms rely on; the atoms live until the function returns.
    std::deque<Atom> atoms;
    ArrangementRecord record;
    for (const Vec3& point : points) {
        Atom& atom = atoms.emplace_back();
        atom.index = static_cast<int>(atoms.size()) - 1;
        atom.name = "X" + std::to_string(atom.index + 1);
        atom.element = "X";
        atom.vec_cart = point;
        // The placeholder structure keeps its identity matrices, so fractional and Cartesian
        // coordinates are set equal.
        atom.vec_fract = point;
    }
    for (const Atom& atom : atoms) record.central_atoms.push_back(&atom);

    // The symmetree is built and stored on the settings before make_arrangement_context reads
    // them.
    auto tree = std::make_shared<const GeneralSymmetree>(
        construct_symmetrees(settings.dict_model_names_by_cn, settings.tables().dict_model_relations));
    settings.dict_general_symmetree_nodes = tree;
    // A and the ancestors that seed it, parents first as in the vertex-count index.
    std::vector<std::string> names = find_auxiliary_models(*tree, {base_a});
    names.push_back(base_a);
    const ArrangementContext context = make_arrangement_context(settings);
    AtomArrangement arrangement(context, structure, std::move(record));
    std::vector<std::string> ordered;
    // Keeps the arrangement's own order, but only for A and its auxiliary models; if A did not
    // match at all, A alone is fitted.
    for (const std::string& name : arrangement.matching_model_names) {
        if (std::find(names.begin(), names.end(), name) != names.end()) ordered.push_back(name);
    }
    if (std::find(ordered.begin(), ordered.end(), base_a) == ordered.end()) ordered = {base_a};
    arrangement.matching_model_names = ordered;
    for (const std::string& name : ordered) {
        settings.set_all_model_names.insert(name);
        // Each fitted name gets a precursor built from its record and joins the set of all model
        // names.
        settings.dict_model_precursors[name] = std::make_shared<const ModelPrecursor>(get_model_record(tables, name));
    }
    arrangement.fit_all_matching_models();
    PrototypeFit result{.s = std::numeric_limits<double>::infinity(), .model_vertices = {}, .points = {}};
    for (const ModelFit* fit : arrangement.model_objects) {
        if (fit->name() != base_a) continue;
        if (a != base_a && fit->full_name() != a) continue;  // one hand asked for
        // s is 0.01·δ², so δ = 10 gives 1. The negated comparison also skips a NaN and keeps the
        // first of equal values.
        const double s = 0.01 * fit->delta() * fit->delta();
        if (!(s < result.s)) continue;
        result.s = s;
        result.model_vertices.assign(fit->model_vertices().begin(), fit->model_vertices().end());
        result.points.assign(fit->real_vectors().begin(), fit->real_vectors().end());
    }
    // When no fit of A is found, s stays infinite and both vertex lists are empty.
    return result;
}

double IdealShapeMeasures::get(const std::string& a, const std::string& b) {
    // The pair is ordered so that (a, b) and (b, a) share one cache entry.
    const auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    {
        std::lock_guard lock(mutex_);
        if (const auto found = measures_.find(key); found != measures_.end()) return found->second;
    }
    // The measure is the smaller of fitting A to B's prototype and B to A's. The lock is released
    // while fitting, so two threads may compute the same pair; emplace keeps whichever value was
    // stored first and returns it.
    const double measure =
        std::min(fit_prototype_with_model(*tables_, a, b).s, fit_prototype_with_model(*tables_, b, a).s);
    std::lock_guard lock(mutex_);
    return measures_.emplace(key, measure).first->second;
}

}  // namespace morphalyst
