#pragma once
// The parts of a run that depend only on the model library: the general relation tree and
// the model precursors. Built once for many drivers of the same settings (one driver per
// file in a batch) and read by all of them, on any number of threads.

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/models/general_symmetree.hpp"
#include "core/models/model_precursor.hpp"
#include "core/settings/run_settings.hpp"

namespace morphalyst {

class SharedRunModels {
public:
    // Builds the relation tree from the settings' vertex-count index and relations, as a
    // driver does before it filters the models. Keeps the settings' model tables alive.
    explicit SharedRunModels(const RunSettings& settings);
    SharedRunModels(const SharedRunModels&) = delete;
    SharedRunModels& operator=(const SharedRunModels&) = delete;

    const std::shared_ptr<const GeneralSymmetree>& symmetree() const { return symmetree_; }

    // The precursor of a model name, built by the first caller that asks for it; callers on
    // other threads wait for that one build instead of repeating it. Rethrows the build's
    // failure to every caller.
    std::shared_ptr<const ModelPrecursor> get_precursor(const std::string& name) const;

    // Number of precursors built so far.
    std::size_t n_precursors() const;

private:
    std::shared_ptr<const ModelTables> model_tables_;  // empty for the built-in tables
    std::shared_ptr<const GeneralSymmetree> symmetree_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::shared_future<std::shared_ptr<const ModelPrecursor>>> precursors_;

    const ModelTables& tables() const { return model_tables_ ? *model_tables_ : builtin_model_tables(); }
};

}  // namespace morphalyst
