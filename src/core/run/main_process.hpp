#pragma once
// The run driver: turns one run settings record into structures, arrangements and fits,
// counts them, lays out the list of objects the window shows and compiles the warnings.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/run/run_components.hpp"
#include "core/run/run_progress.hpp"
#include "core/run/run_objects.hpp"
#include "core/settings/run_settings.hpp"
#include "core/run/shared_run_models.hpp"
#include "core/base/warnings.hpp"

namespace morphalyst {

// One line of the display list: a structure, an arrangement or a fit.
using RunObject = std::variant<const StructureView*, const ArrangementView*, const FitView*>;

class MainProcess {
public:
    // Copies the settings; structures, arrangements and fits of this run read that copy.
    explicit MainProcess(const RunSettings& settings, const RunComponents& components = default_run_components());
    // Objects of the run hold references to the settings: a driver stays where it was built.
    MainProcess(const MainProcess&) = delete;
    MainProcess& operator=(const MainProcess&) = delete;

    // Takes the relation tree and the precursors from `models` instead of building its own;
    // they must come from settings with the same model tables and vertex-count index.
    void use_shared_models(std::shared_ptr<const SharedRunModels> models) { shared_models_ = std::move(models); }
    // Called before each structure is built, each model precursor is made and each
    // arrangement is fitted; a check that throws stops the work there (a time limit, a
    // Cancel button).
    void set_interruption_check(std::function<void()> check) { interruption_check_ = std::move(check); }

    // Builds everything up to the precursors; no fitting.
    void prepare();
    // Prepares when no structure exists yet, fits, counts, lays out all_objects and writes
    // the output files when automatic_output is set.
    void run();

    void construct_symmetrees();
    void filter_model_names();
    void create_structures();
    void create_arrangement_objects();
    void count_objects();
    void create_object_list();
    void compile_warnings();
    void write_output_files();

    // Back to the state right after prepare(): the arrangements lose their fits and fit
    // counters, the driver its counts, object list, written file names and output warnings,
    // so that run() fits the prepared structures anew with the results of a fresh run.
    void discard_results();

    // Reports structures built and arrangements fitted to the progress object; nullptr (the
    // default) reports nothing. The object must outlive every prepare() and run() called
    // while it is set.
    void set_progress(RunProgress* progress) { progress_ = progress; }

    RunSettings dict_process;

    int n_structures = 0;
    int n_arrangements = 0;
    int n_models = 0;
    int n_unique_models = 0;
    int n_fit_attempts = 0;
    int n_auxiliary_fits = 0;
    int n_discarded_fits = 0;
    int n_skipped_fits = 0;
    int n_refined_fits = 0;
    int n_output = 0;
    int n_warnings = 0;

    std::vector<std::unique_ptr<StructureView>> structures;
    std::vector<RunObject> all_objects;
    std::vector<Warning> warnings;  // raised by the driver itself (output writing)
    WarningsRegistry dict_warnings;
    std::set<std::string> set_all_free_parameters;
    std::set<std::string> set_all_constrained_parameters;
    std::set<std::string> set_output_filenames;
    std::string output_dir;

    // The driver's entries of the settings record, under their own names.
    std::set<std::string>& set_all_model_names() { return dict_process.set_all_model_names; }
    std::set<std::string>& set_auxiliary_model_names() { return dict_process.set_auxiliary_model_names; }
    auto& dict_model_precursors() { return dict_process.dict_model_precursors; }
    const GeneralSymmetree* dict_general_symmetree_nodes() const { return dict_process.dict_general_symmetree_nodes.get(); }

private:
    void begin_stage(RunStage stage, int total) const {
        if (progress_ != nullptr) progress_->begin_stage(stage, total);
    }
    void step_done() const {
        if (progress_ != nullptr) progress_->step_done();
    }

    const RunComponents& components_;
    RunProgress* progress_ = nullptr;
    std::shared_ptr<const SharedRunModels> shared_models_;
    std::function<void()> interruption_check_;

    void check_interruption() const {
        if (interruption_check_) interruption_check_();
    }
};

// A driver made from the default settings and never prepared: the window's driver before
// its first preview.
const MainProcess& ZERO_PROCESS();

}  // namespace morphalyst
