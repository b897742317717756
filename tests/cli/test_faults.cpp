// Faults a careless or unlucky user meets, in real folders: output files that cannot be
// written, files that change while a batch runs, temporaries left by killed runs, runs that
// share an output folder, too many data blocks, and settings that can never fit anything.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../core/output/output_test_folder.hpp"
#include "cli/batch_file_run.hpp"
#include "cli/batch_jsonl.hpp"
#include "cli/json_reader.hpp"
#include "cli_run.hpp"
#include "core/settings/run_settings.hpp"

namespace morphalyst::cli {
namespace {

namespace fs = std::filesystem;
using morphalyst::testing::CliRun;
using morphalyst::testing::read_file;
using morphalyst::testing::TemporaryFolder;
using morphalyst::testing::write_file;

const std::string DATA = std::string(MORPHALYST_TEST_DATA) + "/";

CliRun cli(const std::vector<std::string>& args) { return morphalyst::testing::run_cli_captured(args); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The names in a folder, without the hidden ones.
std::set<std::string> visible_names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with('.')) names.insert(name);
    }
    return names;
}

std::vector<Json> read_lines(const fs::path& file) {
    std::vector<Json> lines;
    const std::string text = read_file(file);
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start = end + 1)) {
        lines.push_back(parse_json(text.substr(start, end - start)));
    }
    return lines;
}

// Runs the program in processes of their own, all at once, and waits for them all.
void run_side_by_side(const std::vector<std::vector<std::string>>& runs) {
    std::vector<pid_t> pids;
    for (const auto& args : runs) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(MORPHALYST_CLI_PATH)};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(MORPHALYST_CLI_PATH, argv.data());
            _exit(127);
        }
        pids.push_back(pid);
    }
    for (const pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

void set_change_time(const fs::path& path, const timespec& time) {
    const timespec times[2] = {time, time};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

timespec change_time_of(const fs::path& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mtim;
}

}  // namespace

// A file whose output files are not all written is a failed file whose line says why; once
// the cause is gone, --resume does it again and writes them.
TEST(Faults, UnwrittenOutputFilesFailTheFileAndAreWrittenOnResume) {
    const TemporaryFolder folder;
    const fs::path data = folder.path() / "data";
    fs::create_directories(data);
    fs::copy_file(DATA + "NaCl_rocksalt.cif", data / "NaCl_rocksalt.cif");
    fs::copy_file(DATA + "Fe_bcc_alpha.cif", data / "Fe_bcc_alpha.cif");
    // The names a batch writes, learnt from a batch into another folder.
    const fs::path learnt = folder.path() / "learnt";
    ASSERT_EQ(cli({"batch", "--quiet", "--output-dir", learnt.string(), data.string()}).status, 0);
    const std::set<std::string> names = visible_names(learnt);
    std::vector<std::string> rock_salt_files;
    for (const std::string& name : names) {
        if (name.starts_with("NaCl_rocksalt")) rock_salt_files.push_back(name);
    }
    ASSERT_GE(rock_salt_files.size(), 2u);

    // Folders stand where the rock salt's files would go: no one can write them.
    const fs::path out = folder.path() / "out";
    fs::create_directories(out);
    for (const std::string& name : rock_salt_files) fs::create_directories(out / name / "inside");
    const fs::path results = folder.path() / "results.jsonl";
    const CliRun first = cli({"batch", "--quiet", "--jsonl", results.string(), "--output-dir", out.string(), data.string()});
    EXPECT_EQ(first.status, 1);
    EXPECT_TRUE(contains(first.err, std::to_string(rock_salt_files.size()) + " output files of 1 structure file could "
                                    "not be written (each file's line says why)."))
        << first.err;
    const std::vector<Json> lines = read_lines(results);
    ASSERT_EQ(lines.size(), 2u);
    for (const Json& line : lines) {
        const std::string name = *line.find("filename")->as_string();
        const Json* output_error = line.find("output_error");
        if (contains(name, "Fe_bcc")) {
            EXPECT_TRUE(output_error->is_null());
        } else {
            ASSERT_FALSE(output_error->is_null());
            EXPECT_TRUE(contains(*output_error->as_string(), std::to_string(rock_salt_files.size()) + " of "));
            EXPECT_TRUE(contains(*output_error->as_string(), "could not be written: name output file: "));
            EXPECT_TRUE(contains(*output_error->as_string(), "| reason: Is a directory"));
        }
    }

    for (const std::string& name : rock_salt_files) fs::remove_all(out / name);
    const CliRun resumed =
        cli({"batch", "--jsonl", results.string(), "--resume", "--output-dir", out.string(), data.string()});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_TRUE(contains(resumed.err, "1 file(s) whose output files were not all written, done again")) << resumed.err;
    for (const std::string& name : rock_salt_files) EXPECT_TRUE(fs::is_regular_file(out / name)) << name;
    const std::vector<Json> after = read_lines(results);
    ASSERT_EQ(after.size(), 2u);
    for (const Json& line : after) EXPECT_TRUE(line.find("output_error")->is_null());
}

// The stamp of a line is that of the file as it was read: a file emptied after the list was
// made and restored afterwards (with its old time) is done again by --resume.
TEST(Faults, AFileChangedDuringTheBatchIsDoneAgainOnceRestored) {
    const TemporaryFolder folder;
    const fs::path data = folder.path() / "data";
    fs::create_directories(data);
    const fs::path file = data / "NaCl_rocksalt.cif";
    fs::copy_file(DATA + "NaCl_rocksalt.cif", file);
    const std::string text = read_file(file);
    const timespec listed_time = change_time_of(file);
    const std::optional<FileStamp> listed = read_file_stamp(file.string());
    ASSERT_TRUE(listed);

    // The batch has listed the file; then someone empties it before its worker reads it.
    write_file(file, "");
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.input_dir = data.string() + "/";
    BatchSettings batch{.settings = settings,
                        .models = std::make_shared<const SharedRunModels>(settings),
                        .output_dir = std::nullopt,
                        .read_options = {}};
    const BatchFileResult result = analyse_batch_file(batch, file.string(), [] {});
    EXPECT_TRUE(result.failed);
    const fs::path results = folder.path() / "results.jsonl";
    write_file(results, result.line);
    EXPECT_EQ(*read_lines(results).front().find("size")->as_integer(), 0);

    // Restored as it was, time and all: the listing's stamp again.
    write_file(file, text);
    set_change_time(file, listed_time);
    ASSERT_EQ(read_file_stamp(file.string()), listed);
    const CliRun resumed = cli({"batch", "--jsonl", results.string(), "--resume", data.string()});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_TRUE(contains(resumed.err, "1 file(s) changed since, done again")) << resumed.err;
    const std::vector<Json> lines = read_lines(results);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines.front().find("error")->is_null());
    EXPECT_EQ(*lines.front().find("size")->as_integer(), listed->size);
}

