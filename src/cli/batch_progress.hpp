#pragma once
// The progress of a batch on standard error: files done of the total, files per second,
// time left and failures so far. On a terminal one line is redrawn in place; elsewhere (a
// log file, a cluster job's output) a plain line is written every few seconds.

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace morphalyst::cli {

class BatchProgress {
public:
    using Clock = std::chrono::steady_clock;

    // `done` files (and `failed` among them) were finished before this call began (resume).
    BatchProgress(std::ostream& err, bool is_terminal, bool quiet, std::size_t total, std::size_t done,
                  std::size_t failed);

    void file_done(bool failed);
    // A message of its own line (a failed file), kept clear of the redrawn line; with --quiet
    // only when `even_when_quiet` (a fault that stops the batch).
    void message(const std::string& text, bool even_when_quiet = false);
    // Shows the state when it is due; `now` is passed for tests.
    void tick(Clock::time_point now = Clock::now());
    // The closing line.
    void finish(Clock::time_point now = Clock::now());

    std::size_t done() const { return done_; }
    std::size_t failed() const { return failed_; }
    // "[12/100] 3.4 files/s, 0:26 left, 1 failed"
    std::string status_text(Clock::time_point now) const;

private:
    std::ostream& err_;
    bool is_terminal_;
    bool quiet_;
    std::size_t total_;
    std::size_t done_;
    std::size_t failed_;
    std::size_t done_before_;
    Clock::time_point start_;
    Clock::time_point last_shown_;
    bool line_open_ = false;  // a redrawn line is on the terminal

    void clear_line();
};

// "1:02:03" or "2:03".
std::string format_duration(double seconds);

}  // namespace morphalyst::cli
