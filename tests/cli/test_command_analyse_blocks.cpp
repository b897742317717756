// analyse and batch on a CIF with several data blocks: each block with atoms is a structure of
// its own, named FILE:BLOCK in the listing, the tables and the output names; what the reader
// derived is among the run's warnings.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "../core/output/output_test_folder.hpp"
#include "cli/cli_app.hpp"

namespace {

namespace fs = std::filesystem;
using morphalyst::testing::read_file;
using morphalyst::testing::TemporaryFolder;

// Returns whether part appears anywhere in text.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(AnalyseBlocks, EveryDataBlockIsAStructureNamedByFileAndBlock) {
    TemporaryFolder folder;
    // The inputs are copied into a temporary folder because output goes beside the input by
    // default, so the morphalyst_output folder is created there.
    for (const char* name : {"two_blocks.cif", "no_type_symbol.cif"}) {
        fs::copy_file(fs::path(MORPHALYST_TEST_DATA) / "reader" / name, folder.path() / name);
    }
    const std::string blocks = (folder.path() / "two_blocks.cif").string();
    const std::string labels = (folder.path() / "no_type_symbol.cif").string();
    std::ostringstream out, err;
    // The three structures are the two data blocks of two_blocks.cif plus the single structure in
    // no_type_symbol.cif.
    const int status = morphalyst::cli::run_cli(
        {"analyse", "--json", "--central", "Na,Cs,Ti", "--connectivity", "distance", "--d-max", "3.7", blocks, labels},
        out, err);
    ASSERT_EQ(status, 0) << err.str();
    const std::string json = out.str();
    EXPECT_TRUE(contains(json, "\"filename\": \"" + blocks + ":NaCl\"")) << json;
    EXPECT_TRUE(contains(json, "\"filename\": \"" + blocks + ":CsCl\"")) << json;
    EXPECT_TRUE(contains(json, "\"n_structures\": 3")) << json;
    // The note on derived elements is stored in the JSON's input_file list and is also printed on
    // err as a warning.
    EXPECT_TRUE(contains(json, "\"input_file\": [\"    filename: no_type_symbol.cif | elements derived from the "
                               "atom labels, for want of type symbols: CA1 (Ca), Ti (Ti), O1a (O)\"]"))
        << json;
    EXPECT_TRUE(contains(err.str(), "morphalyst-cli: warning: " + labels + ": elements derived")) << err.str();

    const fs::path output = folder.path() / "morphalyst_output";
    // Output file names join the file stem, block name and arrangement with underscores.
    EXPECT_TRUE(fs::is_regular_file(output / "two_blocks_NaCl_Na1_Cl6Na.out"));
    EXPECT_TRUE(fs::is_regular_file(output / "two_blocks_CsCl_Cs1_Cl8Cs.out"));
    const std::string table = read_file(output / "real_atom_arrangements.csv");
    // The tables name a structure by the bare file name followed by ":BLOCK".
    EXPECT_TRUE(contains(table, "\ntwo_blocks.cif:NaCl,")) << table;
    EXPECT_TRUE(contains(table, "\ntwo_blocks.cif:CsCl,")) << table;
}

TEST(AnalyseBlocks, BatchRunsEveryDataBlockOfAFile) {
    TemporaryFolder folder;
    fs::copy_file(fs::path(MORPHALYST_TEST_DATA) / "reader" / "two_blocks.cif", folder.path() / "two_blocks.cif");
    std::ostringstream out, err;
    // batch with --quiet still writes its result line to out, which covers both blocks.
    const int status = morphalyst::cli::run_cli(
        {"batch", "--quiet", "--connectivity", "distance", "--d-max", "3.7", (folder.path() / "two_blocks.cif").string()},
        out, err);
    ASSERT_EQ(status, 0) << err.str();
    const std::string line = out.str();
    // Either JSON spacing is accepted, since only the count itself is checked here.
    EXPECT_TRUE(contains(line, "\"n_structures\": 2") || contains(line, "\"n_structures\":2")) << line;
    EXPECT_TRUE(contains(line, "two_blocks.cif:NaCl")) << line;
    EXPECT_TRUE(contains(line, "two_blocks.cif:CsCl")) << line;
}

}  // namespace
