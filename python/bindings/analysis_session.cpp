/*
 * Turns an AnalysisRequest into one or more MainProcess runs and the analyse --json document.
 * read_sources reads every source into a NamedInput with a name unique in the run; run_analysis
 * then runs them all in one run_part, or hands them to run_parallel, which gives each input its
 * own run on a pool of threads sharing one SharedRunModels. write_output writes the files of the
 * first part only, and the document is built from per-structure file entries plus add_totals'
 * merged counts. The AnalysisResult keeps every part's MainProcess, because the Python side reads
 * their structures after the document is made.
 */
#include "analysis_session.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <set>
#include <thread>

#include "cli/json_writer.hpp"
#include "cli/run_json.hpp"
#include "core/output/output_folder.hpp"
#include "core/run/library_run_objects.hpp"
#include "core/run/shared_run_models.hpp"
#include "core/structures/input_file_parser.hpp"

namespace morphalyst::python {
namespace {

// One structure of the request: the name it is shown under, its name in the run (relative
// to the input folder, unique within the run) and its data.
struct NamedInput {
    // For a file with several structures this is "path:block", otherwise the path, or the table's
    // own name for arrays.
    std::string shown;
    // Key into settings.dict_input_file_data and entry of input_filenames, so it must differ from
    // every other input's; unique() makes it so.
    std::string run_name;
    InputFileData data;
};

// Keeps everything up to and including the last '/': "data/a/NaCl.cif" gives "data/a/", "NaCl.cif"
// gives an empty folder. Only '/' counts as a separator.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<NamedInput> read_sources(const std::vector<StructureSource>& sources, const std::string& input_dir) {
    std::vector<NamedInput> inputs;
    std::set<std::string> run_names;
    // Two structures of one name (two arrays called "NaCl") stay apart in the run.
    const auto unique = [&run_names](std::string name) {
        std::string candidate = name;
        // The first "NaCl" stays as it is, the second becomes "NaCl (2)", the third "NaCl (3)";
        // the loop stops at the first candidate not yet in run_names.
        for (int k = 2; run_names.contains(candidate); ++k) candidate = name + " (" + std::to_string(k) + ")";
        run_names.insert(candidate);
        return candidate;
    };
    for (const StructureSource& source : sources) {
        if (source.table) {
            try {
                const std::string name = unique(source.table->name);
                inputs.push_back({name, name, make_input_file_data(*source.table)});
            } catch (const InputFileError& error) {
                // The table's name stands in for a path in the error, since arrays have no file.
                throw StructureReadError(error.what(), source.table->name);
            }
            continue;
        }
        const std::string& path = source.path;
        // With input_dir "data/" the path "data/x.cif" runs as "x.cif"; a path in another folder
        // keeps its full text.
        const std::string name = path.starts_with(input_dir) ? path.substr(input_dir.size()) : path;
        try {
            const InputFileParser parser(name, path);
            for (const StructureFileEntry& structure : parser.structures) {
                const std::string shown = parser.structures.size() > 1 ? path + ":" + structure.block : path;
                // The run name comes from the structure's own name, not from the file, so two
                // files holding equally named structures are told apart by unique().
                inputs.push_back({shown, unique(structure.name), structure.data});
            }
        } catch (const InputFileError& error) {
            throw StructureReadError(error.what(), path);
        } catch (const std::bad_alloc&) {
            throw StructureReadError("Not enough memory to read " + path + ".", path);
        }
    }
    return inputs;
}

// Builds one MainProcess from a copy of the settings whose input lists are emptied and refilled
// with just these inputs. names is filled in the same order as input_filenames; run_analysis and
// the module pair names[k] with structures.at(k).
AnalysisPart run_part(const RunSettings& base, std::vector<const NamedInput*> inputs,
                      const std::shared_ptr<const SharedRunModels>& models, const std::function<void()>& check) {
    RunSettings settings = base;
    settings.input_filenames.clear();
    settings.dict_input_file_data.clear();
    AnalysisPart part;
    for (const NamedInput* input : inputs) {
        settings.input_filenames.push_back(input->run_name);
        settings.dict_input_file_data.insert_or_assign(input->run_name, input->data);
        part.names.push_back(input->shown);
    }
    part.process = std::make_unique<MainProcess>(settings);
    // Shared models are only given on the parallel path; the single run gets nullptr and leaves
    // this step out.
    if (models) part.process->use_shared_models(models);
    // The process calls check during its work; anything check throws leaves run_part and reaches
    // the caller.
    part.process->set_interruption_check(check);
    part.process->run();
    part.process->compile_warnings();
    return part;
}

// One run per structure on up to `jobs` threads; the first failure in input order is
// rethrown once every thread is done.
std::vector<AnalysisPart> run_parallel(const RunSettings& settings, const std::vector<NamedInput>& inputs, int jobs,
                                       const std::function<void()>& check) {
    // Built once from the settings and shared read-only by every thread's run.
    const auto models = std::make_shared<const SharedRunModels>(settings);
    // One slot per input, so parts and failures keep input order whichever thread finishes first.
    std::vector<AnalysisPart> parts(inputs.size());
    std::vector<std::exception_ptr> failures(inputs.size());
    // Each next++ hands out one index exactly once across all threads; an index past the end ends
    // that thread's loop.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    // A failure stops the other threads at their next check, as an interruption does.
    const auto checked = [&] {
        // Makes another thread's failure look like an interruption to the runs still going.
        if (failed.load()) throw RunCancelled();
        check();
    };
    const auto work = [&] {
        for (std::size_t i = next++; i < inputs.size(); i = next++) {
            try {
                parts[i] = run_part(settings, {&inputs[i]}, models, checked);
            } catch (...) {
                failures[i] = std::current_exception();
                failed = true;
            }
        }
    };
    // With jobs 8 and 3 inputs this gives 3 threads; the calling thread counts as one, so two
    // jthreads are started below.
    const std::size_t n_threads = std::min<std::size_t>(static_cast<std::size_t>(jobs), inputs.size());
    std::vector<std::jthread> threads;
    for (std::size_t t = 1; t < n_threads; ++t) threads.emplace_back(work);
    work();
    // Clearing the vector joins every jthread; parts and failures may only be read after this.
    threads.clear();
    // The first failure that is not merely the stop another failure caused.
    std::exception_ptr first_stop;
    // Failures are walked in input order. Any failure other than RunCancelled is rethrown at once;
    // a RunCancelled, whether caused by another failure or thrown by the caller's check, is kept
    // only in case nothing else failed.
    for (const std::exception_ptr& failure : failures) {
        if (!failure) continue;
        try {
            std::rethrow_exception(failure);
        } catch (const RunCancelled&) {
            if (!first_stop) first_stop = failure;
        } catch (...) {
            throw;
        }
    }
    if (first_stop) std::rethrow_exception(first_stop);
    return parts;
}

void write_output(AnalysisPart& part, const std::string& output_dir) {
    MainProcess& process = *part.process;
    // A missing trailing '/' is added, so "out" and "out/" name the same folder.
    process.output_dir = output_dir.ends_with('/') ? output_dir : output_dir + "/";
    try {
        process.write_output_files();
    } catch (const OutputFolderError& error) {
        // The folder error is extended to say that nothing was written.
        throw std::runtime_error(std::string(error.what()) + " No output files were written.");
    }
    // Warnings are compiled again so those raised while writing are counted; each
    // permission-denied detail then goes on its own line of one error.
    process.compile_warnings();
    std::string failures;
    for (const Warning& warning : process.warnings) {
        if (warning.key == WarningKey::writing_permission_denied) failures += "\n" + warning.detail;
    }
    if (!failures.empty()) throw std::runtime_error("Output files could not be written:" + failures);
}

std::vector<const AtomArrangement*> arrangements_of(const StructureView& structure) {
    std::vector<const AtomArrangement*> list;
    // Only a RunStructure has arrangements; any other StructureView gives an empty list.
    if (const auto* run = dynamic_cast<const RunStructure*>(&structure)) {
        for (const auto& arrangement : run->arrangements) list.push_back(arrangement->arrangement.get());
    }
    return list;
}

// The counts and warnings of several runs as one: counters added, models counted once by
// name, warning details one after the other.
void add_totals(cli::Json& document, const std::vector<AnalysisPart>& parts) {
    // A single run reports its own counts and warnings unchanged.
    if (parts.size() == 1) {
        document.add("counts", cli::counts_json(parts.front().process.get()));
        document.add("warnings", cli::warnings_json(parts.front().process.get()));
        return;
    }
    // A fresh MainProcess built from the first run's settings, used only to hold the summed
    // counters for counts_json and warnings_json.
    MainProcess totals(parts.front().process->dict_process);
    std::set<std::string> model_names;
    for (const AnalysisPart& part : parts) {
        const MainProcess& p = *part.process;
        totals.n_structures += p.n_structures;
        totals.n_arrangements += p.n_arrangements;
        totals.n_models += p.n_models;
        totals.n_fit_attempts += p.n_fit_attempts;
        totals.n_auxiliary_fits += p.n_auxiliary_fits;
        totals.n_discarded_fits += p.n_discarded_fits;
        totals.n_skipped_fits += p.n_skipped_fits;
        totals.n_refined_fits += p.n_refined_fits;
        totals.n_warnings += p.n_warnings;
        // Model names are gathered from all runs into one set, so a model fitted in several
        // structures adds one to n_unique_models.
        for (const auto& structure : p.structures) {
            for (const ArrangementView* arrangement : structure->arrangement_objects()) {
                for (const FitView* fit : arrangement->model_objects()) model_names.insert(fit->name());
            }
        }
        // Warning details are copied key by key in registry order, each run's details after the
        // previous run's.
        for (const WarningRegistryEntry& entry : WARNING_REGISTRY) {
            for (const std::string& detail : p.dict_warnings.details(entry.key)) totals.dict_warnings.add({entry.key, detail});
        }
    }
    totals.n_unique_models = static_cast<int>(model_names.size());
    document.add("counts", cli::counts_json(&totals));
    document.add("warnings", cli::warnings_json(&totals));
}

}  // namespace

