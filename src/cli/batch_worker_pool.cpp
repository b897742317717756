/*
 * Runs numbered tasks on threads that each take the next index from one atomic counter. Meanwhile
 * the calling thread waits on a condition variable, compares each worker's start time with the
 * time limit, and calls the tick. All shared state sits in a PoolState held through shared
 * pointers, so a detached thread that was given up can still reach it after run_worker_pool
 * returns. Results pass through hand_over under the mutex, which calls deliver, counts the
 * delivery and wakes the waiting thread. A false from deliver pushes the counter past the end, so
 * no thread takes a new task.
 */
#include "cli/batch_worker_pool.hpp"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace morphalyst::cli {
namespace {

using Clock = std::chrono::steady_clock;

// Counts threads that were detached after a time-out and have not yet left work; has_stray_workers
// reads it for the whole process.
std::atomic<int> stray_workers{0};

// Marks a worker holding no task; as the largest size_t it never equals a task index.
constexpr std::size_t NO_TASK = static_cast<std::size_t>(-1);

struct Worker {
    std::thread thread;
    std::atomic<bool> given_up{false};
    std::size_t task = NO_TASK;  // guarded by the pool's mutex
    Clock::time_point started;
};

// Everything the threads share; owned jointly, so that a thread given up may outlive the call.
struct PoolState {
    explicit PoolState(const WorkerPoolJob& job) : run(job.run), n_tasks(job.n_tasks) {}

    const std::function<BatchFileResult(std::size_t, const std::function<void()>&)> run;
    const std::size_t n_tasks;
    std::atomic<std::size_t> next_task{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t n_delivered = 0;
    bool stopped = false;
    std::function<bool(std::size_t, BatchFileResult)> deliver;  // cleared when the call returns

    // Under the mutex.
    void hand_over(std::size_t i, BatchFileResult result) {
        // Once the call has returned, deliver is null; the result is dropped and the delivery
        // count stays as it was.
        if (!deliver) return;  // the call has returned
        if (!deliver(i, std::move(result)) && !stopped) {
            stopped = true;
            // Setting the counter to n_tasks makes every later fetch_add in work return an index
            // at or past the end.
            next_task = n_tasks;
        }
        ++n_delivered;
        changed.notify_all();
    }
};

void work(const std::shared_ptr<PoolState>& state, const std::shared_ptr<Worker>& worker) {
    // A relaxed load keeps the poll cheap for the task; the throw unwinds the task's own stack to
    // the catch in the loop below.
    const std::function<void()> check = [&worker] {
        if (worker->given_up.load(std::memory_order_relaxed)) throw TaskInterrupted{};
    };
    while (!worker->given_up) {
        const std::size_t i = state->next_task.fetch_add(1);
        if (i >= state->n_tasks) break;
        {
            const std::lock_guard lock(state->mutex);
            worker->task = i;
            worker->started = Clock::now();
        }
        BatchFileResult result;
        try {
            result = state->run(i, check);
        } catch (const TaskInterrupted&) {
            break;
        }
        const std::lock_guard lock(state->mutex);
        // The calling thread may have given this task up while it ran and already handed over its
        // time-out result; the late result is dropped, so the task is delivered once.
        if (worker->given_up) break;  // delivered as timed out meanwhile
        worker->task = NO_TASK;
        state->hand_over(i, std::move(result));
    }
    // Only a given-up thread was added to stray_workers, so only such a thread takes itself off.
    if (worker->given_up) stray_workers.fetch_sub(1);
}

}  // namespace

void run_worker_pool(const WorkerPoolJob& job) {
    if (job.n_tasks == 0) return;
    auto state = std::make_shared<PoolState>(job);
    state->deliver = job.deliver;
    std::vector<std::shared_ptr<Worker>> workers;
    const auto start_worker = [&] {
        auto worker = std::make_shared<Worker>();
        worker->thread = std::thread(work, state, worker);
        workers.push_back(std::move(worker));
    };
    // At most one thread per task, and at least one even when n_workers is zero or negative.
    const int n_workers = std::max(1, std::min<int>(job.n_workers, static_cast<int>(job.n_tasks)));
    for (int k = 0; k < n_workers; ++k) start_worker();

    std::unique_lock lock(state->mutex);
    const auto finished = [&] {
        // Done when every task was delivered. After a stop, the call waits only for workers that
        // still have a task and were not given up.
        if (state->n_delivered == job.n_tasks) return true;
        if (!state->stopped) return false;
        for (const auto& worker : workers) {
            if (!worker->given_up && worker->task != NO_TASK) return false;
        }
        return true;
    };
    while (!finished()) {
        // The 100 ms wait bounds how late a time-out is noticed, and it keeps the tick going while
        // nothing is delivered.
        state->changed.wait_for(lock, std::chrono::milliseconds(100));
        if (job.time_limit) {
            const auto now = Clock::now();
            // The size is taken before the loop, so a replacement worker added inside it is not
            // checked in this pass.
            const std::size_t n_running = workers.size();
            for (std::size_t k = 0; k < n_running; ++k) {
                Worker& worker = *workers[k];
                if (worker.given_up || worker.task == NO_TASK || now - worker.started < *job.time_limit) continue;
                // Give the task up: its result is the time-out, its thread stops at its next check.
                worker.given_up = true;
                stray_workers.fetch_add(1);
                // Detached, so the join loop below skips this thread; its shared pointers keep the
                // state alive for it.
                worker.thread.detach();
                state->hand_over(worker.task, job.timed_out(worker.task, job.time_limit->count()));
                // A replacement thread is started only while unclaimed tasks remain.
                if (state->next_task.load() < job.n_tasks) start_worker();
            }
        }
        if (job.tick) job.tick();  // under the lock: never beside a delivery
    }
    // Nothing is delivered after this call: a thread given up drops its result.
    state->deliver = nullptr;
    // The lock is released before joining, because a running worker needs it to finish its last
    // hand-over.
    lock.unlock();
    for (const auto& worker : workers) {
        if (worker->thread.joinable()) worker->thread.join();
    }
}

bool has_stray_workers() { return stray_workers.load() > 0; }

}  // namespace morphalyst::cli
