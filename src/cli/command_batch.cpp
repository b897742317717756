/*
 * Runs the batch command: it parses the options, gathers the file list (sharded if asked), stamps
 * each file, drops the files a resumed results file already covers, and hands the rest to a worker
 * pool whose deliver callback streams each result line through LineSink. The stamps map is owned
 * by a shared pointer that the worker callbacks capture, and `pending` holds pointers into its
 * entries, so the map is not changed once `pending` is built. Per-file tables and logs are
 * switched off in the shared settings; the tables and run report are made at the end by merging
 * the lines from the results file or a spool. The exit status is 2 for option errors and for an
 * existing results file without --resume, 1 when a file, a write or the merge failed, and 0
 * otherwise.
 */
#include "cli/command_batch.hpp"

#include <sched.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include "cli/read_options.hpp"
#include "cli/analysis_options.hpp"
#include "cli/batch_file_list.hpp"
#include "cli/batch_jsonl.hpp"
#include "cli/batch_merge.hpp"
#include "cli/batch_progress.hpp"
#include "cli/batch_worker_pool.hpp"
#include "core/output/output_folder.hpp"

namespace morphalyst::cli {
namespace {

constexpr const char* BATCH_USAGE = "Usage: morphalyst-cli batch [OPTIONS] (FILE | DIR | @LIST)...\n";
// Printed by --help after the settings and read option texts.
constexpr const char* BATCH_OPTIONS_HELP =
    "  --jobs N                analyse N files at a time (default: every core this process may use)\n"
    "  --jsonl FILE            write the results into FILE, one line per file (default: standard\n"
    "                          output)\n"
    "  --resume                go on with the files that --jsonl FILE has no line for (or whose\n"
    "                          size or modification time changed since, or whose output files\n"
    "                          were not all written)\n"
    "  --shard K/N             analyse only the K-th of N slices of the sorted file list\n"
    "                          (every N-th file, starting at the K-th)\n"
    "  --output-dir DIR        write the output files of every structure into DIR, and the two\n"
    "                          tables and the run report over all files at the end\n"
    "  --file-timeout SECONDS  give a file up after this time and record a time-out\n"
    "  --quiet                 no progress on standard error\n"
    "\n"
    "DIR is searched through its subfolders for structure files (.cif, .xyz, .res, .ins, .pdb,\n"
    ".ent, .mmcif, .vasp, POSCAR, CONTCAR); @LIST names a file of\n"
    "paths, one per line ('#' starts a comment line).\n";

// All options of one batch call; `settings_warnings` is copied out of SettingsOptions once parsing
// is done.
struct BatchOptions {
    RunSettings settings = user_settings_default();
    std::vector<std::string> inputs;
    int jobs = 0;  // 0: every core
    std::optional<std::string> jsonl;
    bool resume = false;
    std::optional<Shard> shard;
    std::optional<std::string> output_dir;
    std::optional<double> file_timeout;
    bool quiet = false;
    std::vector<std::string> settings_warnings;
    StructureReadOptions read_options;
};

// Returns the argument after args[i] and moves i onto it, so the caller's loop skips the value. A
// missing or empty value throws OptionError, so "--jsonl ''" is rejected; a value that starts with
// "--" is still taken as a value.
const std::string& option_value(const std::vector<std::string>& args, std::size_t& i, const std::string& what) {
    if (i + 1 >= args.size() || args[i + 1].empty()) throw OptionError("The option " + args[i] + " needs " + what + ".");
    return args[++i];
}

// Batch options are tried first, then read options, then settings options; the apply calls may
// consume following arguments through i. Anything none of them claims becomes an input, unless it
// starts with "--".
BatchOptions parse_options(const std::vector<std::string>& args) {
    BatchOptions options;
    SettingsOptions settings_options(options.settings);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--jobs") {
            const std::string& text = option_value(args, i, "a number of workers");
            int jobs = 0;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), jobs);
            // The ptr check demands that the whole text is a number, so "4x" fails because parsing
            // stops at 'x'. from_chars takes no leading '+', so "+4" fails too.
            if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || jobs < 1 || jobs > 4096)
                throw OptionError("The option --jobs needs a whole number from 1 to 4096, not '" + text + "'.");
            options.jobs = jobs;
        } else if (arg == "--jsonl") {
            options.jsonl = option_value(args, i, "a file");
        } else if (arg == "--resume") {
            options.resume = true;
        } else if (arg == "--shard") {
            const std::string& text = option_value(args, i, "K/N");
            // parse_shard gives an empty optional for text it cannot read or whose K and N are out
            // of range.
            options.shard = parse_shard(text);
            if (!options.shard)
                throw OptionError("The option --shard needs K/N with 1 <= K <= N (such as 2/8), not '" + text + "'.");
        } else if (arg == "--output-dir") {
            const std::string& dir = option_value(args, i, "a folder");
            // A trailing slash is added so that later joins such as folder +
            // "morphalyst_batch_lines.jsonl" land inside the folder: "out" becomes "out/".
            options.output_dir = dir.ends_with('/') ? dir : dir + "/";
        } else if (arg == "--file-timeout") {
            const std::string& text = option_value(args, i, "a number of seconds");
            double seconds = 0.0;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), seconds);
            // The negated comparison also rejects NaN. from_chars accepts "inf", which isfinite
            // then catches; the upper bound is 1e7 seconds.
            if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !(seconds > 0.0) ||
                !std::isfinite(seconds) || seconds > 1e7)
                throw OptionError("The option --file-timeout needs a number of seconds above 0, not '" + text + "'.");
            options.file_timeout = seconds;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (!apply_read_option(args, i, options.read_options) && !settings_options.apply(args, i)) {
            if (arg.starts_with("--")) throw OptionError("Unknown option " + arg + ".");
            options.inputs.push_back(arg);
        }
    }
    // The warnings are taken before check_combination, which may throw.
    options.settings_warnings = settings_options.warnings();
    settings_options.check_combination();
    if (options.resume && !options.jsonl) throw OptionError("The option --resume needs --jsonl FILE to go on with.");
    return options;
}

