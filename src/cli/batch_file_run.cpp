/*
 * Analyses one file of a batch and renders its result as one JSON line. analyse_batch_file stamps
 * the file and reads all its structures. It runs a MainProcess on them with the batch's shared
 * models and interruption check, then writes or rounds out output through finish_output. The
 * process goes to make_line, which joins the file, counts, warnings and tables_json into the line.
 * Failures other than TaskInterrupted become a line with an error and no process, and
 * timed_out_file builds the same kind of line for a file stopped by the time limit.
 */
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
#include "core/settings/settings_keys.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/structure_file_formats.hpp"

namespace morphalyst::cli {
namespace {

using Clock = std::chrono::steady_clock;

// The file's name inside the run: relative to the batch's common folder.
std::string get_run_filename(const RunSettings& settings, const std::string& path) {
    // A plain string prefix test: a path outside input_dir keeps its full spelling.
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
    // automatic_connectivity is added only with a process and automatic connectivity. The other
    // keys are always present, as empty lists when process is null.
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
        // Collected in a std::set, so each fitted model name appears once and in sorted order.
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
            // Only structures that are RunStructure contribute arrangements to the line; other
            // kinds are skipped.
            if (const auto* run = dynamic_cast<const RunStructure*>(structure.get())) {
                for (const auto& arrangement : run->arrangements) arrangements.push_back(arrangement->arrangement.get());
            }
        }
    }
    Json line = file_json(path, error, arrangements, &batch.settings);
    // Rounded to microseconds: 1.23456789 s becomes 1.234568.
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
                    // Only arrangements with at least two fitted atoms are rounded out.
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

// "2 of 9 output files could not be written: name output file: ... | reason: ...", citing the
// first failure only, so that a line stays short however many files failed.
std::string get_unwritten_message(const std::vector<const Warning*>& unwritten, int n_output) {
    // Needs at least one warning; the caller calls this only when unwritten is non-empty. Leading
    // spaces of the detail are removed.
    std::string first = unwritten.front()->detail;
    first.erase(0, first.find_first_not_of(' '));
    std::string message = std::to_string(unwritten.size()) + " of " + std::to_string(n_output) + " output file" +
                          (n_output == 1 ? "" : "s") + " could not be written: " + first;
    // With 3 failures of 9, "(and 2 more)" follows the first failure.
    if (unwritten.size() > 1) message += " (and " + std::to_string(unwritten.size() - 1) + " more)";
    return message;
}

}  // namespace

std::optional<FileStamp> read_file_stamp(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    // Combines seconds and nanoseconds of st_mtim into one count: 5 s and 7 ns give 5000000007.
    return FileStamp{.size = static_cast<std::int64_t>(status.st_size),
                     .mtime_ns = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                                 static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

BatchFileResult analyse_batch_file(const BatchSettings& batch, const std::string& path,
                                   const std::function<void()>& interruption_check) {
    const auto start = Clock::now();
    // Measures from the start of this call, so reading the file is counted too.
    const auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    // The stamp of what is actually read: a file changed, emptied or deleted after the list
    // was made is recorded as it was read, so that a resume sees it restored or changed.
    FileStamp stamp = read_file_stamp(path).value_or(FileStamp{});
    std::string error;
    try {
        const std::string name = get_run_filename(batch.settings, path);
        RunSettings settings = batch.settings;
        // Every structure of the file (each CIF data block with atoms) is part of its run.
        StructureReadOptions read_options = batch.read_options;
        // The block limit comes from the run settings, so --max-blocks and settings files reach
        // the reader.
        read_options.max_blocks = static_cast<int>(get_setting(settings, "max_blocks_per_file").as_int());
        std::vector<StructureFileEntry> structures = read_structure_file(name, path, read_options);
        // A file that changed while it was read has no stamp that stands for what was read.
        if (read_file_stamp(path) != std::optional<FileStamp>(stamp)) stamp = FileStamp{};
        settings.input_filenames.clear();
        // Moved, not copied: a file of thousands of blocks is held once.
        for (StructureFileEntry& structure : structures) {
            settings.input_filenames.push_back(structure.name);
            settings.dict_input_file_data.insert_or_assign(structure.name, std::move(structure.data));
        }
        // Releases the emptied entries before the run.
        structures = {};
        MainProcess process(settings);
        process.use_shared_models(batch.models);
        process.set_interruption_check(interruption_check);
        process.run();
        std::optional<std::string> output_error = finish_output(batch, process);
        process.compile_warnings();
        std::vector<const Warning*> unwritten;
        for (const Warning& warning : process.warnings) {
            if (warning.key == WarningKey::writing_permission_denied) unwritten.push_back(&warning);
        }
        // An output folder error takes precedence; the message about unwritten files is used only
        // when there is none.
        if (!output_error && !unwritten.empty()) output_error = get_unwritten_message(unwritten, process.n_output);
        BatchFileResult result{make_line(batch, path, stamp, std::nullopt, &process, seconds(), false, output_error),
                               output_error.has_value(), output_error.value_or("")};
        result.n_unwritten_outputs = static_cast<int>(unwritten.size());
        result.outputs_missing = output_error.has_value();
        return result;
    } catch (const TaskInterrupted&) {
        // Rethrown so that the interruption reaches the caller rather than becoming an error line.
        throw;
    } catch (const std::bad_alloc&) {
        error = "Not enough memory to analyse " + path + ".";
    } catch (const std::exception& exception) {
        error = exception.what();
    } catch (...) {
        error = "The analysis failed with an unexpected error.";
    }
    // A failed file still gets a line, with the stamp taken before reading and no process, so
    // tables and counts come out empty.
    return {make_line(batch, path, stamp, error, nullptr, seconds(), false, std::nullopt), true, error};
}

BatchFileResult timed_out_file(const BatchSettings& batch, const std::string& path, const FileStamp& stamp,
                               double seconds) {
    // The time limit is written in JSON number form, as it appears in the line.
    std::string error = "Stopped after the time limit of " + Json(seconds).line() + " s per file (--file-timeout).";
    return {make_line(batch, path, stamp, error, nullptr, seconds, true, std::nullopt), true, error};
}

}  // namespace morphalyst::cli
