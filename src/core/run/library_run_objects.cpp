/*
 * Adapts the program's own atom arrangements and structures to the view interfaces that the run
 * driver reads. RunStructure builds a Structure from parsed file data, taking the file's suggested
 * central atoms when the user set none. It then fills its arrangements with either coordination
 * environments, skipping any larger than every model, or molecules. RunArrangement forwards to its
 * AtomArrangement and wraps each ModelFit in a RunFit, made when first asked for and cached by the
 * fit's address. make_arrangement_context hands the arrangements pointers and lambdas into the
 * settings, so those settings must outlive every arrangement.
 */
#include "core/run/library_run_objects.hpp"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "core/output/arrangement_report_data.hpp"
#include "core/output/fit_report_data.hpp"
#include "core/structures/atom_criteria_filter.hpp"
#include "core/structures/coordination_environments.hpp"
#include "core/structures/molecule_arrangements.hpp"

namespace morphalyst {

RunArrangement::RunArrangement(std::unique_ptr<AtomArrangement> atom_arrangement)
    : arrangement(std::move(atom_arrangement)) {}

// Clears the view cache before refitting, because its keys and RunFits refer to the fits of the
// previous round. It then makes a view for every named fit and every listed fit right away;
// views_by_fit_ keeps one view per distinct fit pointer, even when a fit appears in both
// containers.
void RunArrangement::fit_all_matching_models() {
    fit_views_.clear();
    views_by_fit_.clear();
    arrangement->fit_all_matching_models();
    for (const auto& [full_name, fit] : arrangement->dict_model_objects) view_of(fit);
    for (const ModelFit* fit : arrangement->model_objects) view_of(fit);
}

// Sets the fit counters back to zero as well as clearing the fits, so the counts that
// count_objects sums for this arrangement start again from nothing.
void RunArrangement::discard_fits() {
    fit_views_.clear();
    views_by_fit_.clear();
    arrangement->clear_fits();
    arrangement->n_fit_attempts = 0;
    arrangement->n_discarded_fits = 0;
    arrangement->n_auxiliary_fits = 0;
    arrangement->n_skipped_fits = 0;
}

// Returns the cached view for a fit, or appends one. A deque is used because emplace_back never
// moves existing elements, so the pointers kept in views_by_fit_ and handed to callers stay valid
// as views are added; a vector would invalidate them when it grows.
const FitView* RunArrangement::view_of(const ModelFit* fit) const {
    const auto found = views_by_fit_.find(fit);
    if (found != views_by_fit_.end()) return found->second;
    const RunFit* view = &fit_views_.emplace_back(*fit, *arrangement);
    views_by_fit_.emplace(fit, view);
    return view;
}

// Keeps the arrangement's own order; the views are made on demand through view_of.
std::vector<const FitView*> RunArrangement::models_to_write_home_about() const {
    std::vector<const FitView*> views;
    for (const ModelFit* fit : arrangement->models_to_write_home_about) views.push_back(view_of(fit));
    return views;
}

ArrangementReportData RunArrangement::output_data() const {
    return get_arrangement_report_data(*arrangement);
}

// Takes the hull that the arrangement keeps for this fit and passes its surface area and volume
// into the report data.
FitReportData RunFit::output_data() const {
    const ConvexHull& hull = arrangement->model_hull(*fit);
    return get_fit_report_data(*fit, {.surface_area = hull.surface_area(), .volume = hull.volume()});
}

std::vector<const FitView*> RunArrangement::model_objects() const {
    std::vector<const FitView*> views;
    for (const ModelFit* fit : arrangement->model_objects) views.push_back(view_of(fit));
    return views;
}

// Drops the depth that fits_in_tree_order pairs with each fit, so only the order reaches the view.
std::vector<const FitView*> RunArrangement::fits_in_tree_order() const {
    std::vector<const FitView*> views;
    for (const auto& [fit, depth] : arrangement->fits_in_tree_order()) views.push_back(view_of(fit));
    return views;
}

// Copies the flags by value but keeps pointers to the settings' tables and name sets, and both
// lambdas capture the settings by reference. The context therefore reads through the settings, and
// later changes to those sets, such as the driver filtering model names, show through.
ArrangementContext make_arrangement_context(const RunSettings& settings) {
    ArrangementContext context;
    context.fit_central_atoms = settings.fit_central_atoms;
    context.fit_ligands = settings.fit_ligands;
    context.fit_voronoi = settings.fit_voronoi;
    context.has_custom_axis = settings.has_custom_axis;
    context.custom_axis_is_optimizable = settings.custom_axis_is_optimizable;
    context.delta_max = settings.delta_max;
    context.variable_tax = settings.variable_tax;
    context.skip_redundant_models = settings.skip_redundant_models;
    context.output_only_best_model = settings.output_only_best_model;
    context.assignment_refinement = settings.assignment_refinement;
    const ModelTables& tables = settings.tables();
    context.dict_model_names_by_cn = &settings.dict_model_names_by_cn;
    context.dict_model_bits_n_bobs = &tables.dict_model_bits_n_bobs;
    context.dict_symmetry_relations = &tables.dict_model_relations;
    context.set_all_model_names = &settings.set_all_model_names;
    context.set_auxiliary_model_names = &settings.set_auxiliary_model_names;
    // Returns nullptr for a name that has no precursor; the pointed-to precursor stays owned by
    // the settings' map.
    context.find_precursor = [&settings](const std::string& name) -> const ModelPrecursor* {
        const auto found = settings.dict_model_precursors.find(name);
        return found == settings.dict_model_precursors.end() ? nullptr : found->second.get();
    };
    // Gives an empty list while no relation tree is set; otherwise it gives the names of the
    // node's child nodes.
    context.generate_descendant_names = [&settings](const std::string& name) {
        std::vector<std::string> names;
        const GeneralSymmetree* tree = settings.dict_general_symmetree_nodes.get();
        if (tree == nullptr) return names;
        for (const TreeNode* node : tree->get_node(name).generate_child_nodes()) names.push_back(node->get_name());
        return names;
    };
    return context;
}

namespace {

// Models may leave a single central atom unassigned, so an arrangement one atom larger than
// the largest model still finds models.
int get_largest_arrangement_size(const ModelTables& tables) {
    // Example: if the largest model has 12 vertices, this returns 13, so add_arrangement keeps an
    // environment of 13 fitted atoms and skips one of 14. An empty table gives 1.
    int largest = 0;
    for (const auto& [name, info] : tables.dict_model_bits_n_bobs) largest = std::max(largest, info.n_vertices);
    return largest + 1;
}

// Counts only the atom kinds the run fits. For example, 1 central atom and 12 ligands count as 12
// when central atoms and Voronoi atoms are not fitted.
std::size_t count_fitted_atoms(const ArrangementContext& context, const ArrangementRecord& record) {
    return (context.fit_central_atoms ? record.central_atoms.size() : 0) +
           (context.fit_ligands ? record.ligand_atoms.size() : 0) +
           (context.fit_voronoi ? record.voronoi_atoms.size() : 0);
}

// The settings a structure is built with: the run's own, or, when the user set no central
// atoms and the file suggests some (the metals of a protein), a copy that takes them.
const RunSettings& get_structure_settings(const RunSettings& settings, const std::string& filename,
                                          const InputFileData& data, std::unique_ptr<const RunSettings>& owned) {
    // Keeps the run's settings when the file suggests nothing or the user set any central-atom
    // criterion. Otherwise the copy's or-criteria become the suggested atoms.
    if (data.suggested_central_atoms.empty() || !settings.central_atom_criteria.has_no_keys()) return settings;
    auto copy = std::make_unique<RunSettings>(settings);
    copy->central_atom_criteria.or_criteria = data.suggested_central_atoms;
    // When the suggested criteria select no atom of this file, the function throws StructureError
    // instead of returning, with the suggestions joined by commas, e.g. "Zn, Cu".
    if (get_filtered_atom_data(data.atom_data, copy->central_atom_criteria).empty()) {
        std::string suggested;
        for (const std::string& text : data.suggested_central_atoms) suggested += (suggested.empty() ? "" : ", ") + text;
        throw StructureError("The file " + filename + " holds no atom of " + suggested +
                             ", the central atoms taken when none are chosen. Set central-atom "
                             "criteria to analyse it (an element such as Zn or C).");
    }
    // The copy is stored in `owned` (the RunStructure's suggested_settings_) before its reference
    // is returned, so the settings the structure was built with live as long as the RunStructure.
    owned = std::move(copy);
    return *owned;
}

}  // namespace

// suggested_settings_ is declared before structure, so it is already constructed when
// get_structure_settings writes into it during the initialisation of structure. Reordering those
// members would assign to a unique_ptr that does not exist yet.
RunStructure::RunStructure(const RunSettings& settings, const std::string& filename, const InputFileData& data)
    : structure(get_structure_settings(settings, filename, data, suggested_settings_), filename,
                data.symmetry_matrices, data.cell_parameters, data.atom_data),
      context(make_arrangement_context(settings)),
      largest_arrangement_size_(get_largest_arrangement_size(settings.tables())) {
    // What the reader assumed or left out comes first among the structure's warnings.
    std::vector<Warning> reader_warnings;
    // The reader's warnings are collected first and then inserted ahead of any warnings the
    // Structure constructor already added, keeping the reader's own order.
    for (const std::string& text : data.warnings) reader_warnings.push_back({WarningKey::input_file, input_file_detail(filename, text)});
    structure.warnings.insert(structure.warnings.begin(), reader_warnings.begin(), reader_warnings.end());
}

void RunStructure::add_arrangement(ArrangementRecord record, std::vector<std::shared_ptr<const std::deque<Atom>>> owned,
                                   bool skip_oversized) {
    // An environment no model can match is not worth its hull and deviations: with absurd
    // radii it can hold thousands of atoms.
    const std::size_t n_atoms = count_fitted_atoms(context, record);
    // Example: with a largest size of 13, an environment of 14 fitted atoms is dropped with a
    // warning that names 12 as the largest model size. Molecules pass skip_oversized as false and
    // are always added.
    if (skip_oversized && n_atoms > static_cast<std::size_t>(largest_arrangement_size_)) {
        // Names the environment by its first central atom, e.g. "Zn1 and 2 more" for three central
        // atoms, or "none" when there are none.
        std::string central = record.central_atoms.empty() ? std::string("none") : record.central_atoms.front()->name;
        if (record.central_atoms.size() > 1) central += " and " + std::to_string(record.central_atoms.size() - 1) + " more";
        structure.warnings.push_back({WarningKey::oversized_arrangement,
                                      oversized_arrangement_detail(structure.filename, central, n_atoms,
                                                                   largest_arrangement_size_ - 1)});
        return;
    }
    arrangements.push_back(std::make_unique<RunArrangement>(
        std::make_unique<AtomArrangement>(context, structure.dict_structure, std::move(record), std::move(owned))));
}

void RunStructure::create_coordination_environments() {
    // Replaces the arrangements of any earlier call. A bad_alloc while building becomes a
    // StructureError that names the file.
    arrangements.clear();
    try {
        // The callback receives each raw environment as it is made and adds it, with oversized
        // environments skipped.
        morphalyst::create_coordination_environments(structure, tracing_state, [&](RawCoordinationEnvironment raw) {
            add_arrangement(std::move(raw.record), std::move(raw.owned_atoms), true);
        });
    } catch (const std::bad_alloc&) {
        throw_out_of_memory("build the atom arrangements of");
    }
}

// Works like create_coordination_environments, except that molecules are kept whatever their size.
void RunStructure::create_molecules() {
    arrangements.clear();
    try {
        generate_molecule_records(structure, [&](MoleculeRecord molecule) {
            add_arrangement(std::move(molecule.record), std::move(molecule.owned_atoms), false);
            return true;
        });
    } catch (const std::bad_alloc&) {
        throw_out_of_memory("build the molecules of");
    }
}

// Always throws, e.g. "Not enough memory to build the molecules of x.cif (5000 atoms).", and
// leaves the structure with no arrangements. The atom count is taken from structure.atoms, which
// is not cleared.
void RunStructure::throw_out_of_memory(const std::string& task) {
    const std::size_t n_atoms = structure.atoms.size();
    arrangements.clear();  // gives the memory back before the message is made
    throw StructureError("Not enough memory to " + task + " " + structure.filename + " (" + std::to_string(n_atoms) +
                         " atoms).");
}

// Returns raw pointers into arrangements; they stay valid until the next
// create_coordination_environments or create_molecules clears the list.
std::vector<ArrangementView*> RunStructure::arrangement_objects() const {
    std::vector<ArrangementView*> views;
    for (const auto& arrangement : arrangements) views.push_back(arrangement.get());
    return views;
}

}  // namespace morphalyst