// The cores this process may run on (a cluster job is often given fewer than the machine has).
int count_usable_cores() {
    cpu_set_t set;
    // With pid 0 this reads the calling thread's affinity mask. hardware_concurrency may return 0,
    // hence the max with 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Where the lines go: the results file or standard output, and the spool the closing tables
// are made from when the lines go to standard output.
class LineSink {
public:
    LineSink(std::ostream& out) : out_(out) {}

    // `to_file_` is set even if opening fails; the caller then gives up before any write.
    bool open_file(const std::string& path) {
        to_file_ = true;
        return file_.open(path);
    }
    // An empty path back from create_beside means the spool could not be made; write() appends to
    // the spool only when this path is set.
    bool open_spool(const std::string& folder) {
        spool_path_ = spool_.create_beside(folder + "morphalyst_batch_lines.jsonl");
        return !spool_path_.empty();
    }
    // Each line is flushed at once, so a reader of standard output sees it as soon as the file is
    // done, and a failing stream is noticed on that very line. The spool copy is written only
    // after the main write succeeded; false means one of the two failed.
    bool write(const std::string& line) {
        if (to_file_) {
            if (!file_.append(line)) return false;
        } else {
            out_ << line;
            out_.flush();
            if (!out_) return false;
        }
        return spool_path_.empty() || spool_.append(line);
    }
    void close() {
        file_.close();
        spool_.close();
    }
    const std::string& spool_path() const { return spool_path_; }

private:
    std::ostream& out_;
    bool to_file_ = false;
    JsonlAppender file_;
    JsonlAppender spool_;
    std::string spool_path_;
};

}  // namespace