// Temporaries of our pattern that a killed run left are removed by the next run into the
// folder; one still held open, a newer one and files of other names stay.
TEST(Faults, StaleTemporariesOfKilledRunsAreRemoved) {
    const TemporaryFolder folder;
    const fs::path out = folder.path() / "out";
    fs::create_directories(out);
    const std::string stale = ".NaCl_rocksalt_Na1.out.0123456789abcdef.part";
    const std::string held = ".model_fits.csv.fedcba9876543210.part";
    const std::string fresh = ".morphalyst_report.log.00000000000000aa.part";
    const std::string other = ".notes.part";
    for (const std::string& name : {stale, held, fresh, other}) write_file(out / name, "half a file");
    const timespec an_hour_ago{.tv_sec = time(nullptr) - 3600, .tv_nsec = 0};
    for (const std::string& name : {stale, held, other}) set_change_time(out / name, an_hour_ago);
    set_change_time(out / fresh, timespec{.tv_sec = time(nullptr) + 3600, .tv_nsec = 0});
    const int held_fd = open((out / held).c_str(), O_RDONLY);
    ASSERT_EQ(flock(held_fd, LOCK_EX), 0);  // a run that is still writing it

    const CliRun run = cli({"analyse", "--output-dir", out.string(), DATA + "NaCl_rocksalt.cif"});
    close(held_fd);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(out / stale));
    EXPECT_TRUE(fs::exists(out / held));
    EXPECT_TRUE(fs::exists(out / fresh));
    EXPECT_TRUE(fs::exists(out / other));
    EXPECT_TRUE(fs::exists(out / "model_fits.csv"));
}

// Runs that keep existing files claim their numbered names on the disk: six runs of one file
// into one folder at the same time leave six of every file.
TEST(Faults, RunsSideBySideNeverShareANumberedName) {
    const TemporaryFolder folder;
    const fs::path settings = folder.path() / "keep.cfg";
    write_file(settings, "'overwrite_output';False\n");
    const fs::path single = folder.path() / "single";
    ASSERT_EQ(cli({"analyse", "--output-dir", single.string(), DATA + "NaCl_rocksalt.cif"}).status, 0);
    const std::size_t n_files = visible_names(single).size();

    const fs::path shared = folder.path() / "shared";
    fs::create_directories(shared);
    std::vector<std::vector<std::string>> runs(6, {"analyse", "--settings", settings.string(), "--output-dir",
                                                   shared.string(), DATA + "NaCl_rocksalt.cif"});
    run_side_by_side(runs);
    const std::set<std::string> names = visible_names(shared);
    EXPECT_EQ(names.size(), 6 * n_files);
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return name.starts_with("model_fits"); }),
              6);
    for (const std::string& name : names) EXPECT_GT(fs::file_size(shared / name), 0u) << name;
}

