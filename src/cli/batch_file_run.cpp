#include "cli/batch_file_run.hpp"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <exception>
#include <set>

#include "cli/batch_table_rows.hpp"
#include "cli/batch_worker_pool.hpp"
#include "cli/run_json.hpp"
#include "core/output/output_folder.hpp"
#include "core/output/output_writer.hpp"
#include "core/run/library_run_objects.hpp"
#include "core/run/main_process.hpp"
#include "core/structures/input_file_parser.hpp"

namespace morphalyst::cli {
namespace {

using Clock = std::chrono::steady_clock;

// The file's name inside the run: relative to the batch's common folder.
std::string get_run_filename(const RunSettings& settings, const std::string& path) {
    return path.starts_with(settings.input_dir) ? path.substr(settings.input_dir.size()) : path;
}

Json names_json(const std::set<std::string>& names) {
    Json list = Json::array();
    for (const std::string& name : names) list.push_back(name);
    return list;
}

Json tables_json(const RunSettings& settings, const MainProcess* process) {
    Json tables = Json::object();
    tables.add("metric", settings.fit_metric);
    tables.add("fit_voronoi", settings.fit_voronoi);
    tables.add("assignment_refinement", settings.assignment_refinement);
    if (process != nullptr && settings.connectivity == "automatic") {
        Json choices = Json::array();
        for (const std::string& line : get_automatic_choice_lines(*process)) choices.push_back(line);
        tables.add("automatic_connectivity", std::move(choices));
    }
    Json arrangements = Json::array();
    Json fits = Json::array();
    std::set<std::string> model_names;
    if (process != nullptr) {
        for (const ArrangementTableRow& row : get_table_arrangement_rows(*process)) {
            arrangements.push_back(arrangement_row_json(row));
        }
        for (const FitTableRow& row : get_table_fit_rows(*process)) fits.push_back(fit_row_json(row));
        for (const auto& structure : process->structures) {
            for (const ArrangementView* arrangement : structure->arrangement_objects()) {
                for (const FitView* fit : arrangement->model_objects()) model_names.insert(fit->name());
            }
        }
    }
    tables.add("free_parameters", names_json(process != nullptr ? process->set_all_free_parameters : std::set<std::string>{}));
    tables.add("constrained_parameters",
               names_json(process != nullptr ? process->set_all_constrained_parameters : std::set<std::string>{}));
    tables.add("model_names", names_json(model_names));
    tables.add("arrangements", std::move(arrangements));
    tables.add("fits", std::move(fits));
    return tables;
}

std::string make_line(const BatchSettings& batch, const std::string& path, const FileStamp& stamp,
                      const std::optional<std::string>& error, MainProcess* process, double seconds, bool timed_out,
                      const std::optional<std::string>& output_error) {
    std::vector<const AtomArrangement*> arrangements;
    if (process != nullptr) {
        for (const auto& structure : process->structures) {
            if (const auto* run = dynamic_cast<const RunStructure*>(structure.get())) {
                for (const auto& arrangement : run->arrangements) arrangements.push_back(arrangement->arrangement.get());
            }
        }
    }
    Json line = file_json(path, error, arrangements, &batch.settings);
    line.add("seconds", std::round(seconds * 1e6) / 1e6);
    line.add("size", stamp.size);
    line.add("mtime_ns", stamp.mtime_ns);
    line.add("timed_out", timed_out);
    line.add("output_error", output_error ? Json(*output_error) : Json());
    line.add("counts", counts_json(process));
    line.add("warnings", warnings_json(process));
    line.add("tables", tables_json(batch.settings, process));
    return line.line() + "\n";
}

// Output files as analyse writes them, except the tables and the run report, which the
// batch writes once over all files. Without output the arrangements are still rounded out,
// so that the model volumes in the tables are those of a run that writes its output.
std::optional<std::string> finish_output(const BatchSettings& batch, MainProcess& process) {
    if (!batch.output_dir) {
        for (const auto& structure : process.structures) {
            if (const auto* run = dynamic_cast<const RunStructure*>(structure.get())) {
                for (const auto& arrangement : run->arrangements) {
                    if (arrangement->arrangement->fitted_atoms.size() >= 2) arrangement->round_out_arrangement();
                }
            }
        }
        return std::nullopt;
    }
    process.output_dir = *batch.output_dir;
    try {
        process.write_output_files();
    } catch (const OutputFolderError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

}  // namespace

std::optional<FileStamp> read_file_stamp(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileStamp{.size = static_cast<std::int64_t>(status.st_size),
                     .mtime_ns = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                                 static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

BatchFileResult analyse_batch_file(const BatchSettings& batch, const std::string& path, const FileStamp& stamp,
                                   const std::function<void()>& interruption_check) {
    const auto start = Clock::now();
    const auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    std::string error;
    try {
        const std::string name = get_run_filename(batch.settings, path);
        RunSettings settings = batch.settings;
        // Every structure of the file (each CIF data block with atoms) is part of its run.
        const InputFileParser parser(name, path);
        settings.input_filenames.clear();
        for (const StructureFileEntry& structure : parser.structures) {
            settings.input_filenames.push_back(structure.name);
            settings.dict_input_file_data.insert_or_assign(structure.name, structure.data);
        }
        MainProcess process(settings);
        process.use_shared_models(batch.models);
        process.set_interruption_check(interruption_check);
        process.run();
        const std::optional<std::string> output_error = finish_output(batch, process);
        process.compile_warnings();
        bool failed = output_error.has_value();
        for (const Warning& warning : process.warnings) failed = failed || warning.key == WarningKey::writing_permission_denied;
        return {make_line(batch, path, stamp, std::nullopt, &process, seconds(), false, output_error), failed,
                output_error.value_or(failed ? "an output file could not be written" : "")};
    } catch (const TaskInterrupted&) {
        throw;
    } catch (const std::bad_alloc&) {
        error = "Not enough memory to analyse " + path + ".";
    } catch (const std::exception& exception) {
        error = exception.what();
    } catch (...) {
        error = "The analysis failed with an unexpected error.";
    }
    return {make_line(batch, path, stamp, error, nullptr, seconds(), false, std::nullopt), true, error};
}

BatchFileResult timed_out_file(const BatchSettings& batch, const std::string& path, const FileStamp& stamp,
                               double seconds) {
    std::string error = "Stopped after the time limit of " + Json(seconds).line() + " s per file (--file-timeout).";
    return {make_line(batch, path, stamp, error, nullptr, seconds, true, std::nullopt), true, error};
}

}  // namespace morphalyst::cli