// --help is looked for before parsing, so it wins even beside an unknown or malformed option.
int run_batch_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      bool err_is_terminal) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            out << BATCH_USAGE << "\nOptions:\n" << SETTINGS_OPTIONS_HELP << READ_OPTIONS_HELP << BATCH_OPTIONS_HELP;
            return 0;
        }
    }
    BatchOptions options;
    try {
        options = parse_options(args);
    } catch (const OptionError& error) {
        err << "morphalyst-cli batch: " << error.what() << "\n";
        return 2;
    }
    for (const std::string& warning : options.settings_warnings) err << "morphalyst-cli batch: warning: " << warning << "\n";
    // Options alone with no FILE, DIR or @LIST print the usage and give status 2.
    if (options.inputs.empty()) {
        err << BATCH_USAGE;
        return 2;
    }
    const auto say = [&err](const std::string& text) { err << "morphalyst-cli batch: " << text << "\n"; };

    // The file list, the same in every shard.
    BatchFileList list = gather_batch_files(options.inputs, options.output_dir.value_or(""));
    // Counts the files that failed before any analysis, starting with the problems the list
    // gathering reported, so progress and exit status include them.
    std::size_t n_failed = 0;
    for (const std::string& problem : list.problems) say(problem);
    n_failed += list.problems.size();
    RunSettings& settings = options.settings;
    // The common folder is taken from the full list before sharding, so every shard of the same
    // inputs gets the same input_dir.
    settings.input_dir = get_common_folder(list.paths);
    if (options.shard) list.paths = select_shard(list.paths, *options.shard);

    // The files of this call with their stamps: the one list kept for the whole batch, so that
    // memory per file stays at about one path.
    auto stamps_owner = std::make_shared<std::map<std::string, FileStamp>>();
    std::map<std::string, FileStamp>& stamps = *stamps_owner;
    // Paths are moved into the map's keys, which sorts them and keeps only the first of any
    // duplicate. A path whose stamp cannot be read stays out of the map and counts as failed.
    for (std::string& path : list.paths) {
        if (const auto stamp = read_file_stamp(path)) {
            stamps.emplace(std::move(path), *stamp);
        } else {
            say("Cannot read '" + path + "': " + std::strerror(errno) + ".");
            ++n_failed;
        }
    }
    // Releases the moved-from strings; from here on the map is the only list.
    list.paths = {};

    // What an earlier, interrupted batch finished already.
    ResumeState resumed;
    // Refuses to start on an existing results file unless --resume is given, so one run's lines
    // are not mixed with another's.
    if (options.jsonl && !options.resume && std::filesystem::exists(*options.jsonl)) {
        say("The results file '" + *options.jsonl +
            "' exists already. Give --resume to go on with it, or another file to start afresh.");
        return 2;
    }
    if (options.resume) {
        try {
            // prepare_resume checks the results file against the current stamps; any error it
            // throws ends the call with status 1 before work starts.
            resumed = prepare_resume(*options.jsonl, stamps);
        } catch (const std::exception& error) {
            say(error.what());
            return 1;
        }
        std::size_t n_failed_before = 0;
        // `done` maps each finished path to whether it failed; earlier failures are added so the
        // final status reflects them too.
        for (const auto& [path, failed] : resumed.done) n_failed_before += failed ? 1 : 0;
        n_failed += n_failed_before;
        if (!options.quiet) {
            err << "Resuming '" << *options.jsonl << "': " << resumed.done.size() << " of " << stamps.size()
                << " files done before";
            if (resumed.n_broken > 0) err << "; " << resumed.n_broken << " cut-short line(s) dropped";
            if (resumed.n_changed > 0) err << "; " << resumed.n_changed << " file(s) changed since, done again";
            if (resumed.n_repeated > 0) err << "; " << resumed.n_repeated << " repeated line(s) dropped";
            if (resumed.n_unwritten > 0) {
                err << "; " << resumed.n_unwritten << " file(s) whose output files were not all written, done again";
            }
            err << ".\n";
        }
    }
    // Pointers into the stamps, which the workers keep alive with them.
    auto pending = std::make_shared<std::vector<const std::pair<const std::string, FileStamp>*>>();
    // Map order gives `pending` the sorted path order. The pointers stay valid because std::map
    // nodes never move and `stamps` is not changed after this.
    for (const auto& entry : stamps) {
        if (!resumed.done.contains(entry.first)) pending->push_back(&entry);
    }

    LineSink sink(out);
    if (options.jsonl && !sink.open_file(*options.jsonl)) {
        say("Cannot write the results file '" + *options.jsonl + "': " + std::strerror(errno) + ".");
        return 1;
    }
    // The closing merge is needed only with an output folder and with tables or a log asked for.
    const bool writes_tables = options.output_dir && (settings.output_tables || settings.output_log);
    if (options.output_dir) {
        std::set<std::string> taken;
        try {
            // Creates the output folder before anything is analysed, so a folder that cannot be
            // made costs no work.
            OutputFolder(*options.output_dir, taken).create();
        } catch (const OutputFolderError& error) {
            say(std::string(error.what()) + " Nothing was analysed.");
            return 1;
        }
        // The spool is needed only when lines go to standard output: the merge must read the lines
        // back from a file, and with --jsonl the results file itself serves.
        if (writes_tables && !options.jsonl && !sink.open_spool(*options.output_dir)) {
            say("Cannot write a scratch file into '" + *options.output_dir + "': " + std::strerror(errno) + ".");
            return 1;
        }
    }

    // Every file is a run of its own; the tables and the report over all of them come last.
    const bool output_tables = settings.output_tables;
    const bool output_log = settings.output_log;
    settings.automatic_output = false;
    settings.output_tables = false;
    settings.output_log = false;
    // One settings block and one set of models, built once from the settings, shared by all
    // workers.
    auto batch = std::make_shared<BatchSettings>();
    batch->settings = settings;
    batch->models = std::make_shared<const SharedRunModels>(settings);
    batch->output_dir = options.output_dir;
    batch->read_options = options.read_options;

    // Progress starts from the total number of stamped files, the ones done before and the
    // failures so far.
    BatchProgress progress(err, err_is_terminal, options.quiet, stamps.size(), resumed.done.size(), n_failed);
    bool sink_failed = false;
    std::size_t n_unwritten_outputs = 0;  // output files not written, over all files
    std::size_t n_files_missing_outputs = 0;
    WorkerPoolJob job;
    job.n_tasks = pending->size();
    // Without --jobs every usable core gets a worker.
    job.n_workers = options.jobs > 0 ? options.jobs : count_usable_cores();
    if (options.file_timeout) job.time_limit = std::chrono::duration<double>(*options.file_timeout);
    // The shared pointers are captured by value because workers given up after the time limit may
    // still run after this function has returned (see has_stray_workers).
    job.run = [batch, stamps_owner, pending](std::size_t i, const std::function<void()>& check) {
        return analyse_batch_file(*batch, (*pending)[i]->first, check);
    };
    // Builds the result line for a file given up after the time limit, from its path, stamp and
    // elapsed seconds.
    job.timed_out = [batch, stamps_owner, pending](std::size_t i, double seconds) {
        return timed_out_file(*batch, (*pending)[i]->first, (*pending)[i]->second, seconds);
    };
    // Captures the locals by reference. A file is counted done only once its line is written;
    // after a failed write it returns false, which the message treats as stopping the batch, and
    // the remaining files are left for --resume.
    job.deliver = [&](std::size_t i, BatchFileResult result) {
        if (!sink.write(result.line)) {
            progress.message("morphalyst-cli batch: Cannot write the results (" + std::string(std::strerror(errno)) +
                                 "); stopping. The files not done yet are left for --resume.",
                             true);
            sink_failed = true;
            return false;
        }
        progress.file_done(result.failed);
        n_unwritten_outputs += static_cast<std::size_t>(result.n_unwritten_outputs);
        n_files_missing_outputs += result.outputs_missing ? 1 : 0;
        if (result.failed) progress.message("failed: " + (*pending)[i]->first + ": " + result.message);
        return true;
    };
    job.tick = [&] { progress.tick(); };
    run_worker_pool(job);
    progress.finish();
    sink.close();

    // Status 1 if any file failed (including those before a resume) or a line could not be
    // written.
    int status = progress.failed() > 0 || sink_failed ? 1 : 0;
    if (n_files_missing_outputs > 0) {
        say(std::to_string(n_unwritten_outputs) + " output file" + (n_unwritten_outputs == 1 ? "" : "s") +
            " of " + std::to_string(n_files_missing_outputs) + " structure file" +
            (n_files_missing_outputs == 1 ? "" : "s") + " could not be written (each file's line says why). " +
            (options.jsonl ? "Once the cause is mended, --resume writes them." : "Run those files again to write them."));
    }
    // Merges only if every line was written. The `only` filter skips lines for paths outside this
    // call's stamped files, such as paths not in the current list.
    if (writes_tables && !sink_failed) {
        MergeRequest request{.inputs = {options.jsonl.value_or(sink.spool_path())},
                             .output_dir = *options.output_dir,
                             .merged_lines = std::nullopt,
                             .write_tables = output_tables,
                             .write_log = output_log,
                             .only = [&stamps](const std::string& path) { return stamps.contains(path); }};
        try {
            const MergeResult merged = merge_batch_lines(request, err);
            if (!options.quiet) {
                err << "Tables and run report over " << merged.n_files << " file" << (merged.n_files == 1 ? "" : "s")
                    << " written to '" << *options.output_dir << "'.\n";
            }
        } catch (const MergeError& error) {
            say(error.what());
            status = 1;
        }
    }
    // The spool is removed whether or not the merge succeeded.
    if (!sink.spool_path().empty()) std::filesystem::remove(sink.spool_path());
    if (has_stray_workers() && !options.quiet) {
        err << "Files given up after the time limit are still being worked on; the program ends without waiting "
               "for them.\n";
    }
    return status;
}

}  // namespace morphalyst::cli
