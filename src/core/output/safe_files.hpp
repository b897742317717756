#pragma once
// Writing files so that nothing outside the intended folder is touched: every file is first
// written under a temporary name created exclusively (never through a symbolic link, never
// into a file someone else placed there) and then renamed onto its name, which replaces a
// link rather than writing through it. The target is either replaced whole or left as it was.

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morphalyst {

// Creates, in target's folder, a new file ".<target name>.<random>.part" that did not exist
// before (O_EXCL, O_NOFOLLOW); returns its descriptor and sets `path`, or returns -1.
int create_exclusive_temporary(const std::string& target, std::string& path);

// Writes text to target through an exclusive temporary. Returns false, leaving target as it
// was, when the text cannot be written or target is no regular file (or link) that may be
// replaced: a directory, a device, a file the user holds read-only.
bool write_file_replacing(const std::string& target, std::string_view text);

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
