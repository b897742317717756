#include "cli/command_shape.hpp"

#include <deque>
#include <exception>
#include <memory>
#include <optional>

#include "cli/analysis_options.hpp"
#include "cli/fit_listing.hpp"
#include "cli/json_writer.hpp"
#include "core/run/library_run_objects.hpp"
#include "core/structures/input_file_parser.hpp"

namespace morphalyst::cli {
namespace {

constexpr const char* SHAPE_USAGE = "Usage: morphalyst-cli shape [OPTIONS] FILE.xyz...\n";

// One file's point set with everything its fits point at.
struct ShapeRun {
    std::string filename;
    std::optional<std::string> error;
    RunSettings settings;
    StructureRecord structure;
    std::deque<Atom> atoms;
    ArrangementContext context;
    std::unique_ptr<AtomArrangement> arrangement;
};

void fit_shape(ShapeRun& run, const std::optional<std::string>& center) {
    const InputFileParser parser(run.filename, run.filename);
    if (get_structure_file_ending(run.filename) != ".xyz") {
        throw InputFileError("The file " + run.filename + " is no .xyz file: shape compares sets of Cartesian points.");
    }
    // A periodic extended XYZ frame is read as a crystal, in fractional coordinates.
    if (!parser.symmetry_matrices.empty()) {
        throw InputFileError("The file " + run.filename + " is a periodic crystal (extended XYZ with a lattice): shape "
                             "compares sets of Cartesian points; analyse it with analyse.");
    }
    run.structure.filename = run.filename;
    run.structure.file_ending = ".xyz";
    run.structure.abbreviated_filename = run.filename.substr(0, run.filename.size() - 4);
    ArrangementRecord record;
    for (const RawAtomRecord& raw : parser.atom_data) {
        Atom& atom = run.atoms.emplace_back();
        atom.index = static_cast<int>(run.atoms.size()) - 1;
        atom.name = raw.name;
        atom.element = raw.element;
        atom.vec_cart = raw.coordinates;
        atom.vec_fract = raw.coordinates;
    }
    const Atom* central = nullptr;
    if (center) {
        for (const Atom& atom : run.atoms) {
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
        run.settings.fit_central_atoms = true;
    }

    run.settings.dict_general_symmetree_nodes = std::make_shared<const GeneralSymmetree>(
        construct_symmetrees(run.settings.dict_model_names_by_cn, run.settings.tables().dict_model_relations));
    run.context = make_arrangement_context(run.settings);
    run.arrangement = std::make_unique<AtomArrangement>(run.context, run.structure, std::move(record));
    for (const std::string& name : run.arrangement->matching_model_names) {
        run.settings.set_all_model_names.insert(name);
        run.settings.dict_model_precursors[name] =
            std::make_shared<const ModelPrecursor>(get_model_record(run.settings.tables(), name));
    }
    run.arrangement->fit_all_matching_models();
    run.arrangement->sort_fit_tree_by_delta();
}

}  // namespace

int run_shape_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    RunSettings settings = DICT_INPUT_DEFAULT();
    bool as_json = false;
    std::optional<std::string> center;
    std::vector<std::string> files;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            if (arg == "--help" || arg == "-h") {
                out << SHAPE_USAGE << "\nOptions:\n"
                    << "  --center LABEL          that atom is the central atom, the others its ligands\n"
                    << "  --delta-max X, --tax X, --csm, --only-best, --no-refinement\n"
                    << "                          as for analyse\n"
                    << "  --json                  write one JSON document\n";
                return 0;
            }
            if (arg == "--json") {
                as_json = true;
            } else if (arg == "--center") {
                if (i + 1 >= args.size()) throw OptionError("The option --center needs an atom label.");
                center = args[++i];
            } else if (arg == "--delta-max" || arg == "--tax" || arg == "--csm" || arg == "--only-best" ||
                       arg == "--no-refinement") {
                SettingsOptions(settings).apply(args, i);
            } else if (arg.starts_with("--")) {
                throw OptionError("Unknown option " + arg + ".");
            } else {
                files.push_back(arg);
            }
        }
    } catch (const OptionError& error) {
        err << "morphalyst-cli shape: " << error.what() << "\n";
        return 2;
    }
    if (files.empty()) {
        err << SHAPE_USAGE;
        return 2;
    }

    std::deque<ShapeRun> runs;
    int status = 0;
    for (const std::string& file : files) {
        ShapeRun& run = runs.emplace_back();
        run.filename = file;
        run.settings = settings;
        try {
            fit_shape(run, center);
        } catch (const std::exception& error) {
            run.error = error.what();
            run.arrangement.reset();
            status = 1;
        }
    }

    if (as_json) {
        Json document = Json::object();
        Json file_list = Json::array();
        for (const ShapeRun& run : runs) {
            Json file = Json::object();
            file.add("filename", run.filename);
            file.add("error", run.error ? Json(*run.error) : Json());
            Json arrangements = Json::array();
            if (run.arrangement) arrangements.push_back(arrangement_json(*run.arrangement));
            file.add("arrangements", std::move(arrangements));
            file_list.push_back(std::move(file));
        }
        document.add("files", std::move(file_list));
        out << document.text() << "\n";
        return status;
    }
    for (const ShapeRun& run : runs) {
        out << "File: " << run.filename << "\n";
        if (run.error) {
            out << "  error: " << *run.error << "\n";
            continue;
        }
        write_arrangement_table(out, *run.arrangement, settings.fit_metric);
    }
    return status;
}

}  // namespace morphalyst::cli
