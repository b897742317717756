#include "gui/run_worker.hpp"

#include <chrono>

namespace morphalyst::gui {

RunWorker::RunWorker(MainProcess& process, Kind kind, QObject* parent) : QObject(parent), process_(process), kind_(kind) {}

RunWorker::~RunWorker() {
    if (thread_ == nullptr) return;
    if (!thread_->isFinished()) {
        // The driver is still ours: stop it and take the hook back before it goes.
        cancel();
        thread_->wait();
        process_.set_progress(nullptr);
        process_.set_interruption_check(nullptr);
    }
    delete thread_;
}

void RunWorker::start() {
    process_.set_progress(&progress_);
    process_.set_interruption_check([this] { progress_.check(); });
    thread_ = QThread::create([this] {
        const auto started = std::chrono::steady_clock::now();
        try {
            if (kind_ == Kind::run) {
                process_.run();
            } else {
                process_.prepare();
            }
        } catch (const RunCancelled&) {
            outcome_.cancelled = true;
        } catch (const std::exception& failure) {
            outcome_.error = failure.what();
            if (outcome_.error.empty()) outcome_.error = "The run failed.";
        }
        outcome_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    });
    // Delivered on the thread this object lives on, after the work is complete.
    connect(thread_, &QThread::finished, this, [this] {
        process_.set_progress(nullptr);
        process_.set_interruption_check(nullptr);
        emit finished();
    });
    thread_->start();
}

void RunWorker::wait() {
    if (thread_ != nullptr) thread_->wait();
}

}  // namespace morphalyst::gui
