// The assignment refinement seen from the command line: one delta per model for sites that
// are translations of each other, --no-refinement, and the setting in the output files.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../core/output/output_test_folder.hpp"
#include "cli/cli_app.hpp"

namespace {

using morphalyst::cli::run_cli;
using morphalyst::testing::read_file;
using morphalyst::testing::TemporaryFolder;

// Joins the test data folder, named by MORPHALYST_TEST_DATA, and a file name with a slash between
// them.
std::string data(const std::string& name) { return std::string(MORPHALYST_TEST_DATA) + "/" + name; }

// Arrangement identifier -> model -> the delta as printed in the table.
using ListedDeltas = std::map<std::string, std::map<std::string, std::string>>;

// Runs analyse on the P1 rock salt cell with printed output only. The caller's options go before
// the file so they are read as options. Returns each arrangement's deltas as printed text, so
// equality means equal to the last printed digit. EXPECT_EQ is used because gtest's ASSERT_ macros
// only compile in functions returning void. A failed run still returns whatever was parsed, and
// the callers' checks catch it.
ListedDeltas analyse_rock_salt_sites(const std::vector<std::string>& options) {
    std::vector<std::string> args{"analyse", "--no-output", "--connectivity", "distance", "--d-max", "3.0"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(data("NaCl_ideal_P1.cif"));
    std::ostringstream out, err;
    EXPECT_EQ(run_cli(args, out, err), 0) << err.str();
    ListedDeltas deltas;
    std::istringstream lines(out.str());
    std::string line, arrangement;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        // A model line starts with six spaces, so it also starts with two. The six-space test must
        // come first, or model lines would be taken as headings.
        if (!line.starts_with("      ")) {
            if (line.starts_with("  ")) words >> arrangement;
            continue;
        }
        std::string model, label, delta;
        // The line is stored only when all three words were read and the second is "delta". If a
        // model is listed twice under one heading, the later value wins.
        if (words >> model >> label >> delta && label == "delta") deltas[arrangement][model] = delta;
    }
    return deltas;
}

TEST(AnalyseRefinement, SitesThatAreTranslationsOfEachOtherGetOneDeltaPerModel) {
    const ListedDeltas refined = analyse_rock_salt_sites({});
    // Four Na and four Cl sites in the cell give eight arrangements.
    ASSERT_EQ(refined.size(), 8u);
    for (const std::string element : {"Na", "Cl"}) {
        // The identifier suffix differs between the two elements, so each element's first site is
        // named here.
        const std::string first = element == "Na" ? "Na1_Cl6Na" : "Cl1_ClNa6";
        ASSERT_TRUE(refined.contains(first));
        EXPECT_EQ(refined.at(first).at("hexagon[regular]"), "57.735");
        for (int site = 2; site <= 4; ++site) {
            const std::string other = element + std::to_string(site) + (element == "Na" ? "_Cl6Na" : "_ClNa6");
            ASSERT_TRUE(refined.contains(other)) << other;
            // Compares the whole model-to-delta map, so every listed model must agree between the
            // sites, not only the hexagon.
            EXPECT_EQ(refined.at(other), refined.at(first)) << other;
        }
    }
    // The candidate series alone pairs the hexagon differently at different sites.
    const ListedDeltas plain = analyse_rock_salt_sites({"--no-refinement"});
    // at() throws if an Na site lists no hexagon, which fails the test. More than one distinct
    // value shows that the Na sites disagree without refinement.
    std::set<std::string> hexagon;
    for (const auto& [arrangement, models] : plain) {
        if (arrangement.starts_with("Na")) hexagon.insert(models.at("hexagon[regular]"));
    }
    EXPECT_GT(hexagon.size(), 1u);
}

TEST(AnalyseRefinement, SettingStandsInTheReportsAndTheRunReport) {
    // A fresh folder on each pass, so files from the first pass cannot satisfy the checks of the
    // second.
    for (const bool refine : {true, false}) {
        TemporaryFolder folder;
        std::vector<std::string> args{"analyse", "--connectivity", "distance", "--d-max", "3.0",
                                      "--output-dir", folder.text(), data("NaCl_rocksalt.cif")};
        // Inserted at begin() + 1 so the flag comes right after the command name.
        if (!refine) args.insert(args.begin() + 1, "--no-refinement");
        std::ostringstream out, err;
        ASSERT_EQ(run_cli(args, out, err), 0) << err.str();
        const std::string report = read_file(folder.path() / "NaCl_rocksalt_Na1_Cl6Na.out");
        // Matches the exact indentation and the newline, so a longer key or a different value does
        // not match.
        EXPECT_NE(report.find(refine ? "    assignment_refinement: True\n" : "    assignment_refinement: False\n"),
                  std::string::npos);
        const std::string log = read_file(folder.path() / "morphalyst_report.log");
        EXPECT_NE(log.find(refine ? "\n    assignment refinement: on" : "\n    assignment refinement: off"),
                  std::string::npos)
            << log;
        // The count of refined fits appears in the run report with either setting.
        EXPECT_NE(log.find("\n    refined: "), std::string::npos);
    }
}

// Two batch runs write one results line each, one with refinement off and one with it on. Merging
// both must fail with a message about the setting. Merging the plain file alone must work and
// report refinement off.
TEST(AnalyseRefinement, BatchLinesCarryTheSettingAndMergeRefusesToMixIt) {
    TemporaryFolder folder;
    const std::string plain = (folder.path() / "plain.jsonl").string();
    const std::string refined = (folder.path() / "refined.jsonl").string();
    // Each pair is a results path and the structure file written to it. The plain one also gets
    // --no-refinement.
    for (const auto& [jsonl, file] : {std::pair{plain, "NaCl_rocksalt.cif"}, std::pair{refined, "NaCl_ideal_P1.cif"}}) {
        std::vector<std::string> args{"batch", "--quiet", "--jsonl", jsonl, data(file)};
        if (jsonl == plain) args.insert(args.begin() + 1, "--no-refinement");
        std::ostringstream out, err;
        ASSERT_EQ(run_cli(args, out, err), 0) << err.str();
        const std::string line = read_file(jsonl);
        EXPECT_NE(line.find(std::string("\"assignment_refinement\":") + (jsonl == plain ? "false" : "true")),
                  std::string::npos);
        EXPECT_NE(line.find("\"n_refined_fits\":"), std::string::npos);
    }
    {
        std::ostringstream out, err;
        // The output folder is never checked; only the non-zero status and the message are.
        EXPECT_NE(run_cli({"merge", plain, refined, "--output-dir", (folder.path() / "mixed").string()}, out, err), 0);
        EXPECT_NE(err.str().find("assignment refinement"), std::string::npos) << err.str();
    }
    std::ostringstream out, err;
    ASSERT_EQ(run_cli({"merge", plain, "--output-dir", (folder.path() / "merged").string()}, out, err), 0) << err.str();
    const std::string log = read_file(folder.path() / "merged" / "morphalyst_report.log");
    // Requires the refined count of 0 to be followed directly by the setting line.
    EXPECT_NE(log.find("\n    refined: 0\n    assignment refinement: off"), std::string::npos) << log;
}

}  // namespace
