/*
 * Builds each model precursor once per name across threads. The first caller inserts a shared
 * future under the mutex and builds outside it. It then fulfils the promise with the result or the
 * exception, while later callers wait on that same future.
 */
#include "core/run/shared_run_models.hpp"

namespace morphalyst {

SharedRunModels::SharedRunModels(const RunSettings& settings)
    : model_tables_(settings.model_tables),
      symmetree_(std::make_shared<const GeneralSymmetree>(
          construct_symmetrees(settings.dict_model_names_by_cn, settings.tables().dict_model_relations))) {}

std::shared_ptr<const ModelPrecursor> SharedRunModels::get_precursor(const std::string& name) const {
    std::promise<std::shared_ptr<const ModelPrecursor>> promise;
    std::shared_future<std::shared_ptr<const ModelPrecursor>> future;
    bool builds = false;
    {
        const std::lock_guard lock(mutex_);
        auto found = precursors_.find(name);
        if (found == precursors_.end()) {
            // The map holds the future of this call's own promise, so only this caller may set it.
            found = precursors_.emplace(name, promise.get_future().share()).first;
            builds = true;
        }
        future = found->second;
    }
    // The build runs outside the lock, so that threads asking for other models go on.
    if (builds) {
        try {
            promise.set_value(std::make_shared<const ModelPrecursor>(get_model_record(tables(), name)));
        } catch (...) {
            // The failure stays in the map, so later callers get it rethrown without a new build.
            promise.set_exception(std::current_exception());
        }
    }
    return future.get();
}

std::size_t SharedRunModels::n_precursors() const {
    const std::lock_guard lock(mutex_);
    return precursors_.size();
}

}  // namespace morphalyst
