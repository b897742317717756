/*
 * Drives the inspect command through run_cli with in-memory streams and checks its text and JSON
 * reports by exact substrings. Each test calls inspect, which puts the subcommand name first,
 * captures standard output and error separately, and returns them with the exit status. The cases
 * cover a text report for one file, a JSON run in which a failing file does not stop the others,
 * operator sources and data blocks with reader warnings, errors sent to the error stream, status 2
 * when no file is given, and the escaping rules of json_quoted.
 */
#include "cli/cli_app.hpp"
#include "cli/json_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using morphalyst::cli::run_cli;

namespace {

// Test data root given at build time; the trailing slash lets file names be appended by plain
// concatenation.
const std::string DATA = std::string(MORPHALYST_TEST_DATA) + "/";

// Holds what one run_cli call gave back: its exit status and all the text written to each stream.
struct InspectRun {
    int status;
    std::string out, err;
};

InspectRun inspect(std::vector<std::string> args) {
    // run_cli takes the subcommand as its first argument, so an empty list becomes just
    // {"inspect"}, which the last test expects to give status 2.
    args.insert(args.begin(), "inspect");
    std::ostringstream out, err;
    const int status = run_cli(args, out, err);
    return {status, out.str(), err.str()};
}

// Plain substring search, so an expectation can match anywhere in the output, across line breaks,
// not only whole lines.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(CommandInspect, TextReport) {
    const InspectRun run = inspect({DATA + "NaCl_rocksalt.cif"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Only the start of the cell line is pinned, so more fields after alpha may follow without
    // breaking the check.
    EXPECT_TRUE(contains(run.out, "Cell: a = 5.62 Å, b = 5.62 Å, c = 5.62 Å, alpha = 90°")) << run.out;
    // The newline and the four spaces pin the layout: the count line is followed at once by the
    // first operator, indented.
    EXPECT_TRUE(contains(run.out, "Symmetry operators: 192 (from the operator loop)\n    x,y,z\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "Racemic: yes")) << run.out;
    EXPECT_TRUE(contains(run.out, "Asymmetric unit: 2 atoms\n    Na1  Na  (0, 0, 0)\n    Cl1  Cl  (0.5, 0.5, 0.5)"))
        << run.out;
    EXPECT_TRUE(contains(run.out, "Atoms in the unit cell: 8\n")) << run.out;
}

// The second file fails, so the status is 1, yet the first file's whole record must still appear
// in the same JSON document with error set to null.
TEST(CommandInspect, JsonKeepsGoingAfterAFailingFile) {
    const std::string bad = DATA + "reader/bad_operator.cif";
    const InspectRun run = inspect({DATA + "MgB2_AlB2type.cif", bad, "--json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.out, "\"files\": [")) << run.out;
    // filename must come directly before error, at six spaces of indentation, as a member of an
    // object inside the files array.
    EXPECT_TRUE(contains(run.out, "\"filename\": \"" + DATA + "MgB2_AlB2type.cif\",\n      \"error\": null")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"gamma\": 120.0\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"is_racemic\": true")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"name\": \"B\",\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"fract\": [0.3333333333333333, 0.6666666666666666, 0.5]")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"n_atoms_in_unit_cell\": 3")) << run.out;
    // Looks for a row of four numbers that starts with 1.0; which key holds it is not pinned.
    EXPECT_TRUE(contains(run.out, "[1.0, 0.0, 0.0, 0.0]")) << run.out;
    // The failing file has its message and null for everything else; the message's quotes are escaped.
    EXPECT_TRUE(contains(run.out, "\"error\": \"Found invalid symmetry instructions at line 11 in input file " + bad +
                                      "! Expected symmetry instructions of format 'x+y+2/3,y+1/3,z+5/6'. Got the "
                                      "following line: 'x+1/2, y, w+1/2'\",\n      \"cell\": null"))
        << run.out;
}

// Where each structure's operators came from, one entry per data block with atoms, and
// what the reader derived or left out.
TEST(CommandInspect, OperatorSourcesBlocksAndWarnings) {
    // Three files in one JSON run: one whose operators should come from the Hall symbol, one with
    // two data blocks, and one without type symbols.
    const InspectRun run = inspect({DATA + "reader/hall_only.cif", DATA + "reader/two_blocks.cif",
                                    DATA + "reader/no_type_symbol.cif", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "\"operator_source\": \"hall\"")) << run.out;
    // A file with two data blocks gives two entries, each named by the path, a colon and the block
    // name.
    EXPECT_TRUE(contains(run.out, "\"filename\": \"" + DATA + "reader/two_blocks.cif:NaCl\"")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"filename\": \"" + DATA + "reader/two_blocks.cif:CsCl\"")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"operator_source\": \"hm\"")) << run.out;
    EXPECT_TRUE(contains(run.out, "\"warnings\": [\"elements derived from the atom labels, for want of type symbols: "
                                  "CA1 (Ca), Ti (Ti), O1a (O)\"]")) << run.out;
    // In text mode the operator source is shown in parentheses after the count, and reader
    // warnings go to the error stream with the program prefix and the file path.
    const InspectRun text = inspect({DATA + "reader/number_only.cif", DATA + "reader/unknown_coordinates.cif"});
    EXPECT_TRUE(contains(text.out, "Symmetry operators: 192 (from the space-group number)\n")) << text.out;
    EXPECT_TRUE(contains(text.err, "morphalyst-cli: warning: " + DATA +
                                       "reader/unknown_coordinates.cif: atom H1 has unknown coordinates and was left out\n"))
        << text.err;
}

TEST(CommandInspect, TextErrorsGoToTheErrorStream) {
    // The first path does not exist, yet the second is still inspected; its xyz report shows zero
    // operators and zero atoms in the cell.
    const InspectRun run = inspect({DATA + "reader/missing.xyz", DATA + "methane.xyz"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "morphalyst-cli: The input file '" + DATA + "reader/missing.xyz' was not found.")) << run.err;
    EXPECT_TRUE(contains(run.out, "Symmetry operators: 0\n")) << run.out;
    EXPECT_TRUE(contains(run.out, "Atoms in the unit cell: 0\n")) << run.out;
    EXPECT_EQ(inspect({}).status, 2);
    EXPECT_EQ(inspect({"--json"}).status, 2);
}

TEST(CommandInspect, JsonStringEscaping) {
    struct Case {
        std::string text, literal;
    };
    const std::vector<Case> cases = {
        {"plain", "\"plain\""},
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
        {"a\nb\tc\x01", "\"a\\nb\\tc\\u0001\""},
        {"Å°", "\"Å°\""},
        {"bad\xC3(\xFF", "\"bad\\ufffd(\\ufffd\""},       // broken and stray bytes
        {"\xE0\x80\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // overlong form
    };
    for (const auto& c : cases) EXPECT_EQ(morphalyst::cli::json_quoted(c.text), c.literal) << c.literal;
}
