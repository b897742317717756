#include "cli/command_analyse.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <set>

#include "cli/analysis_options.hpp"
#include "cli/fit_listing.hpp"
#include "cli/json_writer.hpp"
#include "core/run/library_run_objects.hpp"
#include "core/run/main_process.hpp"
#include "core/structures/input_file_parser.hpp"

namespace morphalyst::cli {
namespace {

constexpr const char* ANALYSE_USAGE = "Usage: morphalyst-cli analyse [OPTIONS] FILE...\n";

// One file's run: its own driver, so that a file that cannot be built costs only itself.
struct FileRun {
    std::string filename;
    std::optional<std::string> error;
    std::unique_ptr<MainProcess> process;

    std::vector<const AtomArrangement*> arrangements() const {
        std::vector<const AtomArrangement*> list;
        if (!process) return list;
        for (const auto& structure : process->structures) {
            if (const auto* run = dynamic_cast<const RunStructure*>(structure.get())) {
                for (const auto& arrangement : run->arrangements) list.push_back(arrangement->arrangement.get());
            }
        }
        return list;
    }
};

FileRun analyse_file(const std::string& path, const RunSettings& settings) {
    FileRun run;
    run.filename = path;
    try {
        const InputFileParser parser(path, path);
        RunSettings file_settings = settings;
        file_settings.input_filenames = {path};
        file_settings.dict_input_file_data = {{path, parser.get_file_data()}};
        run.process = std::make_unique<MainProcess>(file_settings);
        run.process->run();
        run.process->compile_warnings();
    } catch (const std::exception& error) {
        run.error = error.what();
        run.process.reset();
    }
    return run;
}

Json counts_json(const std::vector<FileRun>& runs) {
    int n_structures = 0, n_arrangements = 0, n_models = 0, n_fit_attempts = 0, n_auxiliary_fits = 0,
        n_discarded_fits = 0, n_skipped_fits = 0, n_warnings = 0;
    std::set<std::string> unique_models;
    for (const FileRun& run : runs) {
        if (!run.process) continue;
        const MainProcess& p = *run.process;
        n_structures += p.n_structures;
        n_arrangements += p.n_arrangements;
        n_models += p.n_models;
        n_fit_attempts += p.n_fit_attempts;
        n_auxiliary_fits += p.n_auxiliary_fits;
        n_discarded_fits += p.n_discarded_fits;
        n_skipped_fits += p.n_skipped_fits;
        n_warnings += p.n_warnings;
        for (const AtomArrangement* arrangement : run.arrangements()) {
            for (const ModelFit* fit : arrangement->model_objects) unique_models.insert(fit->name());
        }
    }
    Json counts = Json::object();
    counts.add("n_structures", n_structures);
    counts.add("n_arrangements", n_arrangements);
    counts.add("n_models", n_models);
    counts.add("n_unique_models", static_cast<int>(unique_models.size()));
    counts.add("n_fit_attempts", n_fit_attempts);
    counts.add("n_auxiliary_fits", n_auxiliary_fits);
    counts.add("n_discarded_fits", n_discarded_fits);
    counts.add("n_skipped_fits", n_skipped_fits);
    counts.add("n_warnings", n_warnings);
    return counts;
}

Json warnings_json(const std::vector<FileRun>& runs) {
    Json warnings = Json::object();
    for (const WarningRegistryEntry& entry : WARNING_REGISTRY) {
        Json details = Json::array();
        for (const FileRun& run : runs) {
            if (!run.process) continue;
            for (const std::string& detail : run.process->dict_warnings.details(entry.key)) details.push_back(detail);
        }
        warnings.add(std::string(entry.name), std::move(details));
    }
    return warnings;
}

}  // namespace

int run_analyse_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    RunSettings settings = DICT_INPUT_DEFAULT();
    bool as_json = false;
    std::vector<std::string> files;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--help" || args[i] == "-h") {
                out << ANALYSE_USAGE << "\nOptions:\n" << SETTINGS_OPTIONS_HELP
                    << "  --json                  write one JSON document\n";
                return 0;
            }
            if (args[i] == "--json") {
                as_json = true;
            } else if (!apply_settings_option(args, i, settings)) {
                if (args[i].starts_with("--")) throw OptionError("Unknown option " + args[i] + ".");
                files.push_back(args[i]);
            }
        }
    } catch (const OptionError& error) {
        err << "morphalyst-cli analyse: " << error.what() << "\n";
        return 2;
    }
    if (files.empty()) {
        err << ANALYSE_USAGE;
        return 2;
    }

    std::vector<FileRun> runs;
    int status = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        err << "[" << i + 1 << "/" << files.size() << "] " << files[i] << "\n";
        runs.push_back(analyse_file(files[i], settings));
        if (runs.back().error) status = 1;
    }

    if (as_json) {
        Json document = Json::object();
        Json file_list = Json::array();
        for (const FileRun& run : runs) {
            Json file = Json::object();
            file.add("filename", run.filename);
            file.add("error", run.error ? Json(*run.error) : Json());
            Json arrangements = Json::array();
            for (const AtomArrangement* arrangement : run.arrangements()) arrangements.push_back(arrangement_json(*arrangement));
            file.add("arrangements", std::move(arrangements));
            file_list.push_back(std::move(file));
        }
        document.add("files", std::move(file_list));
        document.add("counts", counts_json(runs));
        document.add("warnings", warnings_json(runs));
        out << document.text() << "\n";
        return status;
    }
    for (const FileRun& run : runs) {
        out << "File: " << run.filename << "\n";
        if (run.error) {
            out << "  error: " << *run.error << "\n";
            continue;
        }
        const auto arrangements = run.arrangements();
        if (arrangements.empty()) out << "  no atom arrangements\n";
        for (const AtomArrangement* arrangement : arrangements) write_arrangement_table(out, *arrangement, settings.fit_metric);
    }
    return status;
}

}  // namespace morphalyst::cli