std::string jobs_fault_text(const std::string& given) {
    // For 0 this reads "jobs must be a whole number from 1 to 4096, not 0."
    return "jobs must be a whole number from 1 to " + std::to_string(MAX_JOBS) + ", not " + given + ".";
}

AnalysisResult run_analysis(const AnalysisRequest& request, const std::function<void()>& interruption_check) {
    if (request.sources.empty()) throw std::invalid_argument("There is nothing to analyse: no structure was given.");
    if (request.jobs < 1 || request.jobs > MAX_JOBS) {
        throw std::invalid_argument(jobs_fault_text(std::to_string(request.jobs)));
    }
    // write_output writes only the first part, so output together with several runs is refused
    // before any work is done.
    if (request.output_dir && request.jobs > 1) {
        throw std::invalid_argument("Output files are written by one run: give jobs=1 together with output_dir.");
    }
    RunSettings settings = request.settings;
    // Output is written below when asked for, whatever the settings say about automatic output.
    settings.automatic_output = false;
    // The input folder is the folder of the first path source; a request of arrays only keeps it
    // empty, and read_sources then keeps every path whole.
    settings.input_dir.clear();
    for (const StructureSource& source : request.sources) {
        if (!source.table) {
            settings.input_dir = folder_of(source.path);
            break;
        }
    }
    const std::vector<NamedInput> inputs = read_sources(request.sources, settings.input_dir);

    AnalysisResult result;
    // jobs 1, or a single input, puts all inputs in one run; otherwise each input gets its own
    // part.
    if (request.jobs == 1 || inputs.size() == 1) {
        std::vector<const NamedInput*> all;
        for (const NamedInput& input : inputs) all.push_back(&input);
        result.parts.push_back(run_part(settings, all, nullptr, interruption_check));
    } else {
        result.parts = run_parallel(settings, inputs, request.jobs, interruption_check);
    }
    if (request.output_dir) write_output(result.parts.front(), *request.output_dir);

    cli::Json document = cli::Json::object();
    cli::Json files = cli::Json::array();
    for (const AnalysisPart& part : result.parts) {
        for (std::size_t k = 0; k < part.names.size(); ++k) {
            // at(k) throws if a run has fewer structures than names, instead of reading past the
            // end.
            files.push_back(cli::file_json(part.names[k], std::nullopt, arrangements_of(*part.process->structures.at(k)),
                                           &part.process->dict_process));
        }
    }
    document.add("files", std::move(files));
    add_totals(document, result.parts);
    // The document is fixed here, after any output files were written.
    result.json = document.text();
    return result;
}

}  // namespace morphalyst::python
