#pragma once
// A pool of worker threads that runs numbered tasks, each once, and delivers one result per
// task. A task that runs past the time limit is delivered as timed out at once; its thread
// is told to stop at its next interruption check and a fresh thread takes its place, so
// that one pathological task never stalls the others.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "cli/batch_file_run.hpp"

namespace morphalyst::cli {

// Thrown by an interruption check of a task that was given up; deliberately no
// std::exception, so that no handler for ordinary failures takes it.
struct TaskInterrupted {};

struct WorkerPoolJob {
    std::size_t n_tasks = 0;
    int n_workers = 1;
    std::optional<std::chrono::duration<double>> time_limit;
    // Runs task i and returns its result; calls `check` now and then (it throws
    // TaskInterrupted once the task was given up). Must not throw anything else. Runs on the
    // workers, and may go on after run_worker_pool returned for a task given up: whatever
    // it reads must be owned by the function object itself.
    std::function<BatchFileResult(std::size_t i, const std::function<void()>& check)> run;
    // The result of task i when it was given up after `seconds`.
    std::function<BatchFileResult(std::size_t i, double seconds)> timed_out;
    // Receives each task's result exactly once; calls are never concurrent. Returning false
    // stops the pool: no further task is started, and the call returns once the running
    // ones are done (their results are still delivered).
    std::function<bool(std::size_t i, BatchFileResult result)> deliver;
    // Called on the calling thread about ten times a second while the tasks run, never at
    // the same time as `deliver`.
    std::function<void()> tick;
};

// Runs all tasks and returns when each was delivered, or when the pool was stopped.
void run_worker_pool(const WorkerPoolJob& job);

// True while a thread of a task that was given up is still running: a process must then
// end without running static destructors under it (std::_Exit after flushing its output).
bool has_stray_workers();

}  // namespace morphalyst::cli
