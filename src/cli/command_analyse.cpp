/*
 * Implements the analyse command. It parses options into run settings and read options, reads each
 * given file into one or more structure entries, and runs all entries through one MainProcess. It
 * then writes the output files and prints either one JSON document or a table per arrangement.
 * Each input yields FileRun entries that hold either an error or a pointer into the process's
 * structures, and ParsedFile.index ties a parsed entry back to its FileRun, so failures found
 * later land on the right file. When the joint run throws, each entry is tried alone, and only
 * those that succeed alone are run together again.
 */
#include "cli/command_analyse.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "cli/analysis_options.hpp"
#include "cli/fit_listing.hpp"
#include "cli/json_writer.hpp"
#include "cli/read_options.hpp"
#include "cli/run_json.hpp"
#include "core/output/output_folder.hpp"
#include "core/run/library_run_objects.hpp"
#include "core/run/main_process.hpp"
#include "core/settings/settings_keys.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/structure_file_formats.hpp"

namespace morphalyst::cli {
namespace {

constexpr const char* ANALYSE_USAGE = "Usage: morphalyst-cli analyse [OPTIONS] FILE...\n";
constexpr const char* ANALYSE_OPTIONS_HELP =
    "  --json                  write one JSON document\n"
    "  --output-dir DIR        write the output files into DIR (default: morphalyst_output/\n"
    "                          in the folder of the first file)\n"
    "  --no-output             write no output files\n";

// One input file: its error, or the structure the run built from it.
struct FileRun {
    std::string filename;  // as given on the command line
    std::optional<std::string> error;
    // Points into AnalysisRun::process, so it is valid only while that process lives; it stays
    // null for a file that failed.
    const RunStructure* structure = nullptr;

