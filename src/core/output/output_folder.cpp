/*
 * Manages the names and writes of one run's output folder. allocate_name makes a stem safe and
 * appends _1, _2, ... until its lower-case form is free. It then records the name both in the
 * caller's taken-names set and in the folded set. write_file allocates a name and, when
 * exclusive_names_ is set, first claims it on disk by exclusive creation, retrying with the next
 * number on EEXIST; write_named then writes it through write_file_replacing. write_shared_file
 * takes a flock on the folder and compares the file's change time with own_writes, a mutex-guarded
 * map shared by the whole process, to tell whether another run wrote the file. create makes the
 * folder that all writes need.
 */
#include "core/output/output_folder.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "core/output/output_names.hpp"
#include "core/output/safe_files.hpp"

namespace morphalyst {
namespace {

namespace fs = std::filesystem;

// Only ASCII letters are folded; other bytes, including multi-byte UTF-8, are left as they are, so
// "É" and "é" stay distinct names.
std::string to_ascii_lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

fs::path folder_path(const std::string& folder) { return folder.empty() ? fs::path(".") : fs::path(folder); }

// The warning of a file that could not be written, with the reason the system gave.
Warning write_failure(const std::string& name, const std::string& ending, const std::string& folder,
                      const std::string& reason) {
    // The ending is cut off the name to give the detail's stem part: "x_1.cif" with ".cif" gives
    // "x_1".
    return {WarningKey::writing_permission_denied,
            writing_permission_denied_detail(name.substr(0, name.size() - ending.size()), ending, folder) +
                " | reason: " + reason};
}

// The shared files (tables, run report) this program wrote, by path, with the change time
// each had right after: a file that still has it is this program's own.
std::mutex own_writes_mutex;
// Keyed by path_key, so different spellings of one path find the same entry.
std::map<std::string, double> own_writes;

std::string path_key(const std::string& path) {
    std::error_code error;
    // On error the raw path is the key, so lookups still work, but two spellings of one path then
    // miss each other.
    const fs::path canonical = fs::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

void remember_own_write(const std::string& path) {
    // Without a change time nothing is recorded, so a later check treats the file as another run's
    // if its time is after program start.
    const std::optional<double> changed = get_file_change_time(path);
    if (!changed) return;
    const std::lock_guard lock(own_writes_mutex);
    own_writes.insert_or_assign(path_key(path), *changed);
}

// A file changed since this program started, and not by this program: another run wrote it.
// Anything else standing there (a folder, a link) is left to the writing, which refuses it.
bool is_written_by_another_run(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow links, so only a regular file itself can count.
    if (!fs::is_regular_file(fs::symlink_status(path, error))) return false;
    const std::optional<double> changed = get_file_change_time(path);
    // A file older than the program start, e.g. one from an earlier run, is replaced under its own
    // name.
    if (!changed || *changed < get_program_start_time()) return false;
    const std::lock_guard lock(own_writes_mutex);
    const auto own = own_writes.find(path_key(path));
    // The recorded time must match exactly; any later change counts as another run's.
    return own == own_writes.end() || own->second != *changed;
}

// An exclusive lock on a folder for as long as it lives; without one (a file system that
// has no locks) writing goes on unlocked.
class FolderLock {
public:
    // O_DIRECTORY makes open fail unless the path is a folder, and O_CLOEXEC keeps the descriptor
    // from child processes; a failed open leaves fd_ negative and no lock.
    explicit FolderLock(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0) {
            // Retries only when a signal interrupts the wait; any other failure leaves the folder
            // unlocked.
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_;
};

}  // namespace

OutputFolder::OutputFolder(std::string folder, std::set<std::string>& taken_names)
    : folder_(std::move(folder)), taken_names_(taken_names) {
    // Folds names handed out before this folder existed, so case variants of them are also
    // avoided.
    for (const std::string& name : taken_names_) folded_names_.insert(to_ascii_lower(name));
}

void OutputFolder::create() const {
    const fs::path path = folder_path(folder_);
    std::error_code error;
    if (fs::is_directory(path, error)) {
        remove_stale_temporaries_once(path.string());
        return;
    }
    // A non-folder under the path is never replaced; the run stops with an OutputFolderError
    // instead.
    if (fs::exists(path, error)) {
        throw OutputFolderError("Cannot write output files: '" + folder_ + "' exists but is not a folder.");
    }
    // create_directory makes no parent folders, so a missing parent ends up in the error message.
    fs::create_directory(path, error);
    if (error) {
        throw OutputFolderError("Cannot create the output folder '" + folder_ + "': " + error.message() + ".");
    }
}

void OutputFolder::take_existing_names() const {
    std::error_code error;
    // Iteration stops quietly at the first error, so an unreadable folder adds no names or only
    // some.
    for (fs::directory_iterator entry(folder_path(folder_), error), end; !error && entry != end;
         entry.increment(error)) {
        take(entry->path().filename().string());
    }
}

void OutputFolder::take(const std::string& name) const {
    taken_names_.insert(name);
    folded_names_.insert(to_ascii_lower(name));
}

std::string OutputFolder::allocate_name(const std::string& stem, const std::string& ending) const {
    const std::string safe = get_safe_file_stem(stem);
    std::string name = safe + ending;
    // With "a.cif" and "A_1.cif" taken, "a.cif" and "a_1.cif" both fold onto taken names, giving
    // "a_2.cif".
    for (int copy = 1; folded_names_.contains(to_ascii_lower(name)); ++copy) {
        name = safe + "_" + std::to_string(copy) + ending;
    }
    // The name stays taken even if its write fails later.
    take(name);
    return name;
}

std::optional<Warning> OutputFolder::claim(std::string& name, const std::string& stem,
                                           const std::string& ending) const {
    for (;;) {
        // claim_new_file returns an errno value, 0 on success; on EEXIST a file on disk holds the
        // name and the loop tries the next number.
        const int error = claim_new_file((folder_path(folder_) / name).string());
        if (error == 0) return std::nullopt;
        if (error != EEXIST) return write_failure(name, ending, folder_, std::strerror(error));
        name = allocate_name(stem, ending);  // taken by a file on the disk: the next number
    }
}

std::optional<Warning> OutputFolder::write_named(const std::string& name, const std::string& ending,
                                                 const std::function<std::string()>& make_text, bool claimed) const {
    const std::string path = (folder_path(folder_) / name).string();
    // make_text runs only here, once per file, after any claim has succeeded.
    const FileWriteResult written = write_file_replacing(path, make_text());
    if (written) return std::nullopt;
    // Removes the empty file created by claim, so a failed write does not keep holding the name on
    // disk.
    if (claimed) ::unlink(path.c_str());  // the empty file that held the name
    return write_failure(name, ending, folder_, written.reason);
}

std::optional<Warning> OutputFolder::write_file(const std::string& stem, const std::string& ending,
                                                const std::function<std::string()>& make_text) const {
    std::string name = allocate_name(stem, ending);
    if (exclusive_names_) {
        if (auto refused = claim(name, stem, ending)) return refused;
    }
    return write_named(name, ending, make_text, exclusive_names_);
}

std::optional<Warning> OutputFolder::write_shared_file(const std::string& stem, const std::string& ending,
                                                       const std::function<std::string()>& make_text) const {
    // In exclusive mode existing files are never replaced, so a shared file gets a fresh numbered
    // name like any other file.
    if (exclusive_names_) return write_file(stem, ending, make_text);
    // The lock lives until return, so check, write and recording are serialised among runs locking
    // this folder.
    const FolderLock lock(folder_path(folder_));
    std::string name = allocate_name(stem, ending);
    std::optional<Warning> refused;
    // Another run wrote the file: a second name is allocated, the first stays taken, and the new
    // one is claimed exclusively.
    if (is_written_by_another_run((folder_path(folder_) / name).string())) {
        name = allocate_name(stem, ending);
        refused = claim(name, stem, ending);
        if (!refused) refused = write_named(name, ending, make_text, true);
    } else {
        refused = write_named(name, ending, make_text, false);
    }
    // The change time is recorded only after success and while the lock is still held.
    if (!refused) remember_own_write((folder_path(folder_) / name).string());
    return refused;
}

}  // namespace morphalyst
