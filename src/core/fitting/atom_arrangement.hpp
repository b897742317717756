#pragma once
// One set of atoms to which models are fitted: a central atom with its ligands, a molecule
// or framework excerpt, or the vertices of a Voronoi polyhedron. Construction derives what
// all fits share; fit_all_matching_models fits every model whose vertex count matches,
// keeps the accepted fits sorted by delta and hangs them into a tree of parent and child.
//
// An arrangement hands its fits a pointer to its own fit environment and the fits point at
// each other: it stays where it was built (held by pointer) and is never copied.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/fitting/arrangement_geometry.hpp"
#include "core/fitting/assignment_candidates.hpp"
#include "core/fitting/fit_environment.hpp"
#include "core/fitting/matching_model_names.hpp"
#include "core/fitting/model_fit.hpp"
#include "core/geometry/convex_hull.hpp"
#include "core/models/tree_node.hpp"
#include "core/settings/arrangement_key.hpp"
#include "core/settings/arrangement_record.hpp"
#include "core/settings/structure_record.hpp"
#include "core/base/warnings.hpp"
#include "core/structures/atom.hpp"
#include "library/model_tables.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst {

// What the arrangements of one run read of its settings and model tables. The tables and
// sets are the run's own containers, filled by the driver after the arrangements are built
// and before they are fitted; the lookups must work from then on.
struct ArrangementContext {
    bool fit_central_atoms = true;
    bool fit_ligands = true;
    bool fit_voronoi = false;
    bool has_custom_axis = false;
    bool custom_axis_is_optimizable = false;
    double delta_max = 100.0;
    double variable_tax = 1.5;
    bool skip_redundant_models = true;
    bool output_only_best_model = false;
    // Whether every fit is refined over the pairings of atoms with vertices after its
    // candidate series (off: the plain series, as earlier runs computed it).
    bool assignment_refinement = true;

    const NamesByCount* dict_model_names_by_cn = nullptr;
    const ModelBitsNBobs* dict_model_bits_n_bobs = nullptr;
    const ModelRelations* dict_symmetry_relations = nullptr;
    const std::set<std::string>* set_all_model_names = nullptr;
    const std::set<std::string>* set_auxiliary_model_names = nullptr;
    // The run's precursor of a model name, or nullptr.
    std::function<const ModelPrecursor*(const std::string&)> find_precursor;
    // The model and all its descendants in the general relation tree (with repeats), or
    // nothing for a name without a node.
    std::function<std::vector<std::string>(const std::string&)> generate_descendant_names;
};

class AtomArrangement {
public:
    // owned_atoms keeps atoms made for this arrangement alone (ligand copies, Voronoi
    // vertices) alive; the record's other atoms belong to the structure.
    AtomArrangement(const ArrangementContext& context, const StructureRecord& structure, ArrangementRecord record,
                    std::vector<std::shared_ptr<const std::deque<Atom>>> owned_atoms = {});
    AtomArrangement(const AtomArrangement&) = delete;
    AtomArrangement& operator=(const AtomArrangement&) = delete;

    // Fits every matching model (once per run).
    void fit_all_matching_models();
    // Empties the fit containers (the counters stay), so that the arrangement can be fitted anew.
    void clear_fits();
    // The reported fit with the lowest taxed delta (the first of equal ones), or nullptr.
    const ModelFit* best_fit() const;
    // The fits to write: all reported fits, or only the one with the lowest taxed delta.
    std::vector<const ModelFit*> select_models_to_write() const;
    // Before output: chooses the fits to write (models_to_write_home_about) and builds the
    // hull of each one's model vertices. A hull that cannot be built stays ZERO_HULL and,
    // where the model's shape should have one, warns convex_hull_model on the fit (once).
    void round_out_arrangement();
    // The model hull built by the last round_out_arrangement, or ZERO_HULL for a fit that is
    // not written.
    const ConvexHull& model_hull(const ModelFit& fit) const;

    // Same file, identifier and exact total squared distance from the centroid.
    ArrangementKey key() const;
    bool operator==(const AtomArrangement& other) const { return key() == other.key(); }
    // Any central, ligand or Voronoi atom.
    explicit operator bool() const {
        return !central_atoms.empty() || !ligand_atoms.empty() || !voronoi_atoms.empty();
    }

