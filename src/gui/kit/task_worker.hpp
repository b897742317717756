#pragma once
// Runs one piece of long work on a thread of its own, so that the window stays responsive:
// the work reports its progress to, and checks for Cancel through, the RunProgress it is
// handed (check() throws RunCancelled once Cancel was asked for). finished() is delivered on
// the thread this object lives on, after the work has ended.

#include <QObject>
#include <QThread>
#include <functional>
#include <string>

#include "core/run/run_progress.hpp"

namespace morphalyst::gui {

class TaskWorker : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(RunProgress&)>;

    struct Outcome {
        bool cancelled = false;
        std::string error;   // the failure's message; empty when the work succeeded
        double seconds = 0;  // wall-clock time of the work
    };

    explicit TaskWorker(Work work, QObject* parent = nullptr);
    // Cancels and waits for a thread still working.
    ~TaskWorker() override;

    void start();
    // Asks the work to stop at its next check; finished() follows.
    void cancel() { progress_.request_cancel(); }
    // Blocks until the thread has ended (finished() is still delivered through the event loop).
    void wait();
    bool is_running() const { return thread_ != nullptr && !thread_->isFinished(); }

    RunProgressSnapshot progress() const { return progress_.snapshot(); }
    // Complete once finished() has been emitted.
    const Outcome& outcome() const { return outcome_; }

signals:
    void finished();

private:
    Work work_;
    RunProgress progress_;
    Outcome outcome_;
    QThread* thread_ = nullptr;
};

}  // namespace morphalyst::gui
