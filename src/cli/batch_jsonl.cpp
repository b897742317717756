/*
 * Writes and reads back the batch's JSON Lines results files. JsonlAppender keeps a raw descriptor
 * and appends whole texts to it. JsonlReader walks the lines and counts the byte offset at which
 * each one begins. read_batch_line_head turns a complete line into the filename, the stamp and the
 * flags that a resume or a merge decides on. prepare_resume reads every line and keeps only the
 * last readable line of each filename. It drops the lines of listed files that changed or have
 * missing outputs, and it rewrites the file only when it dropped something, copying the kept lines
 * by their recorded offsets.
 */
#include "cli/batch_jsonl.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "cli/batch_table_rows.hpp"
#include "cli/json_reader.hpp"
#include "core/output/safe_files.hpp"

namespace morphalyst::cli {

// Closing in the destructor means an appender that goes out of scope releases its descriptor.
JsonlAppender::~JsonlAppender() { close(); }

bool JsonlAppender::open(const std::string& path) {
    // Closing first means that a second open releases the previous descriptor. O_APPEND puts every
    // write at the current end of the file, even if the file has grown since it was opened.
    close();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    return fd_ >= 0;
}

std::string JsonlAppender::create_beside(const std::string& target) {
    close();
    std::string path;
    // On failure fd_ is -1 and the result is empty. Otherwise the caller owns the returned path.
    fd_ = create_exclusive_temporary(target, path);
    return fd_ >= 0 ? path : std::string();
}

bool JsonlAppender::append(const std::string& text) {
    if (fd_ < 0) return false;
    std::size_t written = 0;
    // write may take only part of the text, so the loop carries on after the bytes already
    // written. It retries on EINTR and gives up on any other error or on a write of zero bytes.
    while (written < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

void JsonlAppender::sync() {
    // The result of fsync is not reported to the caller.
    if (fd_ >= 0) ::fsync(fd_);
}

void JsonlAppender::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool JsonlReader::next(JsonlLine& line) {
    line.offset = offset_;
    line.text.clear();
    // offset_ counts the bytes consumed so far. For the lines "ab\n" and "c", the offsets are 0
    // and 3. The last line has no break, so getline reaches end of file and complete is false.
    if (!std::getline(file_, line.text)) return false;
    line.complete = !file_.eof();
    offset_ += line.text.size() + (line.complete ? 1 : 0);
    return true;
}

std::string JsonlReader::read_line_at(std::uint64_t offset) {
    // An earlier read may have left eof or fail set, and then seekg and getline would do nothing.
    // offset_ is left untouched, so next() is not disturbed.
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(offset));
    std::string text;
    std::getline(file_, text);
    return text;
}

std::optional<BatchLineHead> read_batch_line_head(const JsonlLine& line, Json* document) {
    // A line without its break may have been cut off when a batch was killed, so it is treated as
    // unreadable even if it would parse.
    if (!line.complete) return std::nullopt;
    try {
        Json parsed = parse_json(line.text);
        BatchLineHead head{.filename = read_string_member(parsed, "filename"),
                           .stamp = {.size = read_integer_member(parsed, "size"),
                                     .mtime_ns = read_integer_member(parsed, "mtime_ns")},
                           .failed = !require_member(parsed, "error").is_null(),
                           .outputs_missing = false};
        if (const Json* output_error = parsed.find("output_error")) head.outputs_missing = !output_error->is_null();
        // The document is handed over only on success, so the caller's Json stays untouched when
        // nothing is returned.
        if (document != nullptr) *document = std::move(parsed);
        return head;
    } catch (const JsonSyntaxError&) {
        return std::nullopt;
    } catch (const BatchLineError&) {
        return std::nullopt;
    }
}

ResumeState prepare_resume(const std::string& path, const std::map<std::string, FileStamp>& current) {
    ResumeState state;
    if (!std::filesystem::exists(path)) return state;
    JsonlReader reader(path);
    if (!reader.is_open()) throw std::runtime_error("Cannot read the results file '" + path + "' to resume it.");

    struct Kept {
        std::uint64_t offset;
        BatchLineHead head;
    };
    std::vector<Kept> lines;
    std::map<std::string, std::size_t> last_line;  // path -> index into lines
    JsonlLine line;
    while (reader.next(line)) {
        auto head = read_batch_line_head(line);
        if (!head) {
            ++state.n_broken;
            continue;
        }
        // This entry is overwritten on each repetition, so in the end it holds the index of the
        // file's last readable line.
        last_line[head->filename] = lines.size();
        lines.push_back({line.offset, std::move(*head)});
    }
    std::vector<const Kept*> kept;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Kept& entry = lines[k];
        if (last_line[entry.head.filename] != k) {
            ++state.n_repeated;
            continue;
        }
        // Lines of files missing from current are kept but not marked done.
        const auto listed = current.find(entry.head.filename);
        if (listed != current.end()) {
            if (listed->second != entry.head.stamp) {
                ++state.n_changed;
                continue;
            }
            if (entry.head.outputs_missing) {
                ++state.n_unwritten;
                continue;
            }
            state.done[entry.head.filename] = entry.head.failed;
        }
        kept.push_back(&entry);
    }
    // When nothing was dropped, the file stays as it is, and its last line is complete because
    // there are no broken lines.
    if (kept.size() == lines.size() && state.n_broken == 0) return state;

    // Rewrite through a temporary file beside it, so that the old file stays whole until the
    // new one is complete.
    ReplacingFile out(path);
    // A second reader is needed because the first one is at end of file. The lines are copied from
    // the old file by the offsets recorded in the first pass.
    JsonlReader source(path);
    for (const Kept* entry : kept) out.stream() << source.read_line_at(entry->offset) << '\n';
    out.commit();
    return state;
}

}  // namespace morphalyst::cli
