// map: shape maps of fitted files and of batch results, in every output form, and the
// messages for what cannot be mapped.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "../core/output/output_test_folder.hpp"
#include "cli/json_reader.hpp"
#include "cli_run.hpp"

namespace morphalyst::cli {
namespace {

namespace fs = std::filesystem;
using morphalyst::testing::CliRun;
using morphalyst::testing::read_file;
using morphalyst::testing::TemporaryFolder;
using morphalyst::testing::write_file;

// Both models have six vertices, as the map requires; their order makes the octahedron end A and
// the prism end B of the path.
const std::string MODELS = "octahedron[platonic],trigonal_prism[uniform]";

// Runs the program through the shared capture helper, which returns the status and both streams.
CliRun run(const std::vector<std::string>& args) { return morphalyst::testing::run_cli_captured(args); }

// Joins a file name to the test data folder given at build time.
std::string data(const std::string& name) { return (fs::path(MORPHALYST_TEST_DATA) / name).string(); }

// A batch line with the arrangements given as {identifier, [(adjusted name, delta)...]}.
std::string batch_line(const std::string& filename,
                       const std::vector<std::pair<std::string, std::vector<std::pair<std::string, double>>>>& arrangements,
                       const std::string& metric = "delta") {
    // The record is built as raw text, not through a writer, so tests can also cut or corrupt it;
    // size and mtime_ns are fixed at 1, and tables carries the fitting settings that map compares
    // across lines.
    std::string text = R"({"filename":")" + filename + R"(","error":null,"arrangements":[)";
    for (std::size_t a = 0; a < arrangements.size(); ++a) {
        // A comma is written before every entry but the first, so the arrays stay valid JSON for
        // any count, zero included.
        text += std::string(a ? "," : "") + R"({"identifier":")" + arrangements[a].first + R"(","fits":[)";
        for (std::size_t f = 0; f < arrangements[a].second.size(); ++f) {
            const auto& [name, delta] = arrangements[a].second[f];
            // std::to_string prints six decimals, e.g. 40.91 becomes 40.910000, which is still a
            // valid JSON number.
            text += std::string(f ? "," : "") + R"({"adjusted_name":")" + name + R"(","delta":)" + std::to_string(delta) + "}";
        }
        text += "]}";
    }
    text += R"(],"size":1,"mtime_ns":1,"tables":{"metric":")" + metric +
            R"(","fit_voronoi":false,"assignment_refinement":true}})";
    // Each record ends in a newline, so several can be concatenated into one file.
    return text + "\n";
}

TEST(CommandMap, FittedFilesAsTableCsvAndJson) {
    // Rock salt: perfect octahedra at the A end of the path; corundum: distorted ones.
    const std::vector<std::string> files = {data("NaCl_rocksalt.cif"), data("Al2O3_corundum.cif")};
    // The same argument list serves three runs; only the format flag at its end changes.
    std::vector<std::string> args = {"map", "--models", MODELS};
    args.insert(args.end(), files.begin(), files.end());
    const CliRun table = run(args);
    ASSERT_EQ(table.status, 0) << table.err;
    // S(A,B) is the distance between the two models themselves; the table prints it to one
    // decimal, while the JSON holds about 16.74.
    EXPECT_NE(table.out.find("S(A,B) = 16.7"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Delta(%)"), std::string::npos);
    EXPECT_NE(table.out.find("NaCl_rocksalt.cif"), std::string::npos);

    args.push_back("--json");
    const CliRun json = run(args);
    ASSERT_EQ(json.status, 0) << json.err;
    const Json document = parse_json(json.out);
    EXPECT_NEAR(*document.find("S_AB")->as_number(), 16.74, 0.01);
    const Json::Array& points = *document.find("points")->as_array();
    ASSERT_FALSE(points.empty());
    bool has_perfect = false;
    for (const Json& point : points) {
        const double s_a = *point.find("S_A")->as_number();
        const double s_b = *point.find("S_B")->as_number();
        EXPECT_GE(s_a, 0.0);
        EXPECT_GE(s_b, 0.0);
        // No arrangement lies below the path (the triangle inequality of the shape measures).
        EXPECT_GT(*point.find("path_deviation")->as_number(), -0.5);
        // An arrangement with S_A near zero is a perfect octahedron, so it must sit at the A end:
        // S_B equals S(A,B) and its coordinate is 0.
        if (s_a < 1e-6) {
            has_perfect = true;
            EXPECT_NEAR(s_b, 16.74, 0.01);
            EXPECT_NEAR(*point.find("interconversion_coordinate")->as_number(), 0.0, 1e-3);
        }
    }
    EXPECT_TRUE(has_perfect);

    // Swaps --json for --csv, since args.back() is the flag pushed last.
    args.back() = "--csv";
    const CliRun csv = run(args);
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
              "filename,identifier,S_A,S_B,path_deviation,interconversion_coordinate,lacking");
    // Counting newlines gives one header plus one row per point of the JSON run, which also
    // requires every row to end in a newline.
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.out.begin(), csv.out.end(), '\n')), points.size() + 1);
}

