/*
 * Tests SharedRunModels, a model store built from settings and shared between drivers and threads,
 * together with MainProcess's interruption check. In the first test, four threads request the same
 * precursors and must all receive identical pointers, one per name. In the second, a driver given
 * the shared store must adopt its symmetree during prepare. The last test shows the check runs
 * before the first structure is read, so its throw leaves no structures behind.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "core/run/main_process.hpp"
#include "core/run/shared_run_models.hpp"

namespace morphalyst {
namespace {

TEST(SharedRunModels, EachPrecursorIsBuiltOnceForAllThreads) {
    const SharedRunModels models(DICT_INPUT_DEFAULT());
    const std::vector<std::string> names{"octahedron[platonic]", "tetrahedron[platonic]", "cube[platonic]",
                                         "trigonal_prism[-6m2]"};
    std::vector<std::vector<const ModelPrecursor*>> seen(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                // Each thread records the pointer it got for every name over 20 rounds, so all
                // threads compete for each first build.
                for (const std::string& name : names) seen[t].push_back(models.get_precursor(name).get());
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Identical lists across threads show that no thread received a second, separate build.
    for (const auto& list : seen) EXPECT_EQ(list, seen.front());
    EXPECT_EQ(std::set<const ModelPrecursor*>(seen.front().begin(), seen.front().end()).size(), names.size());
    // The count equals the number of distinct names, so repeated requests built nothing new.
    EXPECT_EQ(models.n_precursors(), names.size());
    EXPECT_EQ(models.get_precursor("octahedron[platonic]")->name, "octahedron[platonic]");
    // A failed build fails every caller, not only the first.
    EXPECT_THROW(models.get_precursor("no_such_model[x]"), std::out_of_range);
    EXPECT_THROW(models.get_precursor("no_such_model[x]"), std::out_of_range);
}

TEST(SharedRunModels, DriverTakesTheSharedTreeAndPrecursors) {
    RunSettings settings = DICT_INPUT_DEFAULT();
    auto models = std::make_shared<const SharedRunModels>(settings);
    MainProcess process(settings);
    process.use_shared_models(models);
    process.prepare();
    // prepare must take over the shared tree instead of building its own.
    EXPECT_EQ(process.dict_process.dict_general_symmetree_nodes, models->symmetree());
}

TEST(MainProcessInterruption, CheckStopsTheRunBeforeTheNextStructure) {
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.input_filenames = {"a.xyz"};
    // One carbon atom at the origin with basic cell parameters is enough input, since the run
    // stops before reading it.
    settings.dict_input_file_data.insert_or_assign(
        "a.xyz", InputFileData{{}, BASIC_CELL_PARAMETERS, {RawAtomRecord{"C1", "C", {0, 0, 0}}}});
    MainProcess process(settings);
    int calls = 0;
    process.set_interruption_check([&calls] {
        ++calls;
        throw std::runtime_error("stop");
    });
    EXPECT_THROW(process.run(), std::runtime_error);
    // Exactly one call shows the throw ends the run at the first check.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(process.structures.empty());
}

}  // namespace
}  // namespace morphalyst