    // Empty for a file without a structure; the pointers are borrowed from the structure, not
    // owned.
    std::vector<const AtomArrangement*> arrangements() const {
        std::vector<const AtomArrangement*> list;
        if (structure == nullptr) return list;
        for (const auto& arrangement : structure->arrangements) list.push_back(arrangement->arrangement.get());
        return list;
    }
};

struct ParsedFile {
    std::size_t index;     // into the file runs
    std::string filename;  // relative to the input folder
    InputFileData data;
};

// All files in one driver, as the window runs them: one set of tables and one run report.
struct AnalysisRun {
    std::vector<FileRun> files;
    std::unique_ptr<MainProcess> process;
};

// The folder of the first file (ending in "/", empty for the working directory) is the
// input folder, as in the window; names inside it are given relative to it.
std::string get_input_dir(const std::string& path) {
    // Example: "data/x.cif" gives "data/", while "x.cif" has no slash and gives an empty string.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::unique_ptr<MainProcess> make_process(const RunSettings& settings, const std::vector<ParsedFile>& inputs,
                                          bool run) {
    // Only the file names and file data are replaced by those of the given inputs, so the same
    // settings serve both the joint run and each single-file trial.
    RunSettings run_settings = settings;
    run_settings.input_filenames.clear();
    run_settings.dict_input_file_data.clear();
    for (const ParsedFile& input : inputs) {
        run_settings.input_filenames.push_back(input.filename);
        run_settings.dict_input_file_data.insert_or_assign(input.filename, input.data);
    }
    auto process = std::make_unique<MainProcess>(run_settings);
    // When run is set, the process runs and its warnings are compiled; otherwise the process is
    // only prepared.
    if (run) {
        process->run();
        process->compile_warnings();
    } else {
        process->prepare();
    }
    return process;
}

// "FILE: space group R-3c (167) found; one site per orbit: O1 x18, Al1 x12".
void write_orbit_note(const std::string& filename, const InputFileData& data, std::ostream& err) {
    // Only structures where a space group was found get a note; the loop stops at the shorter of
    // the atom list and the multiplicity list.
    if (data.space_group_found.empty()) return;
    err << filename << ": space group " << data.space_group_found << " found; one site per orbit:";
    for (std::size_t k = 0; k < data.atom_data.size() && k < data.site_multiplicities.size(); ++k) {
        err << (k == 0 ? " " : ", ") << data.atom_data[k].name << " x" << data.site_multiplicities[k];
    }
    err << "\n";
}

AnalysisRun analyse_files(const std::vector<std::string>& paths, RunSettings settings,
                          const StructureReadOptions& read_options, std::ostream& err) {
    AnalysisRun analysis;
    // Taken from the first path only; files outside that folder keep their full path as name.
    settings.input_dir = get_input_dir(paths.front());
    std::vector<ParsedFile> inputs;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        err << "[" << i + 1 << "/" << paths.size() << "] " << path << "\n";
        try {
            // With input folder "data/", the path "data/a.cif" is named "a.cif". With an empty
            // input folder, starts_with is true and substr(0) keeps the whole path.
            const std::string name =
                path.starts_with(settings.input_dir) ? path.substr(settings.input_dir.size()) : path;
            // A file with several structures (CIF data blocks) gives one run entry per structure.
            StructureReadOptions file_options = read_options;
            // The block limit comes from the settings and replaces whatever max_blocks the read
            // options held.
            file_options.max_blocks = static_cast<int>(get_setting(settings, "max_blocks_per_file").as_int());
            const std::vector<StructureFileEntry> structures = read_structure_file(name, path, file_options);
            for (const StructureFileEntry& structure : structures) {
                FileRun& run = analysis.files.emplace_back();
                // With several blocks, each entry is named path:block so the entries can be told
                // apart; a single block keeps the plain path.
                run.filename = structures.size() > 1 ? path + ":" + structure.block : path;
                for (const std::string& warning : structure.data.warnings) {
                    err << "morphalyst-cli: warning: " << run.filename << ": " << warning << "\n";
                }
                write_orbit_note(run.filename, structure.data, err);
                // The index is that of the FileRun just added, so a later error or structure
                // pointer lands on this entry.
                inputs.push_back({analysis.files.size() - 1, structure.name, structure.data});
            }
        } catch (const std::bad_alloc&) {
            FileRun& run = analysis.files.emplace_back();
            run.filename = path;
            run.error = "Not enough memory to read " + path + ".";
        } catch (const std::exception& error) {
            FileRun& run = analysis.files.emplace_back();
            run.filename = path;
            run.error = error.what();
        }
    }
    // Nothing was read: no process is made, and every FileRun already carries its error.
    if (inputs.empty()) return analysis;
    try {
        analysis.process = make_process(settings, inputs, true);
    } catch (const std::exception&) {
        // Find the files that fail on their own (a structure that cannot be built, memory
        // that runs out), and run the others.
        std::vector<ParsedFile> buildable;
        // Each input is run alone in a process that is thrown away, only to learn whether that
        // input fails by itself.
        for (ParsedFile& input : inputs) {
            try {
                make_process(settings, {input}, true);
                // Moving the input out is harmless, because inputs is replaced by buildable right
                // after the loop.
                buildable.push_back(std::move(input));
            } catch (const std::bad_alloc&) {
                analysis.files[input.index].error = "Not enough memory to analyse " + input.filename + ".";
            } catch (const std::exception& error) {
                analysis.files[input.index].error = error.what();
            }
        }
        inputs = std::move(buildable);
        try {
            if (!inputs.empty()) analysis.process = make_process(settings, inputs, true);
        } catch (const std::exception& error) {
            // If the remaining inputs still fail together, each of them takes the same error, and
            // clearing inputs leaves every one without a structure.
            for (const ParsedFile& input : inputs) analysis.files[input.index].error = error.what();
            inputs.clear();
        }
    }
    if (analysis.process) {
        // The structures are matched to inputs by position k. A structure that is not a
        // RunStructure gives a null pointer through dynamic_cast, and that file then lists no
        // arrangements.
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            analysis.files[inputs[k].index].structure =
                dynamic_cast<const RunStructure*>(analysis.process->structures.at(k).get());
        }
    }
    return analysis;
}

