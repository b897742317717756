/*
 * Parses the shape command's options, fits the points of each named .xyz file, and reports the
 * results as a text table or as one JSON document. All options are read before any file, and an
 * OptionError or a missing file list ends with status 2. Each file gets a ShapeRun, filled by
 * fit_shape, which refuses files that are not .xyz and periodic crystals and passes the parsed
 * atoms to fit_shape_points. A failure in one file is stored on that run and sets status 1 without
 * stopping the other files. The report then walks the runs in command-line order.
 */
#include "cli/command_shape.hpp"

#include <deque>
#include <exception>
#include <memory>
#include <optional>

#include "cli/analysis_options.hpp"
#include "cli/fit_listing.hpp"
#include "cli/json_writer.hpp"
#include "cli/shape_fitting.hpp"
#include "core/run/library_run_objects.hpp"
#include "core/structures/input_file_parser.hpp"

namespace morphalyst::cli {
namespace {

constexpr const char* SHAPE_USAGE = "Usage: morphalyst-cli shape [OPTIONS] FILE.xyz...\n";

void fit_shape(ShapeRun& run, const std::optional<std::string>& center) {
    const InputFileParser parser(run.filename, run.filename);
    // Only the file's ending is checked, so an XYZ file with another ending is refused.
    if (get_structure_file_ending(run.filename) != ".xyz") {
        throw InputFileError("The file " + run.filename + " is no .xyz file: shape compares sets of Cartesian points.");
    }
    // A periodic extended XYZ frame is read as a crystal, in fractional coordinates.
    if (!parser.symmetry_matrices.empty()) {
        throw InputFileError("The file " + run.filename + " is a periodic crystal (extended XYZ with a lattice): shape "
                             "compares sets of Cartesian points; analyse it with analyse.");
    }
    fit_shape_points(run, parser.atom_data, center);
}

}  // namespace

int run_shape_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The settings start from the dictionary defaults, and only the five analysis options below
    // change them. Every file is fitted with the same copy.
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
                // The label is the next argument, and i is moved past it so the label is not also
                // taken as a file name.
                if (i + 1 >= args.size()) throw OptionError("The option --center needs an atom label.");
                center = args[++i];
            } else if (arg == "--delta-max" || arg == "--tax" || arg == "--csm" || arg == "--only-best" ||
                       arg == "--no-refinement") {
                SettingsOptions(settings).apply(args, i);
            } else if (arg.starts_with("--")) {
                throw OptionError("Unknown option " + arg + ".");
            } else {
                // Every argument that does not start with "--" is treated as a file, including
                // single-dash words other than -h.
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

    // A deque keeps references to earlier runs valid while later runs are added with emplace_back.
    std::deque<ShapeRun> runs;
    int status = 0;
    for (const std::string& file : files) {
        ShapeRun& run = runs.emplace_back();
        run.filename = file;
        run.settings = settings;
        // Any std::exception from reading or fitting ends only this file. The loop goes on to the
        // next file.
        try {
            fit_shape(run, center);
        } catch (const std::exception& error) {
            run.error = error.what();
            // The arrangement is cleared so that a half-built result is never reported. The text
            // report dereferences the arrangement of every run that has no error.
            run.arrangement.reset();
            status = 1;
        }
    }

    // The JSON form has a "files" array with one entry per file. Each entry holds the error or
    // null, and an "arrangements" array with zero or one element. The exit status is the same as
    // for text output.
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
        // settings.fit_metric chooses whether the table shows delta or S.
        write_arrangement_table(out, *run.arrangement, settings.fit_metric);
    }
    return status;
}

}  // namespace morphalyst::cli
