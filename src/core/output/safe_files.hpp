#pragma once
// Writing files so that nothing outside the intended folder is touched: every file is first
// written under a temporary name created exclusively (never through a symbolic link, never
// into a file someone else placed there) and then renamed onto its name, which replaces a
// link rather than writing through it. The target is either replaced whole or left as it was.

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morphalyst {

// Creates, in target's folder, a new file ".<target name>.<random>.part" that did not exist
// before (O_EXCL, O_NOFOLLOW); returns its descriptor and sets `path`, or returns -1 with
// errno set. The temporary is locked (flock) while open, which tells a cleaner it is in use.
int create_exclusive_temporary(const std::string& target, std::string& path);

// Whether a file name is one of our temporaries: ".<name>.<16 hex digits>.part".
bool is_temporary_name(std::string_view name);

// Removes the temporaries left in `folder` by runs that were killed: our naming pattern,
// regular files, last changed before `older_than` (seconds since the epoch) and held open by
// no one (their lock can be taken). Returns how many it removed.
int remove_stale_temporaries(const std::string& folder, double older_than);

// remove_stale_temporaries with the program's start time, once per folder and program: a
// batch that writes thousands of files into one folder looks through it once.
int remove_stale_temporaries_once(const std::string& folder);

// When this program started, in seconds since the epoch: temporaries older than that are
// none of its own.
double get_program_start_time();
// The time now, in seconds since the epoch, as file times are compared with it.
double get_wall_clock_seconds();
// When a file was last changed, in seconds since the epoch; nothing when it does not exist.
std::optional<double> get_file_change_time(const std::string& path);

// The outcome of writing a file: empty `reason` when it was written, else why not, as the
// system says it ("No space left on device", "Permission denied").
struct FileWriteResult {
    std::string reason;
    int error = 0;  // the errno value behind the reason, 0 when none applies
    explicit operator bool() const { return reason.empty(); }
};

// Writes text to target through an exclusive temporary. Fails, leaving target as it was,
// when the text cannot be written or target is no regular file (or link) that may be
// replaced: a directory, a device, a file the user holds read-only.
FileWriteResult write_file_replacing(const std::string& target, std::string_view text);

// Creates target as a new, empty file (O_EXCL, never through a link): claims a name that
// another process writing into the same folder cannot claim too. Returns the errno value, or
// 0 when the file was created.
int claim_new_file(const std::string& target);

// The same for text written piece by piece through a stream.
class ReplacingFile {
public:
    // Throws std::runtime_error naming the target when no temporary can be created.
    explicit ReplacingFile(std::string target);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();  // removes the temporary unless committed

    std::ostream& stream();
    // Flushes, syncs and renames the temporary onto the target; throws std::runtime_error.
    void commit();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace morphalyst