    // The tree of fits: "root" and one node per stored fit, sorted by delta on request.
    const TreeNode& root_node() const { return *root_; }
    void sort_fit_tree_by_delta();
    // The fits in tree order from the root (a fit reachable along several paths once per
    // path), each with its depth below the root (1 for the top level).
    std::vector<std::pair<const ModelFit*, int>> fits_in_tree_order() const;
    // The stored fit under a full model name, or nullptr.
    const ModelFit* find_stored_fit(const std::string& full_name) const;

    const ArrangementContext& context() const { return *context_; }
    const StructureRecord& structure() const { return *structure_; }
    const FitEnvironment& fit_environment() const { return environment_; }

    ArrangementRecord dict_arrangement;
    std::vector<const Atom*> central_atoms;
    std::vector<const Atom*> ligand_atoms;
    std::vector<const Atom*> voronoi_atoms;
    bool central_atoms_are_fitted = true;
    bool central_atoms_are_assigned = true;
    std::vector<const Atom*> fitted_atoms;
    std::vector<const Atom*> real_atoms;
    bool has_single_center = false;
    ConvexHull real_hull;  // of the real atoms, with area and volume; ZERO_HULL when it failed
    ArrangementGeometry geometry;
    Vec3 fitted_centroid_fract = ZERO_VEC;
    std::string composition;
    std::string identifier;
    const ModelPrecursor* current_precursor = nullptr;
    int n_fit_attempts = 0;
    int n_discarded_fits = 0;
    int n_auxiliary_fits = 0;
    int n_skipped_fits = 0;
    int n_refined_fits = 0;  // fits whose delta the assignment refinement lowered
    std::vector<std::string> matching_model_names;
    std::vector<const ModelFit*> model_objects;  // reported fits, ascending delta once fitted
    std::vector<const ModelFit*> models_to_write_home_about;  // chosen by round_out_arrangement
    OrderedMap<std::string, const ModelFit*> dict_model_objects;  // full name -> accepted fit
    std::vector<Warning> warnings;

    // The steps of fitting, public for tests.
    std::optional<ModelFit> run_model();
    // The fit of one pairing, prepared and optimised, made in slot (in the storage of the fit
    // it holds, if any).
    void run_assignment(std::optional<ModelFit>& slot, const RealBelts& real_belts, const BeltMap& belt_map,
                        const ModelFit* parent_fit);
    std::optional<ModelFit> compare_backup_assignments(std::optional<ModelFit> best);
    bool check_model_viability_by_generic_delta() const;
    void construct_symmetree();

private:
    AssignmentSource make_assignment_source();
    // The vectors the current model's pairings index.
    std::span<const Vec3> assignment_vectors() const;
    // The stored parent fit of the current model with the lowest delta (the first of equal
    // ones), or nullptr.
    const ModelFit* find_best_parent(const AssignmentGenerator& generator) const;
    std::optional<ModelFit> compare_backup_assignments(AssignmentGenerator& generator, std::optional<ModelFit> best);
    void warn_if_worse_than_parent(ModelFit& fit, const ModelFit* best_parent) const;
    const ModelFit* find_parent_by_name(const ModelFit* parent_fit) const;
    void add_warning(WarningKey key, std::string detail);

    void update_dict_arrangement();

    const ArrangementContext* context_;
    std::vector<std::shared_ptr<const std::deque<Atom>>> owned_atoms_;
    const StructureRecord* structure_;
    FitEnvironment environment_;
    // The direction scans of the vectors that pairings index, with the central atom among
    // them and without it, made on first use and released once every model is fitted: a run
    // keeps thousands of arrangements, and only their fits are read afterwards.
    std::optional<DirectionScan> scan_with_centre_;
    std::optional<DirectionScan> scan_without_centre_;
    std::deque<ModelFit> fit_storage_;  // every accepted fit, at a stable address
    std::unordered_map<const ModelFit*, ConvexHull> model_hulls_;  // of the written fits
    std::deque<TreeNode> tree_nodes_;
    TreeNode* root_ = nullptr;
};

}  // namespace morphalyst