TEST(CommandMap, BatchResultsWithGapsCutLinesAndRepeats) {
    const TemporaryFolder folder;
    const fs::path results = folder.path() / "results.jsonl";
    // Fe1 is a perfect octahedron with a prism fit of 40.91, Fe2 has no prism fit, and Zn1 fits
    // only a four-vertex model, so it must not appear.
    std::string text = batch_line("a.cif", {{"Fe1", {{"octahedron[platonic]", 0.0}, {"trigonal_prism[uniform]", 40.91}}},
                                            {"Fe2", {{"octahedron[platonic]", 10.0}}},  // no prism fit
                                            {"Zn1", {{"tetrahedron[platonic]", 1.0}}}});  // another vertex count
    // b.cif appears twice and only the later line counts, so Co1 is mapped from deltas 0.0 and
    // 40.91, not 1.0 and 39.0.
    text += batch_line("b.cif", {{"Co1", {{"trigonal_prism[uniform]", 1.0}, {"octahedron[platonic]", 39.0}}}});
    text += batch_line("b.cif", {{"Co1", {{"trigonal_prism[uniform]", 0.0}, {"octahedron[platonic]", 40.91}}}});
    // Lines four and five are broken: one holds a bad literal, and the other is a record cut after
    // 30 characters with no newline.
    text += "{\"filename\":\"c.cif\",\"error\":nul\n";        // unreadable
    text += batch_line("d.cif", {}).substr(0, 30);            // cut short by a kill
    write_file(results, text);

    const CliRun table = run({"map", "--models", MODELS, "--from", results.string()});
    ASSERT_EQ(table.status, 0) << table.err;
    // Two points: Fe1, and Co1 from the last b.cif line. Fe2 is counted as lacking, and Zn1 is
    // absent.
    EXPECT_NE(table.out.find("2 arrangements mapped"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("1 arrangement lacks a fit of A or B"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Fe2  no fit of trigonal_prism[uniform]"), std::string::npos) << table.out;
    EXPECT_EQ(table.out.find("Zn1"), std::string::npos);
    // Skipped lines are reported on the error stream by number, and the repeated b.cif record as
    // one earlier line.
    EXPECT_NE(table.err.find("2 line(s) cut short or unreadable were skipped (line 4, 5)"), std::string::npos) << table.err;
    EXPECT_NE(table.err.find("1 earlier line(s)"), std::string::npos) << table.err;

    const CliRun json = run({"map", "--models", MODELS, "--from", results.string(), "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const Json document = parse_json(json.out);
    const Json::Array& points = *document.find("points")->as_array();
    ASSERT_EQ(points.size(), 2u);
    // Co1 from the last line of b.cif: the prism itself, at the B end of the path.
    EXPECT_EQ(*points[1].find("identifier")->as_string(), "Co1");
    // Co1 has S_B 0 and S_A 40.91, so it sits at the B end with a coordinate near 100; Fe1 is its
    // mirror image at 0.
    EXPECT_NEAR(*points[1].find("interconversion_coordinate")->as_number(), 100.0, 0.1);
    EXPECT_NEAR(*points[0].find("interconversion_coordinate")->as_number(), 0.0, 1e-6);
    EXPECT_EQ(document.find("lacking")->as_array()->size(), 1u);
}

TEST(CommandMap, WhatCannotBeMapped) {
    const TemporaryFolder folder;
    const fs::path mixed = folder.path() / "mixed.jsonl";
    // Two records whose tables differ in metric, which a --from run must refuse as other fitting
    // settings.
    write_file(mixed, batch_line("a.cif", {}) + batch_line("b.cif", {}, "csm"));
    const fs::path empty = folder.path() / "empty.jsonl";
    write_file(empty, "");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Usage errors exit with 2 and problems with the --from file with 1; every case must leave
    // standard output empty and name its cause on the error stream.
    const Case cases[] = {
        {{"map", "--models", "octahedron[platonic],tetrahedron[platonic]", data("NaCl_rocksalt.cif")}, 2,
         "differ in vertex count"},
        {{"map", "--models", "octahedron[platonic],octahedron[wobbly]", data("NaCl_rocksalt.cif")}, 2,
         "Unknown model 'octahedron[wobbly]'"},
        {{"map", "--models", "octahedron[platonic]", data("NaCl_rocksalt.cif")}, 2, "two model names"},
        {{"map", data("NaCl_rocksalt.cif")}, 2, "--models A,B is needed"},
        {{"map", "--models", MODELS}, 2, "Give structure files or --from"},
        {{"map", "--models", MODELS, "--from", mixed.string()}, 1, "other fitting settings"},
        {{"map", "--models", MODELS, "--from", empty.string()}, 1, "is empty"},
        {{"map", "--models", MODELS, "--from", (folder.path() / "none.jsonl").string()}, 1, "Cannot read"},
        {{"map", "--models", MODELS, "--from", mixed.string(), "--d-max", "3"}, 2, "does not apply with --from"},
        {{"map", "--models", MODELS, "--plot", "map.pdf", data("NaCl_rocksalt.cif")}, 2, ".svg or .png"},
        {{"map", "--models", MODELS, "--path-deviation-max", "-1", data("NaCl_rocksalt.cif")}, 2, "percentage"},
    };
    for (const Case& c : cases) {
        const CliRun result = run(c.args);
        EXPECT_EQ(result.status, c.status) << c.message << "\n" << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << c.message;
    }
}

// Single quotes keep paths and model names with brackets or commas as one shell word in the
// command below.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The program itself draws (the plotter is registered by its entry point, offscreen).
TEST(CommandMap, PlotsAnSvgWithAxesOneMarkerPerArrangementAndThePath) {
    const TemporaryFolder folder;
    const fs::path svg = folder.path() / "map.svg";
    const fs::path json = folder.path() / "map.json";
    const fs::path err = folder.path() / "err.txt";
    // std::system runs the built executable through the shell, with stdout and stderr redirected
    // into the folder, so the JSON and any error can be read after it exits.
    const std::string command = quoted(MORPHALYST_CLI_PATH) + " map --models " + quoted(MODELS) + " --json --plot " +
                                quoted(svg.string()) + " " + quoted(data("NaCl_rocksalt.cif")) + " " +
                                quoted(data("Al2O3_corundum.cif")) + " " + quoted(data("Cr_DMSO6_octahedral.cif")) +
                                " > " + quoted(json.string()) + " 2> " + quoted(err.string());
    const int status = std::system(command.c_str());
    // Status 2 with this message means the build cannot plot, so the test is skipped rather than
    // failed.
    if (WEXITSTATUS(status) == 2 && read_file(err).find("this build has none") != std::string::npos) {
        GTEST_SKIP() << "built without Qt Charts";
    }
    ASSERT_EQ(WEXITSTATUS(status), 0) << read_file(err);
    // The JSON run gives the number of points, and the SVG must draw one circle for each.
    const std::size_t n_points = parse_json(read_file(json)).find("points")->as_array()->size();
    ASSERT_GE(n_points, 3u);

    const std::string text = read_file(svg);
    std::vector<std::string> texts;
    // Collects the content of every text element; [^<>]* keeps each match inside a single element.
    const std::regex text_element(R"(>([^<>]*)</text>)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), text_element); it != std::sregex_iterator(); ++it) {
        texts.push_back((*it)[1]);
    }
    const auto has_text = [&texts](const std::string& wanted) {
        return std::find(texts.begin(), texts.end(), wanted) != texts.end();
    };
    EXPECT_TRUE(has_text("S(octahedron[platonic])"));
    EXPECT_TRUE(has_text("S(trigonal_prism[uniform])"));
    EXPECT_TRUE(has_text("minimal distortion path"));
    // 15 must be among the tick labels on the S axes.
    EXPECT_TRUE(has_text("15")) << "S ticks";
    // Arrangements are circles (the ideal shapes and legend keys are squares): one each.
    const std::regex circle("<circle ");
    EXPECT_EQ(static_cast<std::size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), circle),
                                                     std::sregex_iterator())),
              n_points);
    // The path: one group of the path's pen holding a curve of many segments.
    const std::size_t pen = text.find(R"(stroke="#282828" stroke-opacity="1" stroke-width="2")");
    ASSERT_NE(pen, std::string::npos);
    const std::string group = text.substr(pen, text.find("</g>", pen) - pen);
    std::size_t n_segments = 0;
    for (std::size_t at = group.find("<polyline"); at != std::string::npos; at = group.find("<polyline", at + 1)) ++n_segments;
    // At least 100 polylines show that the path is drawn as a sampled curve, not as a single
    // straight segment.
    EXPECT_GE(n_segments, 100u);
}

}  // namespace
}  // namespace morphalyst::cli
