/*
 * Runs the stored work once on a QThread created by start(). Cancellation, the error text and the
 * elapsed seconds are recorded in outcome_, which the owner reads after finished(). The destructor
 * cancels and waits before deleting the thread.
 */
#include "gui/kit/task_worker.hpp"

#include <chrono>
#include <exception>

namespace morphalyst::gui {

TaskWorker::TaskWorker(Work work, QObject* parent) : QObject(parent), work_(std::move(work)) {}

TaskWorker::~TaskWorker() {
    if (thread_ == nullptr) return;
    if (!thread_->isFinished()) {
        cancel();
        thread_->wait();
    }
    delete thread_;
}

void TaskWorker::start() {
    thread_ = QThread::create([this] {
        const auto started = std::chrono::steady_clock::now();
        try {
            work_(progress_);
        } catch (const RunCancelled&) {
            outcome_.cancelled = true;
        } catch (const std::exception& failure) {
            outcome_.error = failure.what();
            // An exception with an empty message still yields a non-empty error, so an empty error
            // keeps meaning success.
            if (outcome_.error.empty()) outcome_.error = "The work failed.";
        }
        // The time is recorded after a cancel or a failure as well.
        outcome_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    });
    connect(thread_, &QThread::finished, this, [this] { emit finished(); });
    thread_->start();
}

void TaskWorker::wait() {
    if (thread_ != nullptr) thread_->wait();
}

}  // namespace morphalyst::gui