// Runs of different files into one folder at the same time: no run's table rows are lost,
// a table another run wrote meanwhile is kept and the later one goes beside it.
TEST(Faults, RunsSideBySideKeepEveryRunsTables) {
    const TemporaryFolder folder;
    const fs::path shared = folder.path() / "shared";
    fs::create_directories(shared);
    const std::vector<std::string> inputs{"NaCl_rocksalt", "Fe_bcc_alpha", "CsCl_ideal_P1", "MgAl2O4_spinel"};
    // Each run also analyses three larger files, so that the runs overlap in time however
    // late a busy machine starts one of them.
    std::vector<std::vector<std::string>> runs;
    for (const std::string& input : inputs) {
        runs.push_back({"analyse", "--output-dir", shared.string(), DATA + input + ".cif", DATA + "beta_Mn_P4132.cif",
                        DATA + "Al2O3_corundum.cif", DATA + "Ge46_clathrate_I_Pm-3n.cif"});
    }
    run_side_by_side(runs);
    std::string tables;
    for (const std::string& name : visible_names(shared)) {
        if (name.starts_with("real_atom_arrangements")) tables += read_file(shared / name);
    }
    for (const std::string& input : inputs) EXPECT_TRUE(contains(tables, input + ".cif")) << input;

    // A later run on its own replaces the tables as before.
    run_side_by_side({{"analyse", "--output-dir", shared.string(), DATA + "Ti_hcp.cif"}});
    EXPECT_TRUE(contains(read_file(shared / "real_atom_arrangements.csv"), "Ti_hcp.cif"));
}

TEST(Faults, AFileOfTooManyDataBlocksIsRefused) {
    const TemporaryFolder folder;
    const std::string file = DATA + "reader/two_blocks.cif";
    const CliRun analysed = cli({"analyse", "--no-output", "--max-blocks", "1", file});
    EXPECT_EQ(analysed.status, 1);
    EXPECT_TRUE(contains(analysed.out, "holds 2 data blocks with atoms, more than max_blocks_per_file (1) allows"))
        << analysed.out;
    const fs::path results = folder.path() / "results.jsonl";
    const CliRun batch = cli({"batch", "--quiet", "--max-blocks", "1", "--jsonl", results.string(), file});
    EXPECT_EQ(batch.status, 1);
    EXPECT_TRUE(contains(*read_lines(results).front().find("error")->as_string(), "more than max_blocks_per_file (1)"));
    EXPECT_EQ(cli({"analyse", "--no-output", "--max-blocks", "0", file}).status, 2);
}

// Settings that could never fit anything are refused with key, value and line; so are
// coordinates no structure has; shape says why nothing fits.
TEST(Faults, SettingsAndCoordinatesThatCanNeverFitAreRefused) {
    const std::string zero_axis = DATA + "faults/zero_axis.txt";
    const std::string unknown_model = DATA + "faults/unknown_model.txt";
    const struct {
        std::string settings;
        std::string message;
    } cases[] = {
        {zero_axis, "has_custom_axis is True but raw_custom_axis is (0.0, 0.0, 0.0), which points nowhere: give a "
                    "direction other than zero (has_custom_axis from line 1 of the settings file " + zero_axis +
                        ", raw_custom_axis from line 2 of the settings file " + zero_axis + ")."},
        {unknown_model, "Line 1 of the settings file " + unknown_model + " cannot be applied: {6: "
                        "['octahedron[platonic]', 'no_such_model']} is not a valid entry for 'dict_model_names_by_cn', "
                        "which needs a map of vertex counts to lists of model names, each a model of the library "
                        "with that many vertices."},
    };
    for (const auto& c : cases) {
        for (const char* command : {"analyse", "batch"}) {
            const CliRun run = cli({command, "--settings", c.settings, DATA + "NaCl_rocksalt.cif"});
            EXPECT_EQ(run.status, 2) << c.settings;
            EXPECT_TRUE(contains(run.err, c.message)) << run.err;
        }
    }

    const CliRun huge = cli({"analyse", "--no-output", "--molecules", DATA + "faults/huge_coordinate.xyz"});
    EXPECT_EQ(huge.status, 1);
    EXPECT_TRUE(contains(huge.out, "The coordinates at line 5 of the input file 'huge_coordinate.xyz' ('H2 1e308 0.0 "
                                   "0.0') lie more than 10000000 Å (1 mm) from the origin"))
        << huge.out;
    EXPECT_LT(huge.out.size() + huge.err.size(), 1000u);  // no 300-digit numbers

    const CliRun shape = cli({"shape", "--center", "Fe1", "--delta-max", "0", DATA + "elongated_octahedron.xyz"});
    EXPECT_TRUE(contains(shape.out, "no model fits: ")) << shape.out;
    EXPECT_TRUE(contains(shape.out, " vertices were tried; none came within delta_max")) << shape.out;
}

}  // namespace morphalyst::cli
