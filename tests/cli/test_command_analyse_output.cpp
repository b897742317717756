// Output files of analyse: where they go, how to skip them, and what happens when they
// cannot be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "../core/output/output_test_folder.hpp"
#include "cli/cli_app.hpp"
#include "cli_run.hpp"

namespace {

namespace fs = std::filesystem;
using morphalyst::cli::run_cli;
using morphalyst::testing::read_file;
using morphalyst::testing::TemporaryFolder;
using morphalyst::testing::write_file;

const std::string NACL = "NaCl_rocksalt.cif";

using morphalyst::testing::CliRun;

CliRun analyse(std::vector<std::string> args) {
    args.insert(args.begin(), {"analyse", "--connectivity", "distance", "--d-max", "3.0"});
    return morphalyst::testing::run_cli_captured(args);
}

// Every path below the folder, relative to it.
std::set<std::string> contents(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

fs::path copy_rock_salt(const TemporaryFolder& folder) {
    fs::copy_file(fs::path(MORPHALYST_TEST_DATA) / NACL, folder.path() / NACL);
    return folder.path() / NACL;
}

TEST(AnalyseOutput, WritesBesideTheInputByDefaultAndIntoTheChosenFolder) {
    TemporaryFolder folder;
    const fs::path input = copy_rock_salt(folder);
    const CliRun beside = analyse({input.string()});
    ASSERT_EQ(beside.status, 0) << beside.err;
    const fs::path out = folder.path() / "morphalyst_output";
    EXPECT_TRUE(fs::is_regular_file(out / "NaCl_rocksalt_Na1_Cl6Na.out"));
    EXPECT_TRUE(fs::is_regular_file(out / "NaCl_rocksalt_minicart_Na1_Cl6Na_octahedron[platonic]_0.cif"));
    EXPECT_TRUE(fs::is_regular_file(out / "model_fits.csv"));
    const std::size_t n_files = contents(out).size();
    EXPECT_NE(beside.err.find(std::to_string(n_files) + " output files written to '" + folder.text() +
                              "morphalyst_output/'.\n"),
              std::string::npos)
        << beside.err;

    // The same run with --output-dir writes the same files there, and nothing beside the input.
    TemporaryFolder elsewhere;
    const fs::path chosen = elsewhere.path() / "results";
    fs::remove_all(out);
    const CliRun moved = analyse({"--output-dir", chosen.string(), input.string()});
    ASSERT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(contents(chosen).size(), n_files);
    EXPECT_TRUE(fs::is_regular_file(chosen / "NaCl_rocksalt_Na1_Cl6Na.out"));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_NE(moved.err.find("written to '" + chosen.string() + "/'."), std::string::npos) << moved.err;

    // --no-output writes nothing and says nothing about output; the table is printed as before.
    const CliRun skipped = analyse({"--no-output", input.string()});
    ASSERT_EQ(skipped.status, 0) << skipped.err;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(skipped.err.find("written to"), std::string::npos);
    EXPECT_EQ(skipped.out, moved.out);
}

TEST(AnalyseOutput, FolderThatCannotBeMadeOrFileThatCannotBeWrittenFails) {
    TemporaryFolder folder;
    const fs::path input = copy_rock_salt(folder);
    // A file where the folder should be.
    write_file(folder.path() / "blocker", "not a folder");
    const CliRun blocked = analyse({"--output-dir", (folder.path() / "blocker").string(), input.string()});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("'" + (folder.path() / "blocker").string() + "/'"), std::string::npos) << blocked.err;
    EXPECT_NE(blocked.err.find(". No output files were written.\n"), std::string::npos) << blocked.err;
    EXPECT_EQ(read_file(folder.path() / "blocker"), "not a folder");
    // A folder whose parent is missing.
    const CliRun missing = analyse({"--output-dir", (folder.path() / "no" / "such").string(), input.string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Cannot create the output folder '" + (folder.path() / "no" / "such").string() + "/'"),
              std::string::npos)
        << missing.err;

    // One file that cannot be replaced (a folder holds its name): the others are written, the
    // failure is named and the status says so.
    const fs::path out = folder.path() / "out";
    fs::create_directories(out / "model_fits.csv");
    write_file(out / "model_fits.csv" / "keep.txt", "kept");
    const CliRun partly = analyse({"--output-dir", out.string(), input.string()});
    EXPECT_EQ(partly.status, 1);
    EXPECT_NE(
        partly.err.find("1 output file could not be written:\n    name output file: model_fits.csv | directory: " +
                        out.string() + "/ | reason: Is a directory\n"),
        std::string::npos)
        << partly.err;
    EXPECT_TRUE(fs::is_regular_file(out / "real_atom_arrangements.csv"));
    EXPECT_TRUE(fs::is_regular_file(out / "NaCl_rocksalt_Na1_Cl6Na.out"));
    EXPECT_EQ(read_file(out / "model_fits.csv" / "keep.txt"), "kept");
}

TEST(AnalyseOutput, LabelsFromTheInputStayInsideTheOutputFolder) {
    TemporaryFolder folder;
    std::string text = read_file(fs::path(MORPHALYST_TEST_DATA) / NACL);
    const std::size_t label = text.find("  Na1   Na1+");
    ASSERT_NE(label, std::string::npos);
    text.replace(label, 5, "  ../x");
    const fs::path inner = folder.path() / "input";
    fs::create_directories(inner);
    write_file(inner / "evil.cif", text);

    const CliRun run = analyse({(inner / "evil.cif").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("../x_Cl6Na"), std::string::npos) << run.out;
    // Nothing but the input file and the output folder's own files.
    for (const std::string& name : contents(folder.path())) {
        EXPECT_TRUE(name == "input" || name == "input/evil.cif" || name.starts_with("input/morphalyst_output")) << name;
    }
    EXPECT_TRUE(fs::is_regular_file(inner / "morphalyst_output" / "evil_.._x_Cl6Na.out"));
    EXPECT_TRUE(read_file(inner / "morphalyst_output" / "evil_.._x_Cl6Na.out").starts_with("central atom: ../x | "));
}

TEST(AnalyseOutput, FileWhoseStructureCannotBeBuiltCostsOnlyItself) {
    TemporaryFolder folder;
    // A cell far too thin: its structure would need millions of atoms.
    std::string text = read_file(fs::path(MORPHALYST_TEST_DATA) / "CsCl_ideal_P1.cif");
    const std::size_t length = text.find("_cell_length_a");
    ASSERT_NE(length, std::string::npos);
    text.replace(length, text.find('\n', length) - length, "_cell_length_a 0.000001");
    write_file(folder.path() / "thin.cif", text);
    const fs::path input = copy_rock_salt(folder);

    const CliRun run = analyse({(folder.path() / "thin.cif").string(), input.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("error: Cannot build the structure of thin.cif: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  Na1_Cl6Na  (7 atoms to fit)"), std::string::npos) << run.out;
    // The rock salt files are written beside the first file, and the tables hold only them.
    const fs::path out = folder.path() / "morphalyst_output";
    EXPECT_TRUE(fs::is_regular_file(out / "NaCl_rocksalt_Na1_Cl6Na.out"));
    const std::string arrangements = read_file(out / "real_atom_arrangements.csv");
    EXPECT_EQ(arrangements.find("thin.cif"), std::string::npos);
    EXPECT_NE(arrangements.find("\nNaCl_rocksalt.cif,Na1_Cl6Na,"), std::string::npos);
}

}  // namespace
