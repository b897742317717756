/*
 * Builds the task a RunWorker hands to TaskWorker: a function that prepares or runs the given
 * driver with the worker's progress object. DriverHooks connects the progress and the interruption
 * check for the length of that one call and disconnects them afterwards, even when the call ends
 * by an exception.
 */
#include "gui/windows/run_worker.hpp"

namespace morphalyst::gui {
namespace {

// Hands the driver the worker's progress and check, and takes them back whatever happens.
class DriverHooks {
public:
    DriverHooks(MainProcess& process, RunProgress& progress) : process_(process) {
        process_.set_progress(&progress);
        // The check captures progress by reference, so it has to be removed before progress goes
        // away, which the destructor does.
        process_.set_interruption_check([&progress] { progress.check(); });
    }
    ~DriverHooks() {
        process_.set_progress(nullptr);
        process_.set_interruption_check(nullptr);
    }
    DriverHooks(const DriverHooks&) = delete;
    DriverHooks& operator=(const DriverHooks&) = delete;

private:
    MainProcess& process_;
};

}  // namespace

RunWorker::RunWorker(MainProcess& process, Kind kind, QObject* parent)
    : TaskWorker(
          [&process, kind](RunProgress& progress) {
              // Constructed first and destroyed last within the task, so the hooks cover the whole
              // of run() or prepare().
              const DriverHooks hooks(process, progress);
              if (kind == Kind::run) {
                  process.run();
              } else {
                  process.prepare();
              }
          },
          parent),
      kind_(kind) {}

}  // namespace morphalyst::gui
