#pragma once
// Runs a driver's preview (prepare) or run on a thread of its own, so that the window stays
// responsive; progress goes through the driver's progress hook, Cancel through its
// interruption check. The driver
// must not be touched by anyone else until finished() has been emitted.

#include <QObject>
#include <QThread>
#include <memory>
#include <string>

#include "core/run/main_process.hpp"
#include "core/run/run_progress.hpp"

namespace morphalyst::gui {

class RunWorker : public QObject {
    Q_OBJECT
public:
    enum class Kind { preview, run };

    struct Outcome {
        bool cancelled = false;
        std::string error;   // the failure's message; empty when the work succeeded
        double seconds = 0;  // wall-clock time of the driver's work
    };

    RunWorker(MainProcess& process, Kind kind, QObject* parent = nullptr);
    // Cancels and waits for a thread still working: the driver is left alone afterwards. Once
    // finished() was emitted, the worker no longer touches the driver, which may be gone.
    ~RunWorker() override;

    void start();
    // Asks the driver to stop at its next interruption check; finished() follows.
    void cancel() { progress_.request_cancel(); }
    // Blocks until the thread has ended (finished() is still delivered through the event loop).
    void wait();
    bool is_running() const { return thread_ != nullptr && !thread_->isFinished(); }

    Kind kind() const { return kind_; }
    RunProgressSnapshot progress() const { return progress_.snapshot(); }
    // Complete once finished() has been emitted.
    const Outcome& outcome() const { return outcome_; }

signals:
    void finished();

private:
    MainProcess& process_;
    Kind kind_;
    RunProgress progress_;
    Outcome outcome_;
    QThread* thread_ = nullptr;
};

}  // namespace morphalyst::gui