// Writes the output files of the run into its output folder; returns false when the folder
// could not be made or a file could not be written, after saying so on err.
bool write_output(MainProcess& process, std::ostream& err) {
    // The process keeps warnings from earlier steps, so only the permission warnings added by this
    // write are counted, as the difference from the count before it.
    const auto count_failures = [&process] {
        return std::count_if(process.warnings.begin(), process.warnings.end(),
                             [](const Warning& warning) { return warning.key == WarningKey::writing_permission_denied; });
    };
    const auto failures_before = count_failures();
    try {
        process.write_output_files();
    } catch (const OutputFolderError& error) {
        // A folder that cannot be made stops all writing before any file is counted.
        err << "morphalyst-cli analyse: " << error.what() << " No output files were written.\n";
        return false;
    }
    process.compile_warnings();
    const auto failures = count_failures() - failures_before;
    // Example: n_output of 5 with 2 new permission warnings reports 3 written, and the status
    // becomes 1.
    const long written = process.n_output - failures;
    err << written << " output file" << (written == 1 ? "" : "s") << " written to '" << process.output_dir << "'.\n";
    if (failures == 0) return true;
    err << "morphalyst-cli analyse: " << failures << " output file" << (failures == 1 ? "" : "s")
        << " could not be written:\n";
    // Each file that failed, with the reason the system gave.
    for (const Warning& warning : process.warnings) {
        if (warning.key == WarningKey::writing_permission_denied) err << warning.detail << "\n";
    }
    return false;
}

}  // namespace

int run_analyse_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    RunSettings settings = user_settings_default();
    bool as_json = false;
    bool writes_output = true;
    std::optional<std::string> output_dir;
    std::vector<std::string> files;
    SettingsOptions settings_options(settings);
    StructureReadOptions read_options;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--help" || args[i] == "-h") {
                out << ANALYSE_USAGE << "\nOptions:\n" << SETTINGS_OPTIONS_HELP << READ_OPTIONS_HELP << ANALYSE_OPTIONS_HELP;
                return 0;
            }
            if (args[i] == "--json") {
                as_json = true;
            } else if (args[i] == "--no-output") {
                writes_output = false;
            } else if (args[i] == "--output-dir") {
                // An empty folder name is refused just as a missing one is.
                if (i + 1 >= args.size() || args[i + 1].empty())
                    throw OptionError("The option --output-dir needs a folder.");
                output_dir = args[++i];
            } else if (!apply_read_option(args, i, read_options) && !settings_options.apply(args, i)) {
                if (args[i].starts_with("--")) throw OptionError("Unknown option " + args[i] + ".");
                files.push_back(args[i]);
            }
        }
        // Checked after all options are seen, so settings that conflict only together are refused.
        settings_options.check_combination();
    } catch (const OptionError& error) {
        // Warnings gathered before the error are still shown, ahead of the error itself.
        for (const std::string& warning : settings_options.warnings()) err << "morphalyst-cli analyse: warning: " << warning << "\n";
        err << "morphalyst-cli analyse: " << error.what() << "\n";
        return 2;
    }
    for (const std::string& warning : settings_options.warnings()) err << "morphalyst-cli analyse: warning: " << warning << "\n";
    if (files.empty()) {
        err << ANALYSE_USAGE;
        return 2;
    }

    // Output is written once below, whatever a settings file says about writing it at the end of a run.
    settings.automatic_output = false;
    // automatic_output is turned off above, so the files are written only by write_output below.
    AnalysisRun analysis = analyse_files(files, settings, read_options, err);
    int status = 0;
    for (const FileRun& run : analysis.files) {
        // Any file with an error makes the exit status 1, even when other files succeeded.
        if (run.error) status = 1;
    }
    if (writes_output && analysis.process) {
        // A missing trailing slash is added, so "out" becomes "out/".
        if (output_dir) analysis.process->output_dir = output_dir->ends_with('/') ? *output_dir : *output_dir + "/";
        if (!write_output(*analysis.process, err)) status = 1;
    }

    // The JSON lists every file, failed ones included, then counts and warnings; those two get a
    // null pointer when no process was made.
    if (as_json) {
        Json document = Json::object();
        Json file_list = Json::array();
        for (const FileRun& run : analysis.files) file_list.push_back(file_json(run.filename, run.error, run.arrangements(), &settings));
        document.add("files", std::move(file_list));
        document.add("counts", counts_json(analysis.process.get()));
        document.add("warnings", warnings_json(analysis.process.get()));
        out << document.text() << "\n";
        return status;
    }
    for (const FileRun& run : analysis.files) {
        out << "File: " << run.filename << "\n";
        if (run.error) {
            out << "  error: " << *run.error << "\n";
            continue;
        }
        const auto arrangements = run.arrangements();
        // A file read without error but holding no arrangements says so, rather than printing
        // nothing.
        if (arrangements.empty()) out << "  no atom arrangements\n";
        for (const AtomArrangement* arrangement : arrangements) write_arrangement_table(out, *arrangement, settings.fit_metric);
    }
    return status;
}

}  // namespace morphalyst::cli
