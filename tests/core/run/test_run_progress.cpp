/*
 * Tests RunProgress, the record of stage and step counts that a run reports into, and how
 * MainProcess drives it. The first test checks a bare RunProgress. The next two run bundled CIF
 * copies and compare a reporting driver, or a reused one, against a plain driver through describe.
 * describe flattens the counters and every fit into one string, so any difference shows up in the
 * text comparison. The last test runs a generated cluster on a worker thread and cancels it from
 * the main thread; the interruption check turns the cancel into a RunCancelled throw.
 */
#include "core/run/run_progress.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "../output/output_test_folder.hpp"
#include "bundled_file_run.hpp"
#include "core/run/main_process.hpp"
#include "core/structures/input_file_parser.hpp"

using namespace morphalyst;
using morphalyst::testing::TemporaryFolder;

namespace {

// Every fit of a finished run as "file | arrangement | model | delta", in list order, with
// the driver's counts.
std::string describe(const MainProcess& process) {
    // The first line holds ten counters, so a change in counting fails a comparison even when
    // every fit line agrees.
    std::ostringstream out;
    out << process.n_structures << ' ' << process.n_arrangements << ' ' << process.n_models << ' '
        << process.n_unique_models << ' ' << process.n_fit_attempts << ' ' << process.n_discarded_fits << ' '
        << process.n_skipped_fits << ' ' << process.n_auxiliary_fits << ' ' << process.n_warnings << ' '
        << process.all_objects.size() << '\n';
    // Structures, arrangements and fits are walked in their stored order, so two runs match only
    // if they produce the same fits in the same order.
    for (const auto& structure : process.structures) {
        for (const ArrangementView* arrangement : structure->arrangement_objects()) {
            for (const FitView* fit : arrangement->fits_in_tree_order()) {
                out << structure->filename() << " | " << arrangement->key().identifier << " | " << fit->full_name()
                    << " | " << fit->delta() << '\n';
            }
        }
    }
    return out.str();
}

// A cube of n^3 alternating Na and Cl atoms as an .xyz file: about n^3 arrangements.
RunSettings settings_for_cluster(const TemporaryFolder& folder, int n) {
    const std::string filename = "cluster.xyz";
    std::ofstream file(folder.path() / filename);
    // The .xyz header is the atom count followed by a comment line; for n = 8 the count is 512.
    file << n * n * n << "\nNaCl cluster\n";
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // The parity of i + j + k alternates the two elements along each axis, and
            // neighbouring grid points lie 2.82 apart on every axis.
            for (int k = 0; k < n; ++k) file << ((i + j + k) % 2 == 0 ? "Na " : "Cl ") << 2.82 * i << ' ' << 2.82 * j << ' ' << 2.82 * k << '\n';
        }
    }
    // The file is closed so its contents are flushed before InputFileParser reads it below.
    file.close();
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.input_dir = folder.text();
    settings.input_filenames = {filename};
    // The parsed file data goes straight into the settings, keyed by the same file name that
    // input_filenames lists.
    settings.dict_input_file_data = {
        {filename, InputFileParser(filename, (folder.path() / filename).string()).get_file_data()}};
    return settings;
}

}  // namespace

TEST(RunProgress, SnapshotsKeepStageAndCountsTogether) {
    RunProgress progress;
    EXPECT_EQ(progress.snapshot().stage, RunStage::idle);
    // begin_stage sets the total to 3, and one step_done raises done to 1, as the snapshot shows.
    progress.begin_stage(RunStage::fits, 3);
    progress.step_done();
    const RunProgressSnapshot now = progress.snapshot();
    EXPECT_EQ(now.stage, RunStage::fits);
    EXPECT_EQ(now.done, 1);
    EXPECT_EQ(now.total, 3);
    // check throws only after request_cancel has been called.
    EXPECT_NO_THROW(progress.check());
    progress.request_cancel();
    EXPECT_THROW(progress.check(), RunCancelled);
}

TEST(RunProgress, ReportingRunGivesTheResultsOfAPlainRun) {
    TemporaryFolder folder;
    const RunSettings settings = morphalyst::testing::settings_for_bundled_copy(folder, "NaCl_rocksalt.cif");
    MainProcess plain(settings);
    plain.run();
    plain.compile_warnings();

    RunProgress progress;
    MainProcess reporting(settings);
    reporting.set_progress(&progress);
    reporting.run();
    reporting.compile_warnings();
    // Attaching a progress record must not change any fit or counter.
    EXPECT_EQ(describe(reporting), describe(plain));
    const RunProgressSnapshot end = progress.snapshot();
    // The fits stage is the last one reported, and done reaches total when the run ends; this
    // structure gives 2 steps.
    EXPECT_EQ(end.stage, RunStage::fits);
    EXPECT_EQ(end.done, 2);
    EXPECT_EQ(end.total, 2);
}

TEST(RunProgress, DiscardedResultsAreFittedAgainAsByAFreshDriver) {
    TemporaryFolder folder;
    RunSettings settings = morphalyst::testing::settings_for_bundled_copy(folder, "Al2O3_corundum.cif");
    settings.delta_max = 30.0;  // some fits are discarded, and must not be counted twice
    MainProcess fresh(settings);
    fresh.run();
    fresh.compile_warnings();
    ASSERT_GT(fresh.n_discarded_fits, 0);

    MainProcess reused(settings);
    // prepare is called on its own first so the structure pointer can be captured before any run.
    reused.prepare();
    const StructureView* structure = reused.structures.front().get();
    reused.run();
    // discard_results empties the models and objects, but as checked below it keeps the prepared
    // structures.
    reused.discard_results();
    EXPECT_EQ(reused.n_models, 0);
    EXPECT_TRUE(reused.all_objects.empty());
    reused.run();
    reused.compile_warnings();
    // The same structure object is reused, yet the second run must match a fresh driver, discarded
    // fits included.
    EXPECT_EQ(reused.structures.front().get(), structure);
    EXPECT_EQ(describe(reused), describe(fresh));
}

TEST(RunProgress, ACancelAsInterruptionCheckStopsARunOnAnotherThread) {
    TemporaryFolder folder;
    // An 8-cube gives 512 atoms and, by the total checked below, 512 fit steps, enough for the
    // cancel to land mid-run.
    MainProcess process(settings_for_cluster(folder, 8));
    RunProgress progress;
    process.set_progress(&progress);
    // The run polls this check; progress.check throws RunCancelled once a cancel is requested, and
    // that throw leaves run() on the worker.
    process.set_interruption_check([&progress] { progress.check(); });
    bool cancelled = false;
    // finished is atomic because the main loop reads it while the worker writes it; cancelled is
    // read only after join.
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        try {
            process.run();
        } catch (const RunCancelled&) {
            cancelled = true;
        }
        finished = true;
    });
    // Spin until 5 fit steps are done, or until the worker ends early, so the cancel arrives
    // inside the fits stage.
    while (!finished && (progress.snapshot().stage != RunStage::fits || progress.snapshot().done < 5)) {
        std::this_thread::yield();
    }
    progress.request_cancel();
    worker.join();
    EXPECT_TRUE(cancelled);
    const RunProgressSnapshot end = progress.snapshot();
    EXPECT_EQ(end.total, 512);
    // done staying below total shows the run stopped before its last step.
    EXPECT_LT(end.done, end.total);
}
