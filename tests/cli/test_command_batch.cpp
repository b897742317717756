// batch and merge over the bundled structure files: the same fits and tables as analyse,
// the same lines with one or two workers, resuming after a kill, shards and their merge,
// time limits and bad input.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "../core/output/output_test_folder.hpp"
#include "cli/cli_app.hpp"
#include "cli/json_reader.hpp"
#include "cli_run.hpp"

namespace morphalyst::cli {
namespace {

namespace fs = std::filesystem;
using morphalyst::testing::read_file;
using morphalyst::testing::TemporaryFolder;
using morphalyst::testing::write_file;

using morphalyst::testing::CliRun;

// Runs the program and captures its status and both output streams.
CliRun run(const std::vector<std::string>& args) { return morphalyst::testing::run_cli_captured(args); }

// The bundled structure files (not the reader fixtures below them), sorted.
std::vector<fs::path> bundled_files() {
    // directory_iterator does not enter subfolders, so fixtures in folders below are left out.
    // Only regular files ending in .cif or .xyz are kept.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(MORPHALYST_TEST_DATA)) {
        const std::string ending = entry.path().extension().string();
        if (entry.is_regular_file() && (ending == ".cif" || ending == ".xyz")) files.push_back(entry.path());
    }
    // Sorted because directory iteration order is unspecified.
    std::sort(files.begin(), files.end());
    return files;
}

// A folder of links to the bundled files, `copies` times under different names, and one file
// cut short in the middle of its atom table, which no run can read.
fs::path link_bundled_files(const TemporaryFolder& folder, int copies = 1) {
    const fs::path data = folder.path() / "data";
    fs::create_directories(data);
    const std::string rock_salt = read_file(fs::path(MORPHALYST_TEST_DATA) / "NaCl_rocksalt.cif");
    // Keeps the text up to and including the last "Cl1-", so the file stops inside an atom row.
    write_file(data / "cut_short.cif", rock_salt.substr(0, rock_salt.rfind("Cl1-") + 4));
    for (const fs::path& file : bundled_files()) {
        for (int c = 0; c < copies; ++c) {
            // Copy 0 keeps the bundled name; later copies get a prefix. With copies = 3, a file
            // a.cif appears as a.cif, copy1_a.cif and copy2_a.cif. All are symlinks to the same
            // file.
            const std::string name = (c == 0 ? "" : "copy" + std::to_string(c) + "_") + file.filename().string();
            fs::create_symlink(file, data / name);
        }
    }
    return data;
}

// Full paths sorted as strings. These are the names the runs report for each file, so the tests
// compare against them.
std::vector<std::string> sorted_paths(const fs::path& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(folder)) paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Parses each line of the text as a separate JSON document.
std::vector<Json> read_lines(const std::string& text) {
    std::vector<Json> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(parse_json(line));
    return lines;
}

// A line without the members that differ from run to run.
std::string comparable(const Json& line) {
    Json copy = Json::object();
    for (const auto& [key, value] : *line.as_object()) {
        if (key != "seconds") copy.add(key, value);
    }
    return copy.line();
}

// Sorting makes the comparison independent of the order in which rows were written.
std::vector<std::string> sorted_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Compares each table and the run report as sorted lines, since batch and merge may write rows in
// another order. A missing file stops this helper only, not the calling test.
void expect_same_tables(const fs::path& expected, const fs::path& actual) {
    for (const char* name : {"real_atom_arrangements.csv", "model_fits.csv", "morphalyst_report.log"}) {
        ASSERT_TRUE(fs::exists(actual / name)) << name;
        EXPECT_EQ(sorted_lines(read_file(actual / name)), sorted_lines(read_file(expected / name))) << name;
    }
}

TEST(CommandBatch, SameFitsAndOutputFilesAsAnalyse) {
    const TemporaryFolder folder;
    const fs::path data = link_bundled_files(folder);
    std::vector<std::string> args{"analyse", "--json", "--output-dir", (folder.path() / "analysed").string()};
    for (const std::string& path : sorted_paths(data)) args.push_back(path);
    const CliRun analysed = run(args);
    // Two workers run over the same linked folder that analyse was given file by file.
    const CliRun batch = run({"batch", "--quiet", "--jobs", "2", "--output-dir", (folder.path() / "batch").string(),
                              data.string()});
    // Both runs fail on cut_short.cif alone. Status 1 means at least one file failed, not a usage
    // error.
    EXPECT_EQ(batch.status, 1) << batch.err;  // one file cannot be read
    EXPECT_EQ(analysed.status, 1);

    // Keys each file name to its error and arrangements, serialised and joined. Batch lines must
    // reproduce both exactly.
    std::map<std::string, std::string> expected;
    const Json analysed_document = parse_json(analysed.out);
    for (const Json& file : *analysed_document.find("files")->as_array()) {
        expected[*file.find("filename")->as_string()] =
            file.find("error")->line() + file.find("arrangements")->line();
    }
    const std::vector<Json> lines = read_lines(batch.out);
    ASSERT_EQ(lines.size(), expected.size());
    std::size_t n_fits = 0;
    for (const Json& line : lines) {
        const std::string name = *line.find("filename")->as_string();
        EXPECT_EQ(line.find("error")->line() + line.find("arrangements")->line(), expected[name]) << name;
        for (const Json& arrangement : *line.find("arrangements")->as_array())
            n_fits += arrangement.find("fits")->as_array()->size();
    }
    // Guards against a comparison that passes only because nothing was fitted.
    EXPECT_GT(n_fits, 500u);
    // Every output file of analyse, the tables and the report included, with the same content.
    std::size_t n_files = 0;
    // Every file analyse wrote must exist in the batch folder with the same bytes. The count check
    // below then rules out extra files in the batch folder.
    for (const auto& entry : fs::directory_iterator(folder.path() / "analysed")) {
        const fs::path twin = folder.path() / "batch" / entry.path().filename();
        ASSERT_TRUE(fs::exists(twin)) << twin;
        EXPECT_EQ(read_file(twin), read_file(entry.path())) << twin;
        ++n_files;
    }
    EXPECT_EQ(n_files, static_cast<std::size_t>(std::distance(fs::directory_iterator(folder.path() / "batch"),
                                                              fs::directory_iterator())));
}

TEST(CommandBatch, OneAndTwoWorkersGiveTheSameLines) {
    const TemporaryFolder folder;
    const fs::path data = link_bundled_files(folder);
    std::vector<std::vector<std::string>> results;
    for (const char* jobs : {"1", "2"}) {
        const CliRun batch = run({"batch", "--quiet", "--jobs", jobs, data.string()});
        std::vector<std::string> lines;
        // Lines are sorted after dropping the timing, because two workers may finish files in any
        // order.
        for (const Json& line : read_lines(batch.out)) lines.push_back(comparable(line));
        std::sort(lines.begin(), lines.end());
        results.push_back(std::move(lines));
    }
    EXPECT_EQ(results[0].size(), bundled_files().size() + 1);  // and the file cut short
    EXPECT_EQ(results[0], results[1]);
}

TEST(CommandBatch, ShardsCoverTheFilesAndMergeIntoTheTablesOfOneRun) {
    const TemporaryFolder folder;
    const fs::path data = link_bundled_files(folder);
    std::vector<std::string> args{"analyse", "--output-dir", (folder.path() / "analysed").string()};
    for (const std::string& path : sorted_paths(data)) args.push_back(path);
    // The reference tables for the merge. Its status is not checked, since cut_short.cif makes it
    // 1.
    run(args);

    std::multiset<std::string> seen;
    std::vector<std::string> shards;
    // Runs shards 1/3, 2/3 and 3/3 into separate files and collects every reported file name.
    for (int k = 1; k <= 3; ++k) {
        const std::string shard = (folder.path() / ("shard" + std::to_string(k) + ".jsonl")).string();
        run({"batch", "--quiet", "--shard", std::to_string(k) + "/3", "--jsonl", shard, data.string()});
        for (const Json& line : read_lines(read_file(shard))) seen.insert(*line.find("filename")->as_string());
        shards.push_back(shard);
    }
    const std::vector<std::string> all = sorted_paths(data);
    // The multisets are equal only if each file is in exactly one shard, with no gaps and no
    // overlap.
    EXPECT_EQ(seen, std::multiset<std::string>(all.begin(), all.end()));

    // The second shard given twice (under another name): each file once, with a warning.
    const std::string again = (folder.path() / "again.jsonl").string();
    // The copy repeats shard 2's lines under another path, which gives the "more than one line"
    // warning. Listing shards[0] twice by the same path gives the "given more than once" warning.
    fs::copy_file(shards[1], again);
    const std::string merged = (folder.path() / "merged").string();
    const CliRun merge = run({"merge", shards[0], shards[1], shards[2], again, shards[0], "--output-dir", merged});
    EXPECT_EQ(merge.status, 1) << merge.err;  // files that failed stay failed
    EXPECT_NE(merge.err.find("has more than one line"), std::string::npos);
    EXPECT_NE(merge.err.find("'" + shards[0] + "' is given more than once"), std::string::npos);
    expect_same_tables(folder.path() / "analysed", merged);
    const std::vector<Json> lines = read_lines(read_file(fs::path(merged) / "morphalyst_results.jsonl"));
    ASSERT_EQ(lines.size(), all.size());
    // The merged results hold one line per file, in sorted file name order.
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(*lines[i].find("filename")->as_string(), all[i]);
}

// Runs the program in a process of its own; returns its pid.
pid_t spawn(const std::vector<std::string>& args) {
    // The child sends both output streams to /dev/null and replaces itself with the CLI binary,
    // with argv[0] set to its path. _exit(127) runs only if execv fails. It skips the exit
    // handlers and stream flushes the child copied from the parent.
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
    return pid;
}

// Counts newline characters, so a trailing line without one is not counted.
std::size_t count_lines(const fs::path& file) {
    const std::string text = read_file(file);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CommandBatch, KilledBatchResumesWithEveryFileExactlyOnce) {
    const TemporaryFolder folder;
    // Six names per bundled file make the run long enough to kill partway through.
    const fs::path data = link_bundled_files(folder, 6);
    const std::size_t total = sorted_paths(data).size();
    const fs::path results = folder.path() / "results.jsonl";
    const pid_t pid = spawn({"batch", "--jobs", "1", "--jsonl", results.string(), data.string()});
    // Polls about every millisecond, for at most 6000 tries, until 20 lines are written.
    for (int wait = 0; wait < 6000 && (!fs::exists(results) || count_lines(results) < 20); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // SIGKILL cannot be caught, so the program gets no chance to finish the line it is writing.
    kill(pid, SIGKILL);
    int status = 0;
    // Reaps the child so it does not stay a zombie.
    waitpid(pid, &status, 0);
    std::string text = read_file(results);
    // A kill in the middle of a long line's write leaves its start behind: resume would drop it
    // too, but this test cuts a line of its own below, so it starts from the whole lines.
    text.resize(text.rfind('\n') + 1);
    // The number of whole lines left after the kill.
    std::size_t n_done = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    ASSERT_GE(n_done, 20u);
    // If every file was already done, the resume below would have nothing to test.
    ASSERT_LT(n_done, total) << "the batch ended before it was killed";
    // The last line cut in the middle, as a crash in the middle of writing would leave it.
    text.resize(text.size() - 1);
    const std::size_t last_start = text.rfind('\n') + 1;
    const std::string cut_file = *parse_json(text.substr(last_start)).find("filename")->as_string();
    // Keeps half of that line with no newline. A 200-character line keeps its first 100.
    text.resize(last_start + (text.size() - last_start) / 2);
    write_file(results, text);

    const CliRun resumed = run({"batch", "--resume", "--jobs", "2", "--jsonl", results.string(), data.string()});
    EXPECT_EQ(resumed.status, 1);  // one file cannot be read
    // The cut line does not count as done, hence n_done - 1.
    EXPECT_NE(resumed.err.find(std::to_string(n_done - 1) + " of " + std::to_string(total) + " files done before"),
              std::string::npos)
        << resumed.err;
    EXPECT_NE(resumed.err.find("1 cut-short line(s) dropped"), std::string::npos);
    std::multiset<std::string> seen;
    for (const Json& line : read_lines(read_file(results))) seen.insert(*line.find("filename")->as_string());
    const std::vector<std::string> all = sorted_paths(data);
    // Each file, the one whose line was cut included, must be in the results exactly once after
    // the resume.
    EXPECT_EQ(seen, std::multiset<std::string>(all.begin(), all.end()));
    EXPECT_TRUE(seen.contains(cut_file));

    // Nothing left to do; a file that changed since is done again.
    fs::remove(data / "NaCl_rocksalt.cif");
    fs::copy_file(fs::path(MORPHALYST_TEST_DATA) / "NaCl_rocksalt.cif", data / "NaCl_rocksalt.cif");
    const CliRun again = run({"batch", "--resume", "--jsonl", results.string(), data.string()});
    EXPECT_NE(again.err.find("1 file(s) changed since, done again"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("Done: 1 file analysed"), std::string::npos) << again.err;
    // After the file is done again, the results still hold exactly one line per file.
    EXPECT_EQ(count_lines(results), total);
}

TEST(CommandBatch, FileOverTheTimeLimitIsRecordedAndTheRestGoesOn) {
    const TemporaryFolder folder;
    // A thousand atoms, each with twelve ligands to fit: far longer than the limit.
    std::string grid = "1000\ngrid\n";
    for (int i = 0; i < 1000; ++i) {
        grid += "C " + std::to_string(2.0 * (i % 10) + 0.03 * (i % 7)) + " " + std::to_string(2.0 * (i / 10 % 10)) +
                " " + std::to_string(2.0 * (i / 100) + 0.05 * (i % 3)) + "\n";
    }
    write_file(folder.path() / "slow.xyz", grid);
    const fs::path results = folder.path() / "results.jsonl";
    // The rock salt file comes after the slow one, so the check below shows that the run goes on
    // past the time limit.
    const pid_t pid = spawn({"batch", "--file-timeout", "1.5", "--connectivity", "fixed_number", "--n-ligands", "12",
                             "--jsonl", results.string(), (folder.path() / "slow.xyz").string(),
                             std::string(MORPHALYST_TEST_DATA) + "/NaCl_rocksalt.cif"});
    int status = 0;
    waitpid(pid, &status, 0);
    // Fails if the process ended by a signal rather than by exiting.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::map<std::string, Json> lines;
    // Keyed by file name alone, since the two files come from different folders.
    for (const Json& line : read_lines(read_file(results))) lines[fs::path(*line.find("filename")->as_string()).filename()] = line;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(*lines["slow.xyz"].find("timed_out")->as_bool());
    EXPECT_NE(lines["slow.xyz"].find("error")->as_string()->find("time limit of 1.5 s"), std::string::npos);
    // The second file must have no error and a non-empty list of arrangements.
    EXPECT_TRUE(lines["NaCl_rocksalt.cif"].find("error")->is_null());
    EXPECT_FALSE(lines["NaCl_rocksalt.cif"].find("arrangements")->as_array()->empty());
}

TEST(CommandBatch, BadInputGetsClearMessages) {
    const TemporaryFolder folder;
    const std::string nacl = std::string(MORPHALYST_TEST_DATA) + "/NaCl_rocksalt.cif";
    const CliRun good = run({"batch", "--quiet", nacl});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(read_lines(good.out).size(), 1u);

    fs::create_symlink(folder.path() / "nowhere.cif", folder.path() / "dangling.cif");
    // The list holds a comment, a blank line, one file that exists and one that does not. It is
    // given with an @ prefix.
    write_file(folder.path() / "list.txt", "# two files\n\n" + nacl + "\n" + (folder.path() / "gone.cif").string() + "\n");
    const CliRun mixed = run({"batch", "--quiet", "@" + (folder.path() / "list.txt").string(),
                              (folder.path() / "dangling.cif").string(), (folder.path() / "no_folder").string()});
    EXPECT_EQ(mixed.status, 1);
    // Only NaCl_rocksalt.cif gives a line. The dangling link, the missing file and the missing
    // folder give none.
    EXPECT_EQ(read_lines(mixed.out).size(), 1u);  // the one file that exists
    for (const char* text : {"gone.cif' does not exist", "no_folder' does not exist"}) {
        EXPECT_NE(mixed.err.find(text), std::string::npos) << text << "\n" << mixed.err;
    }

    const std::string results = (folder.path() / "r.jsonl").string();
    // An existing results file, even an empty one, makes batch without --resume refuse to start.
    write_file(results, "");
    const std::vector<std::pair<std::vector<std::string>, std::string>> refused{
        {{"batch", "--jsonl", results, nacl}, "exists already"},
        {{"batch", "--resume", nacl}, "--resume needs --jsonl"},
        {{"batch", "--jobs", "0", nacl}, "--jobs needs a whole number"},
        {{"batch", "--shard", "4/3", nacl}, "--shard needs K/N"},
        {{"batch", "--file-timeout", "-1", nacl}, "--file-timeout needs"},
        {{"batch", "--frobnicate", nacl}, "Unknown option --frobnicate"},
        {{"batch", "--quiet"}, "Usage: morphalyst-cli batch"},
        {{"merge", results}, "Usage: morphalyst-cli merge"},
    };
    for (const auto& [args, message] : refused) {
        const CliRun refusal = run(args);
        // Usage errors exit with 2, unlike the 1 used when files fail.
        EXPECT_EQ(refusal.status, 2) << message;
        EXPECT_NE(refusal.err.find(message), std::string::npos) << refusal.err;
    }

    // A merge of a file with a broken line and one that is missing.
    write_file(results, good.out + "{\"filename\": \"cut");
    const CliRun merged = run({"merge", results, "--output-dir", (folder.path() / "m").string()});
    // The broken line is skipped with a warning; it does not fail the merge.
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.err.find("line 2 of '" + results + "' is cut short or unreadable"), std::string::npos);
    EXPECT_EQ(read_lines(read_file(folder.path() / "m/morphalyst_results.jsonl")).size(), 1u);
    const CliRun missing = run({"merge", (folder.path() / "none.jsonl").string(), "--output-dir",
                                (folder.path() / "m").string()});
    // A missing results file fails the merge with status 1.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Cannot read the results file"), std::string::npos);
}

}  // namespace
}  // namespace morphalyst::cli
