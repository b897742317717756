#pragma once
// Joins the JSON Lines files of a batch (its shards, or one resumed file) into one result:
// each file once, sorted by path, with the two tables and the run report that one run over
// the same files writes. Reads the lines twice from disk rather than holding them, so that
// memory stays small for any number of files.

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace morphalyst::cli {

// A merge that cannot be done; the text is the complete message.
class MergeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MergeRequest {
    std::vector<std::string> inputs;           // JSON Lines files
    std::string output_dir;                    // ends with "/"; must exist
    std::optional<std::string> merged_lines;   // the joined JSON Lines file, when wanted
    bool write_tables = true;
    bool write_log = true;
    std::function<bool(const std::string&)> only = {};  // when given: takes a path or skips it
};

struct MergeResult {
    std::size_t n_files = 0;
    std::size_t n_failed = 0;
    std::size_t n_repeated = 0;  // lines dropped because a later line had the same path
    std::size_t n_broken = 0;    // lines cut short or unreadable
    std::vector<std::string> written;  // paths of the files written
};

// Warnings (repeated paths, broken lines) go to `err`. Throws MergeError when an input
// cannot be read, the lines were made with different table settings, or an output file
// cannot be written (a file it would replace is then left as it was).
MergeResult merge_batch_lines(const MergeRequest& request, std::ostream& err);

}  // namespace morphalyst::cli
