/*
 * Builds one arrangement of atoms from its record and fits every matching model to it. The
 * constructor chooses the fitted and real atoms by the run's context and derives the geometry,
 * hull, identifier and the environment that every ModelFit receives. fit_all_matching_models sets
 * current_precursor and central_atoms_are_assigned for each degenerate version of each model
 * before calling run_model, which reads both through make_assignment_source and run_assignment.
 * run_model keeps the lowest-delta candidate, weighs pairings carried over from parent fits and
 * may refine the result by reassignment. Surviving fits go into fit_storage_, are indexed by full
 * name and are then linked into a tree by parent; round_out_arrangement picks the fits to write
 * and builds their hulls.
 */
#include "core/fitting/atom_arrangement.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>
#include <unordered_set>

#include "core/fitting/assignment_refinement.hpp"
#include "core/fitting/composition.hpp"
#include "core/base/text_forms.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

namespace {

// Stands for "no fit yet", so that any real delta compares lower.
constexpr double INF = std::numeric_limits<double>::infinity();
// A best fit above this delta after the fixed scan is worth a scan along the atoms themselves.
constexpr double POOR_DELTA = 1.0;

// Joins the groups in the order given; a pointer to an empty vector adds nothing, which is how the
// constructor leaves out a switched-off group.
std::vector<const Atom*> concatenate(std::initializer_list<const std::vector<const Atom*>*> groups) {
    std::vector<const Atom*> atoms;
    for (const auto* group : groups) atoms.insert(atoms.end(), group->begin(), group->end());
    return atoms;
}

// The refinement only holds working storage: one per thread serves every arrangement that
// thread fits, so that its buffers are grown once and not kept per arrangement.
AssignmentRefinement& get_thread_refinement() {
    // Each thread gets its own instance, created on that thread's first call and reused for every
    // arrangement that thread fits afterwards.
    static thread_local AssignmentRefinement refinement;
    return refinement;
}

// Replaces only the first occurrence; a name without from comes back unchanged, e.g. "X[laevo]"
// becomes "X[dextro]" but "X" stays "X".
std::string replace_suffix(std::string name, const std::string& from, const std::string& to) {
    const std::size_t at = name.find(from);
    if (at != std::string::npos) name.replace(at, from.size(), to);
    return name;
}

}  // namespace

