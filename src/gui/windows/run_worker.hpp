#pragma once
// Runs a driver's preview (prepare) or run on a thread of its own, so that the window stays
// responsive; progress goes through the driver's progress hook, Cancel through its
// interruption check. The driver must not be touched by anyone else until finished() has
// been emitted; from then on the worker no longer touches it, and it may be gone.

#include "core/run/main_process.hpp"
#include "gui/kit/task_worker.hpp"

namespace morphalyst::gui {

class RunWorker : public TaskWorker {
    Q_OBJECT
public:
    enum class Kind { preview, run };

    RunWorker(MainProcess& process, Kind kind, QObject* parent = nullptr);

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace morphalyst::gui
