// The parts of batch that need no analysis: the file list, shards, progress text and the
// worker pool.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "../core/output/output_test_folder.hpp"
#include "cli/batch_file_list.hpp"
#include "cli/batch_progress.hpp"
#include "cli/batch_worker_pool.hpp"

namespace morphalyst::cli {
namespace {

namespace fs = std::filesystem;
using morphalyst::testing::TemporaryFolder;
using morphalyst::testing::write_file;

TEST(BatchFileList, FoldersListsAndRepeatsGiveEachFileOnceSorted) {
    const TemporaryFolder folder;
    const fs::path root = folder.path();
    fs::create_directories(root / "cod/1/00");
    fs::create_directories(root / "cod/morphalyst_output");
    fs::create_directories(root / "cod/results");
    // The expected list leaves out the .txt file and the files under morphalyst_output and under
    // the folder passed as the second argument. It keeps the upper-case .CIF and the .xyz.
    for (const char* name : {"cod/1/00/b.cif", "cod/1/00/a.CIF", "cod/2.xyz", "cod/notes.txt",
                             "cod/morphalyst_output/x_minicart.cif", "cod/results/y.cif", "single.cif"}) {
        write_file(root / name, "data");
    }
    // The list file holds a '#' line, a blank line, one path padded with spaces and ended by CRLF,
    // a path through "/./", and a path that does not exist.
    write_file(root / "list.txt", "# chosen files\n\n  " + (root / "single.cif").string() + "  \r\n" +
                                      (root / "cod/./2.xyz").string() + "\n" + (root / "gone.cif").string() + "\n");
    // The arguments are a folder, a list marked by '@', a file the folder already holds, a missing
    // folder and a missing list. The second argument, with its trailing slash, names the folder
    // whose files are left out.
    const BatchFileList list = gather_batch_files(
        {(root / "cod").string(), "@" + (root / "list.txt").string(), (root / "cod/1/00/b.cif").string(),
         (root / "missing_folder").string(), "@" + (root / "no_list.txt").string()},
        (root / "cod/results").string() + "/");
    const std::string r = root.string();
    // The result is sorted with each file once. b.cif, reached both through the folder and
    // directly, appears a single time, and "cod/./2.xyz" merges with the folder's own 2.xyz.
    EXPECT_EQ(list.paths, (std::vector<std::string>{r + "/cod/1/00/a.CIF", r + "/cod/1/00/b.cif", r + "/cod/2.xyz",
                                                    r + "/single.cif"}));
    // Problems follow argument order: gone.cif, reached through the list given second, comes
    // before missing_folder, given fourth. Missing inputs do not stop the others from being
    // gathered.
    ASSERT_EQ(list.problems.size(), 3u);
    EXPECT_NE(list.problems[0].find("gone.cif' does not exist"), std::string::npos);
    EXPECT_NE(list.problems[1].find("missing_folder' does not exist"), std::string::npos);
    EXPECT_NE(list.problems[2].find("Cannot read the list file"), std::string::npos);
    // single.cif sits directly in the root, so the common folder is the root itself with a
    // trailing slash.
    EXPECT_EQ(get_common_folder(list.paths), r + "/");
}

TEST(BatchFileList, CommonFolderIsAWholeFolderName) {
    // The cut is made at a slash, so "/data/ab" and "/data/ac" share "/data/" and not "/data/a".
    EXPECT_EQ(get_common_folder({"/data/ab/x.cif", "/data/ac/y.cif"}), "/data/");
    EXPECT_EQ(get_common_folder({"/data/cod/1.cif"}), "/data/cod/");
    // Paths without a slash, like an empty list, share no folder and give "".
    EXPECT_EQ(get_common_folder({"a.cif", "b.cif"}), "");
    // "/data/x1.cif" is a string prefix of the other path but not one of its folders.
    EXPECT_EQ(get_common_folder({"/data/x1.cif", "/data/x1.cif.d/y.cif"}), "/data/");
    EXPECT_EQ(get_common_folder({}), "");
}

TEST(BatchShards, SlicesCoverTheListExactlyOnce) {
    std::vector<std::string> paths;
    for (int i = 0; i < 23; ++i) paths.push_back("f" + std::to_string(100 + i));
    // For each n, the shards k = 1..n are taken in turn. n = 40 exceeds the 23 paths, so some
    // slices are empty.
    for (std::size_t n : {1u, 2u, 3u, 7u, 23u, 40u}) {
        std::multiset<std::string> seen;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto slice = select_shard(paths, {k, n});
            // No slice holds more than ceil(23/n) paths; for n = 7, (23 + 6) / 7 = 4.
            EXPECT_LE(slice.size(), (paths.size() + n - 1) / n);
            seen.insert(slice.begin(), slice.end());
        }
        // The slices are compared as a multiset, so a path given twice fails as surely as a lost
        // one.
        EXPECT_EQ(seen, std::multiset<std::string>(paths.begin(), paths.end())) << n;
    }
    EXPECT_EQ(parse_shard("2/8")->k, 2u);
    // A shard must be written "k/n" with 1 <= k <= n. Zero, k above n, missing parts, letters,
    // trailing text, a sign and the empty string all give an empty result.
    for (const char* bad : {"0/3", "4/3", "1/0", "1", "a/b", "1/3x", "/3", "-1/3", ""}) {
        EXPECT_FALSE(parse_shard(bad)) << bad;
    }
}

TEST(BatchProgress, StatusRateTimeLeftAndQuiet) {
    std::ostringstream err;
    // After 20 more files, one of them failed, the status reads [30/100] with 2 failed. The 10 and
    // the 1 are counted as already done and already failed before this run.
    BatchProgress progress(err, false, false, 100, 10, 1);
    const auto start = BatchProgress::Clock::now();
    for (int i = 0; i < 20; ++i) progress.file_done(i == 3);
    // The rate counts only this run's files, 20 in 10 s = 2.0 files/s. The time left is 70
    // remaining / 2.0 = 35 s, printed "0:35".
    EXPECT_EQ(progress.status_text(start + std::chrono::seconds(10)), "[30/100] 2.0 files/s, 0:35 left, 2 failed");
    progress.tick(start + std::chrono::seconds(1));  // too early for a log line
    EXPECT_EQ(err.str(), "");
    // By 6 s a log line is due, and it carries the same status text.
    progress.tick(start + std::chrono::seconds(6));
    EXPECT_NE(err.str().find("[30/100]"), std::string::npos);
    // 3725 s is 1 h, 2 min and 5 s; the minutes and seconds are padded to two digits.
    EXPECT_EQ(format_duration(3725), "1:02:05");

    std::ostringstream quiet_err;
    // With both boolean arguments true, nothing is written: not a failure, a message, a late tick
    // or finish.
    BatchProgress quiet(quiet_err, true, true, 5, 0, 0);
    quiet.file_done(true);
    quiet.message("failed: x");
    quiet.tick(start + std::chrono::hours(1));
    quiet.finish();
    EXPECT_EQ(quiet_err.str(), "");
}

TEST(BatchWorkerPool, EveryTaskDeliveredOnceAndSlowTasksGivenUp) {
    std::atomic<int> running_slow{0};
    WorkerPoolJob job;
    job.n_tasks = 40;
    job.n_workers = 3;
    // Tasks 7, 17, 27 and 37 never return on their own, so each must end by reaching this 300 ms
    // limit.
    job.time_limit = std::chrono::milliseconds(300);
    job.run = [&running_slow](std::size_t i, const std::function<void()>& check) {
        if (i % 10 == 7) {  // never finishes on its own; stops at its interruption check
            ++running_slow;
            while (true) {
                // The loop can only be left through check, which is how the pool interrupts a task
                // it has given up on.
                check();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return BatchFileResult{.line = std::to_string(i), .failed = false, .message = ""};
    };
    job.timed_out = [](std::size_t i, double) {
        // A given-up task is delivered through timed_out instead of its own result, and is marked
        // failed.
        return BatchFileResult{.line = "timeout " + std::to_string(i), .failed = true, .message = ""};
    };
    std::map<std::size_t, std::string> delivered;
    int repeated = 0;
    job.deliver = [&](std::size_t i, BatchFileResult result) {
        // An index delivered a second time counts as a repeat. Returning true lets the pool go on.
        repeated += delivered.contains(i) ? 1 : 0;
        delivered[i] = result.line;
        return true;
    };
    run_worker_pool(job);
    EXPECT_EQ(repeated, 0);
    ASSERT_EQ(delivered.size(), 40u);
    for (std::size_t i = 0; i < 40; ++i) {
        EXPECT_EQ(delivered[i], i % 10 == 7 ? "timeout " + std::to_string(i) : std::to_string(i));
    }
    // Each slow task was started exactly once, so none was retried after it timed out.
    EXPECT_EQ(running_slow, 4);
    // The given-up threads stop at their next check.
    for (int wait = 0; wait < 200 && has_stray_workers(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(has_stray_workers());
}

TEST(BatchWorkerPool, RefusedDeliveryStopsTheRest) {
    WorkerPoolJob job;
    job.n_tasks = 1000;
    job.n_workers = 2;
    job.run = [](std::size_t i, const std::function<void()>&) { return BatchFileResult{.line = std::to_string(i), .failed = false, .message = ""}; };
    int delivered = 0;
    // The fifth call returns false because 5 < 5 fails, which asks the pool to stop handing out
    // tasks.
    job.deliver = [&](std::size_t, BatchFileResult) { return ++delivered < 5; };
    run_worker_pool(job);
    // With two workers, the results of tasks already underway can still arrive, which allows up to
    // 7 deliveries.
    EXPECT_GE(delivered, 5);
    EXPECT_LE(delivered, 7);  // at most the tasks already running when it stopped
}

}  // namespace
}  // namespace morphalyst::cli