AtomArrangement::AtomArrangement(const ArrangementContext& context, const StructureRecord& structure,
                                 ArrangementRecord record,
                                 std::vector<std::shared_ptr<const std::deque<Atom>>> owned_atoms)
    : dict_arrangement(std::move(record)),
      context_(&context),
      owned_atoms_(std::move(owned_atoms)),
      structure_(&structure) {
    central_atoms = dict_arrangement.central_atoms;
    ligand_atoms = dict_arrangement.ligand_atoms;
    voronoi_atoms = dict_arrangement.voronoi_atoms;
    // Stays true only until fit_all_matching_models sets it per model from the model's info.
    central_atoms_are_fitted = context.fit_central_atoms;
    central_atoms_are_assigned = true;

    const std::vector<const Atom*> none;
    // Central atoms come first, then ligands, then Voronoi atoms; the positions and assignment
    // vectors below follow this order.
    fitted_atoms = concatenate({context.fit_central_atoms ? &central_atoms : &none,
                                context.fit_ligands ? &ligand_atoms : &none,
                                context.fit_voronoi ? &voronoi_atoms : &none});
    // Real atoms never include Voronoi atoms, and include central atoms only when those are
    // fitted.
    real_atoms = central_atoms_are_fitted ? concatenate({&central_atoms, &ligand_atoms}) : ligand_atoms;
    has_single_center = central_atoms.size() == 1;
    std::vector<Vec3> real_positions;
    std::vector<Vec3> real_fract;
    for (const Atom* atom : real_atoms) {
        real_positions.push_back(atom->vec_cart);
        real_fract.push_back(atom->vec_fract);
    }
    // When the hull cannot be built, the arrangement keeps ZERO_HULL and a warning instead of
    // failing.
    try {
        real_hull = ConvexHull(real_positions, true);
    } catch (const std::exception&) {
        real_hull = ZERO_HULL;
        add_warning(WarningKey::convex_hull_arrangement,
                    convex_hull_arrangement_detail(structure.filename, get_composition_of_atoms(real_atoms),
                                                   get_centroid(real_fract)));
    }

    std::vector<Vec3> positions;
    positions.reserve(fitted_atoms.size());
    for (const Atom* atom : fitted_atoms) positions.push_back(atom->vec_cart);
    // A centre is passed only when there is exactly one central atom.
    const std::optional<Vec3> centre =
        has_single_center ? std::optional<Vec3>(central_atoms.front()->vec_cart) : std::nullopt;
    geometry = compute_arrangement_geometry(positions, centre, central_atoms_are_fitted);
    fitted_centroid_fract = coordinate_transformation(geometry.fitted_centroid_cart, structure.matrix_to_fract);
    composition = get_composition_of_atoms(fitted_atoms);
    // With one centre this is that atom's name plus "_" and the composition; otherwise "Mol_" plus
    // the composition.
    identifier = (has_single_center ? central_atoms.front()->name : std::string("Mol")) + "_" + composition;

    environment_.has_custom_axis = context.has_custom_axis;
    environment_.custom_axis_is_optimizable = context.custom_axis_is_optimizable;
    environment_.custom_axis = structure.custom_axis;
    environment_.variable_tax = context.variable_tax;
    environment_.is_racemic = structure.is_racemic;
    environment_.fits_single_central_atom = central_atoms_are_fitted && has_single_center;
    environment_.total_squared_distances_from_centroid = geometry.total_squared_distances_from_centroid;
    environment_.vec_from_centroid_to_central_atom = geometry.vec_from_centroid_to_central_atom;
    environment_.vec_to_correct_centering = geometry.vec_to_correct_centering;
    environment_.shortest_eigenvector = geometry.eigenvectors[0];
    environment_.middle_eigenvector = geometry.eigenvectors[1];
    environment_.warning_context = "    filename: " + structure.filename + " | composition: " + identifier +
                                   " | coordinates : " + rounded_vec_string(fitted_centroid_fract);

    // clear_fits also creates the tree root, so root_ is valid from here on.
    clear_fits();
    update_dict_arrangement();

    // Without both model tables no names match, and the warning below is always given.
    if (context.dict_model_names_by_cn != nullptr && context.dict_model_bits_n_bobs != nullptr) {
        matching_model_names =
            get_matching_model_names(geometry.n_atoms_to_fit, central_atoms_are_fitted, has_single_center,
                                     *context.dict_model_names_by_cn, *context.dict_model_bits_n_bobs);
    }
    if (matching_model_names.empty()) {
        add_warning(WarningKey::unpopulated_number_of_vertices,
                    unpopulated_number_of_vertices_detail(structure.filename, get_composition_of_atoms(real_atoms),
                                                          geometry.n_atoms_to_fit, get_centroid(real_fract)));
    }
}

// Copies the derived fields back into the record, so the record reflects what was computed from
// it.
void AtomArrangement::update_dict_arrangement() {
    ArrangementRecord& r = dict_arrangement;
    r.identifier = identifier;
    r.real_atoms = real_atoms;
    r.fitted_atoms = fitted_atoms;
    r.has_single_center = has_single_center;
    r.n_central_atoms = static_cast<int>(central_atoms.size());
    r.n_atoms_to_assign = geometry.n_atoms_to_assign;
    r.n_atoms_to_fit = geometry.n_atoms_to_fit;
    r.fitted_centroid_fract = fitted_centroid_fract;
    r.fitted_centroid_cart = geometry.fitted_centroid_cart;
    r.vec_from_centroid_to_central_atom = geometry.vec_from_centroid_to_central_atom;
    r.vec_to_correct_centering = geometry.vec_to_correct_centering;
    r.eigenvectors = geometry.eigenvectors;
    r.total_squared_distances_from_centroid = geometry.total_squared_distances_from_centroid;
}

void AtomArrangement::add_warning(WarningKey key, std::string detail) { warnings.push_back({key, std::move(detail)}); }

ArrangementKey AtomArrangement::key() const {
    return {structure_->filename, identifier, geometry.total_squared_distances_from_centroid};
}

// The root node is made again after clearing, so root_ never dangles.
void AtomArrangement::clear_fits() {
    model_objects.clear();
    models_to_write_home_about.clear();
    model_hulls_.clear();
    dict_model_objects = {};
    tree_nodes_.clear();
    root_ = &tree_nodes_.emplace_back();
    fit_storage_.clear();
}

