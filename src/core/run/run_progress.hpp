#pragma once
// How far a run has come, for a caller on another thread, and that caller's request to stop
// it. The run driver reports structures built and arrangements fitted; a driver given no
// progress object reports nothing. To stop, the caller hands the driver check() as its
// interruption check, which it calls where stopping leaves no object half built.

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace morphalyst {

// Raised by check() once a cancel was requested.
class RunCancelled : public std::runtime_error {
public:
    RunCancelled() : std::runtime_error("The run was cancelled.") {}
};

// Structures built (one step per file), their arrangements formed (one per structure),
// arrangements fitted (one per arrangement), output files being written.
enum class RunStage : std::uint8_t { idle, structures, arrangements, fits, output };

struct RunProgressSnapshot {
    RunStage stage = RunStage::idle;
    int done = 0;
    int total = 0;
};

class RunProgress {
public:
    // Any thread.
    void request_cancel() noexcept { cancel_.store(true, std::memory_order_relaxed); }
    bool cancel_requested() const noexcept { return cancel_.load(std::memory_order_relaxed); }
    // Stage and counts are read together, so a reader never sees one stage's count with
    // another stage's total.
    RunProgressSnapshot snapshot() const noexcept;

    // The driver's thread.
    void begin_stage(RunStage stage, int total) noexcept { store(stage, 0, total); }
    void step_done() noexcept;
    // Throws RunCancelled once a cancel was requested.
    void check() const;

private:
    void store(RunStage stage, int done, int total) noexcept;

    std::atomic<bool> cancel_{false};
    std::atomic<std::uint64_t> state_{0};
};

}  // namespace morphalyst
