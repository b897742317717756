/*
 * Turns a bare point set into a structure record, atoms and one arrangement, all held in the
 * ShapeRun, then fits models to that arrangement. The record points at atoms in run.atoms. Model
 * choice follows the settings: with criteria keys, a temporary MainProcess filters the model
 * names, and its per-count lists and auxiliary names are copied into the settings. Symmetrees are
 * then built from those lists, and each model the arrangement matches gets a precursor before
 * fitting. The fits end sorted by delta.
 */
#include "cli/shape_fitting.hpp"

#include "core/run/library_run_objects.hpp"
#include "core/run/main_process.hpp"
#include "core/structures/input_file_parser.hpp"

namespace morphalyst::cli {

void fit_shape_points(ShapeRun& run, const std::vector<RawAtomRecord>& points, const std::optional<std::string>& center) {
    const std::string ending = get_structure_file_ending(run.filename);
    run.structure.filename = run.filename;
    run.structure.file_ending = ending;
    // The abbreviated name is the filename minus as many trailing characters as the ending has.
    run.structure.abbreviated_filename = run.filename.substr(0, run.filename.size() - ending.size());
    ArrangementRecord record;
    for (const RawAtomRecord& raw : points) {
        Atom& atom = run.atoms.emplace_back();
        atom.index = static_cast<int>(run.atoms.size()) - 1;
        atom.name = raw.name;
        atom.element = raw.element;
        atom.vec_cart = raw.coordinates;
        // Fractional coordinates are given the Cartesian values, since no cell is involved.
        atom.vec_fract = raw.coordinates;
    }
    const Atom* central = nullptr;
    if (center) {
        for (const Atom& atom : run.atoms) {
            // The first atom with the label is central; any later atoms with the same label become
            // ligands.
            if (atom.name == *center) {
                central = &atom;
                break;
            }
        }
        if (central == nullptr) throw InputFileError("The file " + run.filename + " has no atom labelled " + *center + ".");
        record.central_atoms = {central};
        for (const Atom& atom : run.atoms) {
            if (&atom != central) record.ligand_atoms.push_back(&atom);
        }
    } else {
        // The whole point set is one molecule.
        for (const Atom& atom : run.atoms) record.central_atoms.push_back(&atom);
        // Without a centre, the settings are told to fit the central atoms themselves, which here
        // are all the points.
        run.settings.fit_central_atoms = true;
    }

    // With no criteria keys, the settings' existing model lists are used unchanged.
    if (!run.settings.model_criteria.has_no_keys()) {
        // The run driver's choice of models by keyword, with the parents that seed them.
        MainProcess chooser(run.settings);
        chooser.filter_model_names();
        run.settings.dict_model_names_by_cn = chooser.dict_process.dict_model_names_by_cn;
        run.settings.set_auxiliary_model_names = chooser.dict_process.set_auxiliary_model_names;
    }
    run.settings.dict_general_symmetree_nodes = std::make_shared<const GeneralSymmetree>(
        construct_symmetrees(run.settings.dict_model_names_by_cn, run.settings.tables().dict_model_relations));
    run.context = make_arrangement_context(run.settings);
    run.arrangement = std::make_unique<AtomArrangement>(run.context, run.structure, std::move(record));
    // Every matching model joins the set of all model names and gets a precursor from the tables
    // before fit_all_matching_models runs.
    for (const std::string& name : run.arrangement->matching_model_names) {
        run.settings.set_all_model_names.insert(name);
        run.settings.dict_model_precursors[name] =
            std::make_shared<const ModelPrecursor>(get_model_record(run.settings.tables(), name));
    }
    run.arrangement->fit_all_matching_models();
    run.arrangement->sort_fit_tree_by_delta();
}

}  // namespace morphalyst::cli