const ModelFit* AtomArrangement::find_stored_fit(const std::string& full_name) const {
    const ModelFit* const* fit = dict_model_objects.find_value(full_name);
    return fit ? *fit : nullptr;
}

// Rejects a model before any fitting when the arrangement's generic delta for the model's shape
// type exceeds delta_max; "regular" needs both the planar and spherical deltas within limit, and
// unknown shape types always pass.
bool AtomArrangement::check_model_viability_by_generic_delta() const {
    const std::string& shape_type = current_precursor->dict_info.shape_type;
    const GenericDeltas& d = geometry.generic_deltas;
    const double limit = context_->delta_max;
    if (shape_type == "spherical") return d.delta_spherical_centered <= limit;
    if (shape_type == "regular") return d.delta_planar <= limit && d.delta_spherical_centered <= limit;
    if (shape_type == "planar" || shape_type == "planar_on_edge") return d.delta_planar <= limit;
    if (shape_type == "linear") return d.delta_linear <= limit;
    return true;
}

// Depends on central_atoms_are_assigned, so it is valid only after fit_all_matching_models has set
// that flag for the current model.
std::span<const Vec3> AtomArrangement::assignment_vectors() const {
    return central_atoms_are_assigned ? std::span<const Vec3>(geometry.vecs_to_fit)
                                      : std::span<const Vec3>(geometry.vecs_to_assign_centered);
}

AssignmentSource AtomArrangement::make_assignment_source() {
    AssignmentSource source;
    source.precursor = current_precursor;
    source.assignment_vectors = assignment_vectors();
    source.scanning_unit_vectors = central_atoms_are_assigned ? geometry.unit_vecs_to_fit : geometry.unit_vecs_to_assign;
    source.eigenvectors = geometry.eigenvectors;
    source.has_custom_axis = context_->has_custom_axis;
    source.custom_axis = structure_->custom_axis;
    source.relations = context_->dict_symmetry_relations;
    // Looks into the fits stored so far, so models fitted earlier in the loop can serve as stored
    // pairings for later ones.
    source.find_stored_fit = [this](const std::string& name) -> std::optional<StoredPairing> {
        const ModelFit* fit = find_stored_fit(name);
        if (fit == nullptr) return std::nullopt;
        return StoredPairing{fit, fit->delta(), fit->map_indices()};
    };
    // One scan per centre mode is built on first use and reused for every model until
    // fit_all_matching_models resets both.
    std::optional<DirectionScan>& scan = central_atoms_are_assigned ? scan_with_centre_ : scan_without_centre_;
    if (!scan) scan.emplace(source.scanning_unit_vectors, source.assignment_vectors, source.eigenvectors);
    source.scan = &*scan;
    return source;
}

// A fit takes its parent as the stored fit under the parent's plain model name: a pairing
// carried over from a model that was not stored under that name counts as made from scratch.
const ModelFit* AtomArrangement::find_parent_by_name(const ModelFit* parent_fit) const {
    if (parent_fit == nullptr) return nullptr;
    return find_stored_fit(parent_fit->name());
}

// Reuses the slot's storage through restart when it already holds a fit; each call runs prepare
// and optimize(2) and counts as one attempt.
void AtomArrangement::run_assignment(std::optional<ModelFit>& slot, const RealBelts& real_belts, const BeltMap& belt_map,
                                     const ModelFit* parent_fit) {
    const ModelFit* parent = find_parent_by_name(parent_fit);
    if (slot) {
        slot->restart(*current_precursor, real_belts, belt_map, parent);
    } else {
        ModelFit::Options options;
        options.parent_model = parent;
        slot.emplace(environment_, *current_precursor, real_belts, belt_map, std::move(options));
    }
    slot->prepare();
    slot->optimize(2);
    ++n_fit_attempts;
}

