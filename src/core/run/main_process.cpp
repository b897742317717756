/*
 * Drives one run from a private copy of the settings. prepare() turns and-criteria into element
 * sets, builds the relation tree, narrows the model index to the selected models plus their
 * auxiliary parents, and builds each input file's structure and its arrangements. It then gathers
 * every matching model name and makes that model's precursor. run() prepares when needed, fits
 * each arrangement that is not ignored, recounts, lays out the display list and may write output.
 * The settings copy dict_process is the state these steps share: structures read it and the steps
 * write into it, so prepare()'s order of steps matters.
 */
#include "core/run/main_process.hpp"

#include <algorithm>
#include <map>
#include <new>
#include <stdexcept>

namespace morphalyst {
namespace {

// One set per "and" entry: a wildcard's members, otherwise the entry itself.
std::vector<std::set<std::string>> get_and_criteria_sets(const CriteriaRecord& criteria,
                                                         const RunComponents& components) {
    // An entry that names an element wildcard gives that wildcard's member set; any other entry
    // gives a one-element set, e.g. "O" gives {"O"}. The result has one set per and-entry, in
    // order.
    std::vector<std::set<std::string>> sets;
    for (const auto& entry : criteria.and_list()) {
        const auto* members = components.find_element_wildcard(entry);
        sets.push_back(members != nullptr ? *members : std::set<std::string>{entry});
    }
    return sets;
}

}  // namespace

// output_dir is input_dir with the folder name appended directly, e.g. "/data/" gives
// "/data/morphalyst_output/".
MainProcess::MainProcess(const RunSettings& settings, const RunComponents& components)
    : dict_process(settings), output_dir(settings.input_dir + "morphalyst_output/"), components_(components) {
    // The driver's own entries start empty, whatever the given record held.
    dict_process.set_all_model_names.clear();
    dict_process.set_auxiliary_model_names.clear();
    dict_process.dict_model_precursors.clear();
    dict_process.dict_general_symmetree_nodes.reset();
}

void MainProcess::prepare() {
    dict_process.central_and_criteria = get_and_criteria_sets(dict_process.central_atom_criteria, components_);
    dict_process.ligand_and_criteria = get_and_criteria_sets(dict_process.ligand_atom_criteria, components_);
    // The tree is built from the full vertex-count index before filter_model_names narrows that
    // index, so find_auxiliary_models can reach parents that the criteria themselves did not
    // select.
    construct_symmetrees();
    filter_model_names();
    create_structures();
    create_arrangement_objects();
    // Collects every model name that any arrangement matches. The constructor empties this set,
    // and prepare() only adds to it.
    for (const auto& structure : structures) {
        for (const ArrangementView* arrangement : structure->arrangement_objects()) {
            const auto& names = arrangement->matching_model_names();
            dict_process.set_all_model_names.insert(names.begin(), names.end());
        }
    }
    const ModelTables& tables = dict_process.tables();
    for (const std::string& name : dict_process.set_all_model_names) {
        check_interruption();
        // With shared models the precursor comes from them; otherwise one is made from this run's
        // tables.
        auto precursor = shared_models_ ? shared_models_->get_precursor(name)
                                        : std::make_shared<const ModelPrecursor>(get_model_record(tables, name));
        // The free and constrained parameter names form a union over all precursors, so a
        // parameter used by several models appears once.
        for (const auto& [type, parameters] : precursor->dict_parameters_by_type) {
            set_all_free_parameters.insert(parameters.begin(), parameters.end());
        }
        for (const auto& [parameter, formula] : precursor->dict_function_strings_by_constrained_parameter) {
            set_all_constrained_parameters.insert(parameter);
        }
        // Assignment replaces any precursor stored under the same name by an earlier prepare().
        dict_process.dict_model_precursors[name] = std::move(precursor);
    }
}

void MainProcess::construct_symmetrees() {
    // Shared models supply the tree as it is, so it must have been built from the same index and
    // relations as this run's.
    if (shared_models_) {
        dict_process.dict_general_symmetree_nodes = shared_models_->symmetree();
        return;
    }
    dict_process.dict_general_symmetree_nodes = std::make_shared<const GeneralSymmetree>(
        morphalyst::construct_symmetrees(dict_process.dict_model_names_by_cn, dict_process.tables().dict_model_relations));
}

void MainProcess::filter_model_names() {
    const CriteriaRecord& criteria = dict_process.model_criteria;
    // With no model criteria, the index stays as it is and no auxiliary models are added.
    if (criteria.has_no_keys()) return;
    const std::vector<std::string> combined = criteria.combined_and_or();
    const int f_min = dict_process.f_min;
    const int f_max = dict_process.f_max;
    const ModelTables& tables = dict_process.tables();

    // Keyword -> the names that carry it, over the models within the bounds.
    std::map<std::string, std::set<std::string>> names_by_keyword;
    std::set<std::string> names_within_bounds;
    // Only models whose count of variables lies within [f_min, f_max] enter the keyword map. For
    // example, with f_min 0 and f_max 2, no criterion can select a model with 3 variables, so it
    // leaves the index unless it is added as an auxiliary parent.
    for (const auto& [count, names] : dict_process.dict_model_names_by_cn) {
        for (const auto& name : names) {
            // The index may name models the library does not hold; no arrangement can match them either.
            const auto info = tables.dict_model_bits_n_bobs.find(name);
            if (info == tables.dict_model_bits_n_bobs.end()) continue;
            const int n_variables = info->second.n_variables;
            if (n_variables < f_min || n_variables > f_max) continue;
            names_within_bounds.insert(name);
            // Each name is a keyword for itself, alongside its point group, tags and synonyms.
            names_by_keyword[name].insert(name);
            names_by_keyword[info->second.point_group].insert(name);
            for (const auto& tag : info->second.tags) names_by_keyword[tag].insert(name);
            if (const auto synonyms = tables.dict_model_synonyms.find(name); synonyms != tables.dict_model_synonyms.end()) {
                for (const auto& synonym : synonyms->second) names_by_keyword[synonym].insert(name);
            }
        }
    }
    // A criterion selects every name of every keyword that contains it.
    const auto get_name_set = [&](const std::string& criterion) {
        std::set<std::string> selected;
        for (const auto& [keyword, names] : names_by_keyword) {
            if (keyword.find(criterion) != std::string::npos) selected.insert(names.begin(), names.end());
        }
        return selected;
    };

    // When combined_and_or() is empty, every model within the bounds is the starting selection;
    // otherwise the selection starts from the union of what those entries select. Not-entries then
    // remove names, and and-entries intersect, each by the same substring match.
    std::set<std::string> selection = combined.empty() ? names_within_bounds : std::set<std::string>{};
    for (const auto& criterion : combined) {
        const auto names = get_name_set(criterion);
        selection.insert(names.begin(), names.end());
    }
    for (const auto& criterion : criteria.not_list()) {
        for (const auto& name : get_name_set(criterion)) selection.erase(name);
    }
    for (const auto& criterion : criteria.and_list()) {
        const auto names = get_name_set(criterion);
        // Each and-criterion keeps only the names it also selects, so two and-criteria leave the
        // intersection of both their sets.
        std::erase_if(selection, [&](const std::string& name) { return !names.contains(name); });
    }

    // Parents seed the vertex assignments of their children: fit them too, unreported.
    if (!dict_process.dict_general_symmetree_nodes) construct_symmetrees();
    const std::vector<std::string> chosen(selection.begin(), selection.end());
    // Auxiliary names join the selection, so they stay in the index, and are also recorded apart
    // in set_auxiliary_model_names.
    for (auto& name : find_auxiliary_models(*dict_process.dict_general_symmetree_nodes, chosen)) {
        selection.insert(name);
        dict_process.set_auxiliary_model_names.insert(std::move(name));
    }

    // Rebuilds the index keeping each count's own order of names; a count left with no model is
    // not kept.
    NamesByCount filtered;
    for (const auto& [count, names] : dict_process.dict_model_names_by_cn) {
        std::vector<std::string> kept;
        std::copy_if(names.begin(), names.end(), std::back_inserter(kept),
                     [&](const std::string& name) { return selection.contains(name); });
        if (!kept.empty()) filtered.insert_or_assign(count, std::move(kept));
    }
    dict_process.dict_model_names_by_cn = std::move(filtered);
}

void MainProcess::create_structures() {
    structures.clear();
    // An input file without parsed data throws out_of_range, which leaves the structures built
    // before it in place.
    begin_stage(RunStage::structures, static_cast<int>(dict_process.input_filenames.size()));
    for (const auto& filename : dict_process.input_filenames) {
        const auto data = dict_process.dict_input_file_data.find(filename);
        if (data == dict_process.dict_input_file_data.end()) {
            throw std::out_of_range("no parsed data for the input file '" + filename + "'.");
        }
        check_interruption();
        structures.push_back(components_.create_structure(dict_process, filename, data->second));
        step_done();
    }
}

void MainProcess::create_arrangement_objects() {
    begin_stage(RunStage::arrangements, static_cast<int>(structures.size()));
    for (const auto& structure : structures) {
        if (dict_process.create_molecules) {
            structure->create_molecules();
        } else {
            structure->create_coordination_environments();
        }
        step_done();
    }
    // Counting here gives a prepared but unfitted run its structure and arrangement numbers before
    // any fit.
    count_objects();
}

void MainProcess::run() {
    // A driver that already has structures, for example after discard_results(), fits them as they
    // are. A run whose files produced no structure prepares again on every call.
    if (structures.empty()) prepare();
    std::vector<ArrangementView*> to_fit;
    std::vector<const StructureView*> owners;  // the structure of each arrangement, for messages
    for (const auto& structure : structures) {
        for (ArrangementView* arrangement : structure->arrangement_objects()) {
            // Arrangements whose key is in set_ignored_arrangements are neither fitted nor counted
            // as steps, but they stay with their structure.
            if (!dict_process.set_ignored_arrangements.contains(arrangement->key())) {
                to_fit.push_back(arrangement);
                owners.push_back(structure.get());
            }
        }
    }
    begin_stage(RunStage::fits, static_cast<int>(to_fit.size()));
    for (std::size_t i = 0; i < to_fit.size(); ++i) {
        check_interruption();
        // Running out of memory in one arrangement ends the run with a runtime_error naming that
        // file; the fits already made stay on their arrangements.
        try {
            to_fit[i]->fit_all_matching_models();
        } catch (const std::bad_alloc&) {
            throw std::runtime_error("Not enough memory to fit the models to the arrangements of " +
                                     owners[i]->filename() + ".");
        }
        step_done();
    }
    // Counting again after fitting picks up the fit counters and models that the fits produced.
    count_objects();
    create_object_list();
    if (dict_process.automatic_output) {
        begin_stage(RunStage::output, 0);
        write_output_files();
    }
}

void MainProcess::discard_results() {
    for (const auto& structure : structures) {
        for (ArrangementView* arrangement : structure->arrangement_objects()) arrangement->discard_fits();
    }
    // The driver's own warnings go along with the compiled registry, so the next compile_warnings
    // starts only from what the new run raises.
    warnings.clear();
    set_output_filenames.clear();
    all_objects.clear();
    dict_warnings = WarningsRegistry{};
    n_output = n_warnings = 0;
    count_objects();
}

void MainProcess::count_objects() {
    // Every counter is recomputed, so that counting twice does not count fits twice.
    n_structures = n_arrangements = n_models = 0;
    n_fit_attempts = n_auxiliary_fits = n_discarded_fits = n_skipped_fits = n_refined_fits = 0;
    // Models count once per fit object and unique models once per name: the same model fitted in
    // two arrangements gives n_models 2 and n_unique_models 1.
    std::set<std::string> unique_names;
    for (const auto& structure : structures) {
        ++n_structures;
        for (const ArrangementView* arrangement : structure->arrangement_objects()) {
            ++n_arrangements;
            n_fit_attempts += arrangement->n_fit_attempts();
            n_auxiliary_fits += arrangement->n_auxiliary_fits();
            n_discarded_fits += arrangement->n_discarded_fits();
            n_skipped_fits += arrangement->n_skipped_fits();
            n_refined_fits += arrangement->n_refined_fits();
            for (const FitView* fit : arrangement->model_objects()) {
                ++n_models;
                unique_names.insert(fit->name());
            }
        }
    }
    n_unique_models = static_cast<int>(unique_names.size());
}

// Lays out each structure, followed by its arrangements, each followed by its fits in tree order.
// Sorting the tree by delta here changes the arrangement's own fit tree, not a copy.
void MainProcess::create_object_list() {
    all_objects.clear();
    for (const auto& structure : structures) {
        all_objects.emplace_back(static_cast<const StructureView*>(structure.get()));
        for (ArrangementView* arrangement : structure->arrangement_objects()) {
            all_objects.emplace_back(static_cast<const ArrangementView*>(arrangement));
            arrangement->sort_fit_tree_by_delta();
            std::set<std::string> listed;
            for (const FitView* fit : arrangement->fits_in_tree_order()) {
                // zero_model is left out, and a full name met again in the tree is listed once, at
                // its first place after sorting.
                if (fit->full_name() == "zero_model" || !listed.insert(fit->full_name()).second) continue;
                all_objects.emplace_back(fit);
            }
        }
    }
}

// A fresh registry each time means compiling twice does not double the warnings. The driver's
// warnings go first, then each structure's own, its arrangements' and those of their model_objects
// fits.
void MainProcess::compile_warnings() {
    dict_warnings = WarningsRegistry{};
    for (const Warning& warning : warnings) dict_warnings.add(warning);
    for (const auto& structure : structures) {
        for (const Warning& warning : structure->warnings()) dict_warnings.add(warning);
        for (const ArrangementView* arrangement : structure->arrangement_objects()) {
            for (const Warning& warning : arrangement->warnings()) dict_warnings.add(warning);
            for (const FitView* fit : arrangement->model_objects()) {
                for (const Warning& warning : fit->warnings()) dict_warnings.add(warning);
            }
        }
    }
    n_warnings = static_cast<int>(dict_warnings.total());
}

// n_output is whatever count the components' writer returns.
void MainProcess::write_output_files() { n_output = components_.write_output_files(*this); }

// Built once, on the first call, as a function-local static and kept until the program ends; every
// call returns the same driver.
const MainProcess& ZERO_PROCESS() {
    static const MainProcess process(DICT_INPUT_DEFAULT());
    return process;
}

}  // namespace morphalyst
