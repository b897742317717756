#pragma once
// The batch's JSON Lines files: appending whole lines, reading them back with their place in
// the file, and preparing a file for a resumed batch.

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "cli/batch_file_run.hpp"
#include "cli/json_writer.hpp"

namespace morphalyst::cli {

// A file of lines opened for appending; each line goes out in one write, so that a batch
// that is killed leaves at most its last line cut short.
class JsonlAppender {
public:
    JsonlAppender() = default;
    JsonlAppender(const JsonlAppender&) = delete;
    JsonlAppender& operator=(const JsonlAppender&) = delete;
    ~JsonlAppender();

    // Opens (and creates) the file; returns false with errno set when it cannot.
    bool open(const std::string& path);
    // Creates a new scratch file beside target, exclusively and never through a link; returns
    // its path, or an empty text when it cannot.
    std::string create_beside(const std::string& target);
    // Writes the whole text; returns false when the file refuses it.
    bool append(const std::string& text);
    // Waits until what was written is on the disk.
    void sync();
    void close();

private:
    int fd_ = -1;
};

// One line of a JSON Lines file as read back.
struct JsonlLine {
    std::uint64_t offset = 0;  // of its first byte in the file
    std::string text;          // without the line break
    bool complete = false;     // ended by a line break
};

class JsonlReader {
public:
    explicit JsonlReader(const std::string& path) : file_(path, std::ios::binary) {}
    bool is_open() const { return file_.is_open(); }
    // The next line; false at the end of the file.
    bool next(JsonlLine& line);
    // The text of the line that starts at `offset`.
    std::string read_line_at(std::uint64_t offset);

private:
    std::ifstream file_;
    std::uint64_t offset_ = 0;
};

// A line that parses as a batch line: the path it was made for and the file's stamp then.
struct BatchLineHead {
    std::string filename;
    FileStamp stamp;
    bool failed = false;  // it holds an error
    bool outputs_missing = false;  // some of its output files were not written
};

// The head of a complete line, or nothing when the line is cut short or is no batch line.
std::optional<BatchLineHead> read_batch_line_head(const JsonlLine& line, Json* document = nullptr);

struct ResumeState {
    std::map<std::string, bool> done;  // path -> failed, for the listed files with a current line
    std::size_t n_broken = 0;          // lines dropped as cut short or unreadable
    std::size_t n_changed = 0;         // lines dropped because their file changed since
    std::size_t n_repeated = 0;        // earlier lines of a file dropped for its last one
    std::size_t n_unwritten = 0;       // lines dropped because their output files were not all written
};

// A resumed batch's file: keeps every complete line except those of listed files whose stamp
// changed or whose output files were not all written, and all but the last line of each file; when it drops anything it rewrites the
// file through a temporary copy, so that appending goes on after a whole line. `current`
// holds the stamps of the listed files. A missing file is a fresh start. Throws
// std::runtime_error with the complete message when the file cannot be read or rewritten.
ResumeState prepare_resume(const std::string& path, const std::map<std::string, FileStamp>& current);

}  // namespace morphalyst::cli