std::optional<ModelFit> AtomArrangement::run_model() {
    if (!check_model_viability_by_generic_delta()) {
        ++n_skipped_fits;
        return std::nullopt;
    }
    AssignmentGenerator generator(make_assignment_source());
    std::optional<ModelFit> best;
    // The fit of each candidate is made in the storage of the last one discarded.
    std::optional<ModelFit> spare;
    // A candidate replaces best only when lower by more than 1e-05, e.g. 0.499995 does not replace
    // 0.5; the swap makes the old best the spare whose storage is reused. The visitor returns
    // false once a delta under 1e-05 is reached.
    const CandidateVisitor try_candidate = [&](const AssignmentCandidate& candidate) {
        run_assignment(spare, candidate.real_belts, candidate.belt_map, candidate.parent_fit);
        const double delta = spare->delta();
        if (delta + 1e-05 < (best ? best->delta() : INF)) std::swap(best, spare);
        return !(delta < 1e-05);
    };
    // The fixed scanning directions meet a large cage's axis only in lucky orientations; a
    // poor best fit gets a second look along the arrangement's own atoms, edges and faces.
    if (generator.generate_assignments(try_candidate) && best && best->delta() > POOR_DELTA) {
        generator.generate_atom_axis_assignments(try_candidate);
    }
    best = compare_backup_assignments(generator, std::move(best));
    if (!best) return std::nullopt;
    // The final optimisation precedes refinement, which returns a fit only when it lowers delta.
    best->optimize(10, 2);
    if (context_->assignment_refinement) {
        if (std::optional<ModelFit> refined = get_thread_refinement().refine(*best, assignment_vectors())) {
            best = std::move(refined);
            ++n_refined_fits;
            // Only a refined fit is checked here; compare_backup_assignments already checked the
            // unrefined one.
            warn_if_worse_than_parent(*best, find_best_parent(generator));
        }
    }
    best->round_out_model();
    return best;
}

// Visits every parent model, since the visitor always returns true, and keeps the lowest delta; on
// ties the first seen wins.
const ModelFit* AtomArrangement::find_best_parent(const AssignmentGenerator& generator) const {
    const ModelFit* best_parent = nullptr;
    double best_parent_delta = INF;
    generator.generate_parent_models(current_precursor->name, [&](const StoredPairing& parent) {
        if (parent.delta < best_parent_delta) {
            best_parent = parent.fit;
            best_parent_delta = parent.delta;
        }
        return true;
    });
    return best_parent;
}

void AtomArrangement::warn_if_worse_than_parent(ModelFit& fit, const ModelFit* best_parent) const {
    // Warns only when the fit is worse than the parent by more than 0.0005: with a parent at
    // 0.1000, a fit at 0.1006 warns and one at 0.1004 does not.
    if (best_parent == nullptr || !(best_parent->delta() + 0.0005 < fit.delta())) return;
    fit.add_warning({WarningKey::worse_than_parent,
                     worse_than_parent_detail(structure_->filename, identifier, fitted_centroid_fract, fit.name(),
                                              fit.delta(), best_parent->name(), best_parent->delta())});
}

std::optional<ModelFit> AtomArrangement::compare_backup_assignments(std::optional<ModelFit> best) {
    AssignmentGenerator generator(make_assignment_source());
    return compare_backup_assignments(generator, std::move(best));
}

// Carried-over pairings are weighed only when the best parent beats the current best by at least
// 0.0005. With best 0.3 and parent 0.2, the maps of parents below 0.2995 are collected and each is
// refitted.
std::optional<ModelFit> AtomArrangement::compare_backup_assignments(AssignmentGenerator& generator,
                                                                    std::optional<ModelFit> best) {
    const std::string& name = current_precursor->name;
    const ModelFit* best_parent = find_best_parent(generator);
    const double best_parent_delta = best_parent != nullptr ? best_parent->delta() : INF;
    const double best_delta = best ? best->delta() : INF;
    // Also returns unchanged when no parent exists; with no best at all, any parent passes.
    if (best_parent == nullptr || best_parent_delta > best_delta - 0.0005) return best;

    std::vector<std::pair<const ModelFit*, BeltMap>> pairs;
    generator.generate_parent_models_and_maps(name, best_delta - 0.0005,
                                              [&](const StoredPairing& parent, const BeltMap& map) {
                                                  pairs.emplace_back(parent.fit, map);
                                                  return true;
                                              });
    if (pairs.empty()) return best;
    std::optional<ModelFit> spare;
    for (const auto& [parent, map] : pairs) {
        const std::optional<RealBelts> real = generator.build_real_belts(map);
        // A map whose real belts cannot be built is skipped.
        if (!real) continue;
        run_assignment(spare, *real, map, parent);
        // Here any strictly lower delta replaces best, without the candidate series' margin.
        if (spare->delta() < (best ? best->delta() : INF)) std::swap(best, spare);
    }
    if (!best) return best;
    best->optimize(10, 2);
    warn_if_worse_than_parent(*best, best_parent);
    return best;
}

