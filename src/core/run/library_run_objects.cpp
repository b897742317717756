#include "core/run/library_run_objects.hpp"

#include <set>
#include <stdexcept>

#include "core/output/arrangement_report_data.hpp"
#include "core/output/fit_report_data.hpp"
#include "core/structures/coordination_environments.hpp"
#include "core/structures/molecule_arrangements.hpp"

namespace morphalyst {

RunArrangement::RunArrangement(std::unique_ptr<AtomArrangement> atom_arrangement)
    : arrangement(std::move(atom_arrangement)) {}

void RunArrangement::fit_all_matching_models() {
    fit_views_.clear();
    views_by_fit_.clear();
    arrangement->fit_all_matching_models();
    for (const auto& [full_name, fit] : arrangement->dict_model_objects) view_of(fit);
    for (const ModelFit* fit : arrangement->model_objects) view_of(fit);
}

void RunArrangement::discard_fits() {
    fit_views_.clear();
    views_by_fit_.clear();
    arrangement->clear_fits();
    arrangement->n_fit_attempts = 0;
    arrangement->n_discarded_fits = 0;
    arrangement->n_auxiliary_fits = 0;
    arrangement->n_skipped_fits = 0;
}

const FitView* RunArrangement::view_of(const ModelFit* fit) const {
    const auto found = views_by_fit_.find(fit);
    if (found != views_by_fit_.end()) return found->second;
    const RunFit* view = &fit_views_.emplace_back(*fit, *arrangement);
    views_by_fit_.emplace(fit, view);
    return view;
}

std::vector<const FitView*> RunArrangement::models_to_write_home_about() const {
    std::vector<const FitView*> views;
    for (const ModelFit* fit : arrangement->models_to_write_home_about) views.push_back(view_of(fit));
    return views;
}

ArrangementReportData RunArrangement::output_data() const {
    return get_arrangement_report_data(*arrangement);
}

FitReportData RunFit::output_data() const {
    const ConvexHull& hull = arrangement->model_hull(*fit);
    return get_fit_report_data(*fit, {.surface_area = hull.surface_area(), .volume = hull.volume()});
}

std::vector<const FitView*> RunArrangement::model_objects() const {
    std::vector<const FitView*> views;
    for (const ModelFit* fit : arrangement->model_objects) views.push_back(view_of(fit));
    return views;
}

std::vector<const FitView*> RunArrangement::fits_in_tree_order() const {
    std::vector<const FitView*> views;
    for (const auto& [fit, depth] : arrangement->fits_in_tree_order()) views.push_back(view_of(fit));
    return views;
}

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
    context.find_precursor = [&settings](const std::string& name) -> const ModelPrecursor* {
        const auto found = settings.dict_model_precursors.find(name);
        return found == settings.dict_model_precursors.end() ? nullptr : found->second.get();
    };
    context.generate_descendant_names = [&settings](const std::string& name) {
        std::vector<std::string> names;
        const GeneralSymmetree* tree = settings.dict_general_symmetree_nodes.get();
        if (tree == nullptr) return names;
        for (const TreeNode* node : tree->get_node(name).generate_child_nodes()) names.push_back(node->get_name());
        return names;
    };
    return context;
}

RunStructure::RunStructure(const RunSettings& settings, const std::string& filename, const InputFileData& data)
    : structure(settings, filename, data.symmetry_matrices, data.cell_parameters, data.atom_data),
      context(make_arrangement_context(settings)) {
    // What the reader assumed or left out comes first among the structure's warnings.
    std::vector<Warning> reader_warnings;
    for (const std::string& text : data.warnings) reader_warnings.push_back({WarningKey::input_file, input_file_detail(filename, text)});
    structure.warnings.insert(structure.warnings.begin(), reader_warnings.begin(), reader_warnings.end());
}

void RunStructure::create_coordination_environments() {
    arrangements.clear();
    morphalyst::create_coordination_environments(structure, tracing_state, [&](RawCoordinationEnvironment raw) {
        arrangements.push_back(std::make_unique<RunArrangement>(std::make_unique<AtomArrangement>(
            context, structure.dict_structure, std::move(raw.record), std::move(raw.owned_atoms))));
    });
}

void RunStructure::create_molecules() {
    arrangements.clear();
    generate_molecule_records(structure, [&](MoleculeRecord molecule) {
        arrangements.push_back(std::make_unique<RunArrangement>(std::make_unique<AtomArrangement>(
            context, structure.dict_structure, std::move(molecule.record), std::move(molecule.owned_atoms))));
        return true;
    });
}

std::vector<ArrangementView*> RunStructure::arrangement_objects() const {
    std::vector<ArrangementView*> views;
    for (const auto& arrangement : arrangements) views.push_back(arrangement.get());
    return views;
}

}  // namespace morphalyst
