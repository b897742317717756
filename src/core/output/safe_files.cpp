/*
 * Replaces files only as a whole. The text goes first into a hidden temporary beside the target,
 * named "." + name + "." + 16 hex digits + ".part" and created exclusively, and is then renamed
 * over the target. write_file_replacing does this for a text already at hand; ReplacingFile does
 * it for text streamed through a buffer and then committed. Each open temporary holds an exclusive
 * flock. remove_stale_temporaries deletes only leftovers that changed before a given time and that
 * it can lock, so a temporary another process still holds open is left alone.
 */
#include "core/output/safe_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <streambuf>

namespace morphalyst {
namespace {

constexpr int MAX_NAME_ATTEMPTS = 100;

std::string random_suffix() {
    // One generator per thread, seeded once, so threads share no state; "%016llx" always yields
    // exactly RANDOM_DIGITS lowercase hex digits, which is_temporary_name checks for.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
    return text;
}

constexpr std::string_view TEMPORARY_ENDING = ".part";
constexpr std::size_t RANDOM_DIGITS = 16;

// Taken when this library is loaded, that is when the program starts.
const double PROGRAM_START_TIME = get_wall_clock_seconds();

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // A signal interrupted the call before anything was written: the same chunk is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;  // a write that takes nothing: the device is full
        if (n <= 0) return false;
        // A partial write is normal; the loop moves past what was taken and writes the rest.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

FileWriteResult failure(int error) { return {.reason = std::strerror(error), .error = error}; }

// Whether target may be replaced: absent, a link (the rename replaces the link itself) or a
// regular file that its owner lets us write. The result says why not.
FileWriteResult may_replace(const std::string& target) {
    struct stat status {};
    // A missing target may be created; any other lstat failure is reported with its errno.
    if (::lstat(target.c_str(), &status) != 0) return errno == ENOENT ? FileWriteResult{} : failure(errno);
    if (S_ISLNK(status.st_mode)) return {};
    if (S_ISDIR(status.st_mode)) return failure(EISDIR);
    if (!S_ISREG(status.st_mode)) return {.reason = "Not a regular file", .error = EINVAL};
    // Opening for writing tests the permission itself rather than the mode bits; the descriptor is
    // closed at once, since only the success of the open counts.
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failure(errno);
    ::close(fd);
    return {};
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Buffered writes to a descriptor.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

protected:
    // Called when the buffer is full. It flushes and then puts c first in the emptied buffer; a
    // failed flush returns eof, which puts the ostream into a failed state.
    int_type overflow(int_type c) override {
        if (!flush_buffer()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return flush_buffer() ? 0 : -1; }

public:
    int error() const { return error_; }  // errno of the first failed write, or 0

private:
    bool flush_buffer() {
        const auto n = static_cast<std::size_t>(pptr() - pbase());
        const bool ok = write_all(fd_, pbase(), n);
        if (!ok && error_ == 0) error_ = errno;
        // The buffer is reset even after a failed write, so the unwritten bytes are dropped;
        // error_ keeps only the first errno.
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return ok;
    }

    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> buffer_{};
};

}  // namespace

int create_exclusive_temporary(const std::string& target, std::string& path) {
    const std::size_t slash = target.find_last_of('/');
    // Without a slash the temporary goes in the current directory; "out/a.csv" gives
    // "out/.a.csv.<16 hex digits>.part".
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < MAX_NAME_ATTEMPTS; ++attempt) {
        path = folder + "." + name + "." + random_suffix() + ".part";
        // O_EXCL makes a name clash fail with EEXIST instead of opening another writer's file;
        // only that error leads to a new name, up to MAX_NAME_ATTEMPTS times.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Held until the descriptor is closed; a cleaner that cannot take it leaves the file.
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    // After every attempt has clashed, errno is set to EEXIST so the caller can report it.
    errno = EEXIST;
    return -1;
}

bool is_temporary_name(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(TEMPORARY_ENDING)) return false;
    name.remove_suffix(TEMPORARY_ENDING.size());
    // "." + a name of at least one character + "." + the random digits
    if (name.size() < RANDOM_DIGITS + 3 || name[name.size() - RANDOM_DIGITS - 1] != '.') return false;
    for (std::size_t i = name.size() - RANDOM_DIGITS; i < name.size(); ++i) {
        if (!is_hex_digit(name[i])) return false;
    }
    return true;
}

double get_program_start_time() { return PROGRAM_START_TIME; }

double get_wall_clock_seconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::optional<double> get_file_change_time(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    // Modification time in seconds, nanoseconds included; lstat reads a link's own time, not its
    // target's.
    return static_cast<double>(status.st_mtim.tv_sec) + 1e-9 * static_cast<double>(status.st_mtim.tv_nsec);
}

int remove_stale_temporaries(const std::string& folder, double older_than) {
    // An empty folder means the current directory; a slash is appended only when missing, so names
    // can be joined on directly.
    const std::string prefix = folder.empty() ? std::string("./") : folder.ends_with('/') ? folder : folder + "/";
    DIR* dir = ::opendir(prefix.c_str());
    if (dir == nullptr) return 0;
    int n_removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!is_temporary_name(entry->d_name)) continue;
        const std::string path = prefix + entry->d_name;
        // O_NOFOLLOW makes a link with a temporary-like name fail to open, so it is skipped.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat status {};
        const bool stale = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                           static_cast<double>(status.st_mtim.tv_sec) +
                                   1e-9 * static_cast<double>(status.st_mtim.tv_nsec) <
                               older_than &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Closing the descriptor below releases the lock taken above.
        if (stale && ::unlink(path.c_str()) == 0) ++n_removed;
        ::close(fd);
    }
    ::closedir(dir);
    return n_removed;
}