void AtomArrangement::fit_all_matching_models() {
    // Both the model tables and the precursor lookup are needed; their absence is a usage error,
    // not a fitting failure.
    if (context_->dict_model_bits_n_bobs == nullptr || !context_->find_precursor) {
        throw std::logic_error("an atom arrangement was fitted without the run's model tables");
    }
    std::set<std::string> redundant;
    for (const std::string& name : matching_model_names) {
        const InfoRecord& info = context_->dict_model_bits_n_bobs->at(name);
        // Single-centre arrangements skip models meant only for molecules.
        if (has_single_center && info.mol_exclusive) continue;
        const ModelPrecursor* precursor = context_->find_precursor(name);
        if (precursor == nullptr) throw std::logic_error("no model precursor was built for '" + name + "'");
        for (const ModelPrecursor& version : precursor->degenerate_versions) {
            current_precursor = &version;
            // Set before the redundancy check so run_model and assignment_vectors see the right
            // flag for this version.
            central_atoms_are_assigned =
                central_atoms_are_fitted && (info.central_atom_is_assigned || !has_single_center);
            if (redundant.contains(name)) continue;
            std::optional<ModelFit> fit = run_model();
            if (!fit) continue;  // not fitted at all: neither discarded nor reported
            const double delta = fit->delta();
            // Fits above delta_max are dropped; an infinite delta is not counted as discarded.
            if (delta > context_->delta_max) {
                if (delta != INF) ++n_discarded_fits;
                continue;
            }
            const std::string full_name = fit->full_name();
            // A name without "[laevo]" looks up its own full name, so a later degenerate version
            // with the same full name replaces the earlier one unless it is worse.
            if (structure_->is_racemic) {
                // The better hand (or phase) survives, the later one on a tie.
                const std::string partner_name = replace_suffix(full_name, "[laevo]", "[dextro]");
                if (const ModelFit* partner = find_stored_fit(partner_name)) {
                    if (delta > partner->delta()) continue;
                    dict_model_objects.erase(partner_name);
                    // The dropped partner leaves the index and the list but stays in fit_storage_.
                    std::erase(model_objects, partner);
                }
            }
            // Stored and indexed before the auxiliary check, so auxiliary fits are found as
            // parents yet never listed in model_objects.
            const ModelFit* stored = &fit_storage_.emplace_back(std::move(*fit));
            dict_model_objects.insert_or_assign(full_name, stored);
            if (context_->set_auxiliary_model_names != nullptr && context_->set_auxiliary_model_names->contains(name)) {
                continue;  // a parent for its descendants only
            }
            model_objects.push_back(stored);
            // A near-perfect fit (delta at most 0.0001) marks its known descendants as redundant,
            // so they are skipped when reached later in matching_model_names; each one is counted
            // as a skipped fit.
            if (delta <= 0.0001 && context_->skip_redundant_models && context_->generate_descendant_names) {
                for (const std::string& descendant : context_->generate_descendant_names(precursor->name)) {
                    if (context_->set_all_model_names == nullptr ||
                        !context_->set_all_model_names->contains(descendant)) {
                        continue;
                    }
                    ++n_skipped_fits;
                    redundant.insert(descendant);
                }
            }
        }
    }
    // The stable sort keeps fitting order among equal deltas.
    std::stable_sort(model_objects.begin(), model_objects.end(),
                     [](const ModelFit* a, const ModelFit* b) { return a->delta() < b->delta(); });
    construct_symmetree();
    // The scans belong to this fitting pass and are released at its end.
    scan_with_centre_.reset();
    scan_without_centre_.reset();
}

