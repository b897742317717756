#pragma once
// One file of a batch: its own run with the batch's settings and shared models, turned into
// one line of the batch's JSON Lines file. The line is the file's object of analyse --json
// plus what a resume and a merge need:
//   "seconds", "size", "mtime_ns", "timed_out", "output_error", "counts", "warnings" and
//   "tables" {"metric", "fit_voronoi", "free_parameters", "constrained_parameters",
//             "model_names", "arrangements", "fits"} with the rows of the two tables.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/structures/structure_read_options.hpp"
#include "core/settings/run_settings.hpp"
#include "core/run/shared_run_models.hpp"

namespace morphalyst::cli {

// Size and modification time: a file whose stamp is unchanged need not be analysed again.
struct FileStamp {
    std::int64_t size = -1;
    std::int64_t mtime_ns = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of a file; nothing when it cannot be read.
std::optional<FileStamp> read_file_stamp(const std::string& path);

struct BatchSettings {
    RunSettings settings;  // input_dir is the batch's common folder
    std::shared_ptr<const SharedRunModels> models;
    std::optional<std::string> output_dir;  // ending in "/": per-structure output files go there
    StructureReadOptions read_options;
};

struct BatchFileResult {
    std::string line;  // ends with a line break
    bool failed = false;
    std::string message;  // the error, for the progress display
    // Output files of the file that could not be written; its line's "output_error" says
    // why, and a resumed batch does the file again.
    int n_unwritten_outputs = 0;
    bool outputs_missing = false;
};

// Analyses one file; never throws, except what `interruption_check` throws (it is called
// before each structure and each arrangement). The line's stamp is the file's as it was read
// (size -1 when it changed while being read or could not be read at all).
BatchFileResult analyse_batch_file(const BatchSettings& batch, const std::string& path,
                                   const std::function<void()>& interruption_check);

// The line of a file that was stopped by the time limit.
BatchFileResult timed_out_file(const BatchSettings& batch, const std::string& path, const FileStamp& stamp,
                               double seconds);

}  // namespace morphalyst::cli
