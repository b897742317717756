// The skimming of batch lines for shape maps: the same names and deltas as the full JSON
// reader gives for real lines, strings with escapes and brackets, and lines it must refuse.

#include "cli/batch_line_skim.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "../core/output/output_test_folder.hpp"
#include "cli/json_reader.hpp"
#include "cli_run.hpp"

namespace morphalyst::cli {
namespace {

namespace fs = std::filesystem;

// Writes the results of three input files as JSON lines through batch, then checks that every
// field the skimmer extracts equals what parse_json finds in the same line.
TEST(BatchLineSkim, RealLinesReadAsTheFullReaderReadsThem) {
    const morphalyst::testing::TemporaryFolder folder;
    const fs::path results = folder.path() / "results.jsonl";
    const fs::path data(MORPHALYST_TEST_DATA);
    const auto run = morphalyst::testing::run_cli_captured(
        {"batch", "--quiet", "--jsonl", results.string(), (data / "Al2O3_corundum.cif").string(),
         (data / "Cr_DMSO6_octahedral.cif").string(), (data / "methane.xyz").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(morphalyst::testing::read_file(results));
    std::string line;
    int n_lines = 0;
    while (std::getline(lines, line)) {
        ++n_lines;
        const SkimmedBatchLine skimmed = skim_batch_line(line);
        const Json full = parse_json(line);
        EXPECT_EQ(skimmed.filename, *full.find("filename")->as_string());
        EXPECT_FALSE(skimmed.failed);
        // The run passes no options, so every line carries the same settings string, built from
        // metric, fit_voronoi and assignment_refinement in that order.
        EXPECT_EQ(skimmed.settings, "metric \"delta\", fit_voronoi false, assignment_refinement true");
        const Json::Array& arrangements = *full.find("arrangements")->as_array();
        ASSERT_EQ(skimmed.arrangements.size(), arrangements.size());
        for (std::size_t a = 0; a < arrangements.size(); ++a) {
            EXPECT_EQ(skimmed.arrangements[a].identifier, *arrangements[a].find("identifier")->as_string());
            const Json::Array& fits = *arrangements[a].find("fits")->as_array();
            ASSERT_EQ(skimmed.arrangements[a].fits.size(), fits.size());
            for (std::size_t f = 0; f < fits.size(); ++f) {
                EXPECT_EQ(skimmed.arrangements[a].fits[f].adjusted_name, *fits[f].find("adjusted_name")->as_string());
                // Compared exactly, with no tolerance: the skimmer must turn the number text into
                // the same double as the full reader.
                EXPECT_EQ(skimmed.arrangements[a].fits[f].delta, fits[f].find("delta")->as_number());
            }
        }
    }
    // One line is expected for each of the three input files.
    EXPECT_EQ(n_lines, 3);
}

TEST(BatchLineSkim, EscapesBracketsInStringsAndNull) {
    const SkimmedBatchLine line = skim_batch_line(
        R"( {"size":1,"filename":"caf\u00e9 \"x\" \ud83d\ude00.cif","error":null,"arrangements":[)"
        R"({"composition":"]}[{","identifier":"Fe1_FeO6","fits":[{"adjusted_name":"a[b]","delta":1.5e-1,)"
        R"("parameters":{"h":[1,2,{"x":"}"}]}},{"delta":null,"adjusted_name":"c"}]}],)"
        R"("tables":{"rows":[["\\",-0.5e+3,true]],"metric":"csm","fit_voronoi":true}} )");
    EXPECT_EQ(line.filename, "caf\xC3\xA9 \"x\" \xF0\x9F\x98\x80.cif");
    // Settings are read from the tables object, which lacks assignment_refinement, so that entry
    // shows as "-".
    EXPECT_EQ(line.settings, "metric \"csm\", fit_voronoi true, assignment_refinement -");
    ASSERT_EQ(line.arrangements.size(), 1u);
    EXPECT_EQ(line.arrangements[0].identifier, "Fe1_FeO6");
    ASSERT_EQ(line.arrangements[0].fits.size(), 2u);
    EXPECT_EQ(line.arrangements[0].fits[0].adjusted_name, "a[b]");
    // The text 1.5e-1 rounds to the same double as the literal 0.15, so exact equality holds.
    EXPECT_EQ(line.arrangements[0].fits[0].delta, 0.15);
    // A null delta leaves the value empty rather than zero.
    EXPECT_FALSE(line.arrangements[0].fits[1].delta);
    // A non-null error marks the line failed, even with an empty arrangements array.
    EXPECT_TRUE(skim_batch_line(R"({"filename":"f","error":"no cell","arrangements":[]})").failed);
}

TEST(BatchLineSkim, RefusesWhatIsNoBatchLine) {
    // In order: empty text, a non-object, no arrangements key, a mismatched bracket, trailing
    // text, an unknown escape, a string delta and an unterminated string.
    const char* const lines[] = {
        "",
        "[]",
        R"({"filename":"f","error":null})",
        R"({"filename":"f","error":null,"arrangements":[})",
        R"({"filename":"f","error":null,"arrangements":[]} x)",
        R"({"filename":"f\q","error":null,"arrangements":[]})",
        R"({"filename":"f","error":null,"arrangements":[{"identifier":"a","fits":[{"delta":"1"}]}]})",
        R"({"filename":"f","error":null,"arrangements":[],"x":"unterminated})",
    };
    // Each line must throw exactly BatchLineSkimError; another exception type, or none, fails the
    // test.
    for (const char* text : lines) EXPECT_THROW(skim_batch_line(text), BatchLineSkimError) << text;
}

}  // namespace
}  // namespace morphalyst::cli