// The first pass makes a node for every stored fit, so that the second can find any parent
// regardless of order. A fit that is its own parent, or whose parent is not stored under its full
// name, hangs from the root.
void AtomArrangement::construct_symmetree() {
    tree_nodes_.clear();
    root_ = &tree_nodes_.emplace_back();
    OrderedMap<std::string, TreeNode*> nodes;
    for (const auto& [full_name, fit] : dict_model_objects) {
        TreeNode& node = tree_nodes_.emplace_back();
        node.content.emplace<const ModelFit*>(fit);
        nodes.insert_or_assign(full_name, &node);
    }
    for (const auto& [full_name, fit] : dict_model_objects) {
        TreeNode* node = nodes.at(full_name);
        const ModelFit& parent = fit->parent_model();
        TreeNode* const* parent_node = &parent == fit ? nullptr : nodes.find_value(parent.full_name());
        (parent_node != nullptr ? **parent_node : *root_).add_child(*node);
    }
    // Fits made only to seed their descendants leave the tree; their children move up.
    // Compared by plain name, so that both hands of a chiral auxiliary model leave too.
    for (const auto& [full_name, fit] : dict_model_objects) {
        if (context_->set_auxiliary_model_names == nullptr ||
            !context_->set_auxiliary_model_names->contains(fit->name())) {
            continue;
        }
        // Its children move up to the node's parent before it leaves the tree, so descendants stay
        // reachable.
        nodes.at(full_name)->abridge(*root_);
        ++n_auxiliary_fits;
    }
}

// Nodes without a fit sort after every fit.
void AtomArrangement::sort_fit_tree_by_delta() {
    root_->sort_children([](const TreeNode& node) {
        const ModelFit* fit = node.get_fit();
        return fit != nullptr ? fit->delta() : INF;
    });
}

std::vector<std::pair<const ModelFit*, int>> AtomArrangement::fits_in_tree_order() const {
    std::vector<std::pair<const ModelFit*, int>> fits;
    for (const auto& [node, depth] : root_->generate_child_nodes_with_depth()) {
        if (const ModelFit* fit = node->get_fit()) fits.emplace_back(fit, depth);
    }
    return fits;
}

// Chooses by taxed delta, not by the plain delta that model_objects is sorted by, so the result
// may differ from the front; the first wins on ties.
const ModelFit* AtomArrangement::best_fit() const {
    if (model_objects.empty()) return nullptr;
    const ModelFit* best = model_objects.front();
    for (const ModelFit* fit : model_objects) {
        if (fit->delta_taxed() < best->delta_taxed()) best = fit;
    }
    return best;
}

std::vector<const ModelFit*> AtomArrangement::select_models_to_write() const {
    // Returns every fit unless only the best is requested; an empty list stays empty.
    if (!context_->output_only_best_model || model_objects.empty()) return model_objects;
    return {best_fit()};
}

// Hulls are rebuilt only for the fits to be written; a failed hull becomes ZERO_HULL.
void AtomArrangement::round_out_arrangement() {
    models_to_write_home_about = select_models_to_write();
    model_hulls_.clear();
    const std::unordered_set<const ModelFit*> written(models_to_write_home_about.begin(),
                                                      models_to_write_home_about.end());
    // The stored fits are the written ones' mutable selves.
    for (ModelFit& fit : fit_storage_) {
        if (!written.contains(&fit)) continue;
        const std::span<const Vec3> vertices = fit.model_vertices();
        try {
            model_hulls_.emplace(&fit, ConvexHull(std::vector<Vec3>(vertices.begin(), vertices.end()), true));
            continue;
        } catch (const std::exception&) {
            model_hulls_.emplace(&fit, ZERO_HULL);
        }
        // Flat and single-belt shapes have no solid hull to expect; nor does a flat arrangement.
        static const std::set<std::string> shapes_without_solid_hull{"regular", "planar", "planar_on_edge", "linear"};
        // A failed hull is warned about only for a model with more than one belt, a shape type
        // expected to be solid, and an arrangement whose planar delta exceeds 0.1.
        if (fit.precursor().belt_dicts.size() <= 1 || shapes_without_solid_hull.contains(fit.dict_info().shape_type) ||
            !(geometry.generic_deltas.delta_planar > 0.1)) {
            continue;
        }
        Warning warning{WarningKey::convex_hull_model,
                        convex_hull_model_detail(structure_->filename, identifier, fitted_centroid_fract, fit.name())};
        // Every output writing rounds out again: warn once.
        if (std::find(fit.warnings().begin(), fit.warnings().end(), warning) == fit.warnings().end()) {
            fit.add_warning(std::move(warning));
        }
    }
}

// Fits without a built hull, such as unwritten ones, get ZERO_HULL.
const ConvexHull& AtomArrangement::model_hull(const ModelFit& fit) const {
    const auto found = model_hulls_.find(&fit);
    return found != model_hulls_.end() ? found->second : ZERO_HULL;
}

}  // namespace morphalyst