int remove_stale_temporaries_once(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> cleaned;
    // The resolved path is the key, so "out" and "./out/" are cleaned only once between them; a
    // folder that cannot be resolved is neither cleaned nor recorded.
    char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    if (real == nullptr) return 0;
    const std::string key = real;
    std::free(real);
    {
        const std::lock_guard lock(mutex);
        // Only the set is guarded; the cleaning itself runs outside the lock, and a later call for
        // the same folder returns 0 at once.
        if (!cleaned.insert(key).second) return 0;
    }
    // Only files last changed before this program started count as stale, so the temporaries of
    // this run do not qualify.
    return remove_stale_temporaries(key, get_program_start_time());
}

FileWriteResult write_file_replacing(const std::string& target, std::string_view text) {
    // A target that may not be replaced is reported before any temporary is created.
    if (FileWriteResult refused = may_replace(target); !refused) return refused;
    std::string temporary;
    const int fd = create_exclusive_temporary(target, temporary);
    if (fd < 0) return failure(errno);
    const bool written = write_all(fd, text.data(), text.size());
    // The first errno wins: a write failure hides a close failure, and rename runs only after both
    // succeeded.
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error == 0) return {};
    ::unlink(temporary.c_str());
    return failure(error);
}

int claim_new_file(const std::string& target) {
    // Creates the file empty only when no file of that name exists yet; returns 0, or the errno,
    // such as EEXIST when the name is already taken.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

struct ReplacingFile::Impl {
    std::string target;
    std::string temporary;
    int fd = -1;
    // Declared before out, so the stream is destroyed before the buffer it writes into.
    std::unique_ptr<DescriptorBuffer> buffer;
    std::unique_ptr<std::ostream> out;
    bool committed = false;
};

ReplacingFile::ReplacingFile(std::string target) : impl_(std::make_unique<Impl>()) {
    impl_->target = std::move(target);
    if (const FileWriteResult refused = may_replace(impl_->target); !refused) {
        throw std::runtime_error("Cannot replace the file '" + impl_->target + "': " + refused.reason + ".");
    }
    impl_->fd = create_exclusive_temporary(impl_->target, impl_->temporary);
    if (impl_->fd < 0) {
        throw std::runtime_error("Cannot write the file '" + impl_->target + "': " + std::strerror(errno) + ".");
    }
    impl_->buffer = std::make_unique<DescriptorBuffer>(impl_->fd);
    impl_->out = std::make_unique<std::ostream>(impl_->buffer.get());
}

ReplacingFile::~ReplacingFile() {
    // After commit the temporary has already been renamed or removed. Without a commit it is
    // closed and removed, buffered text is dropped and the target stays untouched.
    if (impl_->committed) return;
    if (impl_->fd >= 0) ::close(impl_->fd);
    ::unlink(impl_->temporary.c_str());
}

std::ostream& ReplacingFile::stream() { return *impl_->out; }

void ReplacingFile::commit() {
    // Flushing first makes any pending write failure show up in the buffer's error.
    impl_->out->flush();
    int error = impl_->buffer->error();
    // A failed stream without a recorded write errno is reported as EIO.
    if (error == 0 && !*impl_->out) error = EIO;
    // fsync before rename puts the new content on disk before it takes the target's name.
    if (error == 0 && ::fsync(impl_->fd) != 0) error = errno;
    if (::close(impl_->fd) != 0 && error == 0) error = errno;
    // Marked closed even when close failed, so the destructor does not close it a second time.
    impl_->fd = -1;
    if (error == 0 && ::rename(impl_->temporary.c_str(), impl_->target.c_str()) != 0) error = errno;
    if (error != 0) {
        const std::string reason = std::strerror(error);
        ::unlink(impl_->temporary.c_str());
        impl_->committed = true;  // nothing is left to remove
        throw std::runtime_error("Cannot write the file '" + impl_->target + "': " + reason + ".");
    }
    impl_->committed = true;
}

}  // namespace morphalyst
