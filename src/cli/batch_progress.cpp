/*
 * Tracks how many files of a batch are finished and failed, and writes that state to an error
 * stream. tick limits output to once every 250 ms on a terminal, where it overwrites one line
 * using a carriage return and an erase-line escape, or once every 5 s elsewhere. message prints a
 * whole line after clearing any redrawn one. finish prints the closing summary. Counts handed over
 * from a resumed run are kept in done_before_, so that rate and time left cover only the files
 * finished since this object was made.
 */
#include "cli/batch_progress.hpp"

#include <cmath>
#include <cstdio>

namespace morphalyst::cli {
namespace {

// The shortest gap between two status lines on a terminal; LOG_INTERVAL is the gap when standard
// error is not a terminal.
constexpr auto TERMINAL_INTERVAL = std::chrono::milliseconds(250);
constexpr auto LOG_INTERVAL = std::chrono::seconds(5);

}  // namespace

std::string format_duration(double seconds) {
    // Negative input is clamped to zero, then rounded to whole seconds: 3723.4 becomes 3723, shown
    // as 1:02:03, while 125 has no hours field and is shown as 2:05.
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    }
    return text;
}

BatchProgress::BatchProgress(std::ostream& err, bool is_terminal, bool quiet, std::size_t total, std::size_t done,
                             std::size_t failed)
    : err_(err), is_terminal_(is_terminal), quiet_(quiet), total_(total), done_(done), failed_(failed),
      done_before_(done), start_(Clock::now()), last_shown_(start_) {}

void BatchProgress::file_done(bool failed) {
    ++done_;
    if (failed) ++failed_;
}

std::string BatchProgress::status_text(Clock::time_point now) const {
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const std::size_t done_here = done_ - done_before_;
    std::string text = "[" + std::to_string(done_) + "/" + std::to_string(total_) + "]";
    // Rate and time left appear only once a file has finished since start and time has passed, so
    // the division never has zero below it. Example: 12 done of 100 with 2 done before, 10 over 5
    // s gives 2.0 files/s and 88 / 2 = 44 s, shown as 0:44 left.
    if (done_here > 0 && elapsed > 0.0) {
        const double rate = static_cast<double>(done_here) / elapsed;
        char figure[32];
        std::snprintf(figure, sizeof figure, " %.1f files/s", rate);
        text += figure;
        if (done_ < total_) text += ", " + format_duration(static_cast<double>(total_ - done_) / rate) + " left";
    }
    text += ", " + std::to_string(failed_) + " failed";
    return text;
}

void BatchProgress::clear_line() {
    // Carriage return then erase-to-end-of-line wipes the redrawn status, so the next text starts
    // at column zero.
    if (line_open_) err_ << "\r\033[K";
    line_open_ = false;
}

void BatchProgress::message(const std::string& text, bool even_when_quiet) {
    if (quiet_ && !even_when_quiet) return;
    clear_line();
    err_ << text << "\n";
    err_.flush();
}

void BatchProgress::tick(Clock::time_point now) {
    if (quiet_) return;
    if (now - last_shown_ < (is_terminal_ ? TERMINAL_INTERVAL : std::chrono::duration_cast<Clock::duration>(LOG_INTERVAL)))
        return;
    last_shown_ = now;
    if (is_terminal_) {
        // No newline here: the next tick or clear_line overwrites this line, and line_open_
        // records that one is showing.
        err_ << "\r\033[K" << status_text(now);
        line_open_ = true;
    } else {
        err_ << status_text(now) << "\n";
    }
    err_.flush();
}

void BatchProgress::finish(Clock::time_point now) {
    if (quiet_) return;
    clear_line();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const std::size_t done_here = done_ - done_before_;
    err_ << "Done: " << done_here << " file" << (done_here == 1 ? "" : "s") << " analysed in "
         << format_duration(elapsed);
    if (done_here > 0 && elapsed > 0.0) {
        char figure[32];
        std::snprintf(figure, sizeof figure, " (%.1f files/s)", static_cast<double>(done_here) / elapsed);
        err_ << figure;
    }
    // Files counted before a resume are reported apart and are left out of the rate.
    if (done_before_ > 0) err_ << ", " << done_before_ << " done before";
    err_ << "; " << failed_ << " of " << total_ << " failed.\n";
    err_.flush();
}

}  // namespace morphalyst::cli
