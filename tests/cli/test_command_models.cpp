/*
 * Tests the JSON writer directly and the models command through the captured CLI runner. The
 * writer test builds a document holding each kind of value and compares its exact indented text,
 * including how infinity, empty containers and nested arrays are laid out, and checks that adding
 * to the wrong kind of value throws. The models tests check the text listing grouped by vertex
 * count, the JSON tables in a fixed key order with exact snippets, the prototype coordinates after
 * the tables, and the refusal of an unknown option with status 2.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "cli/cli_app.hpp"
#include "cli/command_models.hpp"
#include "cli/json_writer.hpp"
#include "cli_run.hpp"

namespace morphalyst::cli {
namespace {

using morphalyst::testing::CliRun;

CliRun run(const std::vector<std::string>& args) { return morphalyst::testing::run_cli_captured(args); }

TEST(JsonWriter, ScalarsEscapesAndLayout) {
    Json document = Json::object();
    document.add("text", "a \"quoted\" \\ line\nand\ttab\x01");
    document.add("int", 3);
    // Doubles keep a decimal point or an exponent even when whole: 1.0 stays 1.0 and 1e-05 keeps
    // its exponent, while the integer 3 prints as 3.
    document.add("double", 1.0);
    document.add("small", 1e-05);
    // Infinity has no JSON form and is written as null.
    document.add("infinite", INFINITY);
    document.add("flag", false);
    document.add("empty_array", Json::array());
    document.add("empty_object", Json::object());
    Json nested = Json::array();
    // A short array of scalars stays on one line, while an array of arrays breaks over lines, two
    // more spaces per level.
    nested.push_back(Json::Array{0, 1});
    nested.push_back(Json::Array{});
    document.add("nested", std::move(nested));
    EXPECT_EQ(document.text(),
              "{\n"
              "  \"text\": \"a \\\"quoted\\\" \\\\ line\\nand\\ttab\\u0001\",\n"
              "  \"int\": 3,\n"
              "  \"double\": 1.0,\n"
              "  \"small\": 1e-05,\n"
              "  \"infinite\": null,\n"
              "  \"flag\": false,\n"
              "  \"empty_array\": [],\n"
              "  \"empty_object\": {},\n"
              "  \"nested\": [\n"
              "    [0, 1],\n"
              "    []\n"
              "  ]\n"
              "}");
    EXPECT_EQ(json_quoted("Å ∞"), "\"Å ∞\"");
    // push_back on a non-array and add on a non-array... on a non-object both throw
    // std::logic_error.
    EXPECT_THROW(Json(1).push_back(2), std::logic_error);
    EXPECT_THROW(Json::array().add("key", 1), std::logic_error);
}

TEST(CommandModels, ListsModelsByVertexCount) {
    const CliRun r = run({"models"});
    EXPECT_EQ(r.status, 0);
    // The listing must open with the three-vertex group and its first model, showing the point
    // group and the variable count.
    EXPECT_TRUE(r.out.starts_with("3 vertices:\n  triangle[regular]  (point group -6m2, 1 variable)\n")) << r.out;
    EXPECT_NE(r.out.find("  trigonal_antiprism[-3m]  (point group -3m, 2 variables)\n"), std::string::npos);
    const auto four = r.out.find("\n4 vertices:\n"), sixty = r.out.find("\n60 vertices:\n");
    EXPECT_NE(four, std::string::npos);
    EXPECT_NE(sixty, std::string::npos);
    // Groups are ordered by vertex count, and a count with no models, such as 19, gets no heading.
    EXPECT_LT(four, sixty);
    EXPECT_EQ(r.out.find("19 vertices"), std::string::npos);
}

TEST(CommandModels, JsonHoldsEveryTableUnderItsLowerCaseName) {
    const CliRun r = run({"models", "--json"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.empty());
    std::vector<std::size_t> positions;
    for (const char* key : {"dict_model_names_by_cn", "dict_model_blueprints", "dict_model_bits_n_bobs",
                            "dict_model_relations", "dict_model_synonyms", "dict_model_comments"}) {
        // Each key is searched for at two spaces of indentation with an opening brace, which
        // matches only a top-level member.
        positions.push_back(r.out.find("\n  \"" + std::string(key) + "\": {"));
        EXPECT_NE(positions.back(), std::string::npos) << key;
    }
    // Ascending positions show that the six tables appear in exactly this order.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));

    // Exact excerpts, line breaks and indentation included, pin both the table values and the
    // writer's layout.
    const std::vector<std::string> snippets = {
        "\"3\": [\"triangle[regular]\", \"linear_molecule[{inf}/m]\", \"psi-1_planar_triangle[rigid]\"",
        "\"octahedron[platonic]\": [\n"
        "      {\n        \"n\": 1,\n        \"w_init\": 0.0,\n        \"h_init\": 1.0,\n        \"sc\": \"sc1\"\n      },",
        "\"phi_init\": \"staggered\"",
        "\"tags\": [\"#antiprism\", \"#dynamic\", \"#equidistant\", \"#essential\", \"#represents_point_group\", "
        "\"#trigonal\"],\n      \"point_group\": \"-3m\",\n      \"axis\": \"-3\",\n      \"n_vertices\": 6,\n"
        "      \"n_variables\": 2,\n      \"shape_type\": \"spherical\"\n",
        "\"bundle_domains\": {\n        \"v1\": [-1.0471975511965976, 1.0471975511965976, 0.0]\n      }",
        "\"h1\": \"sqrt((0.25 + 0.5 * cos(v1)) / (1.25 + 0.5 * cos(v1)))\"",
        "\"octahedron[platonic]\": [\n        [\n          [0, 1, 2],\n          [4, 5, 3]\n        ],",
        "\"berry_pseudorotation[dynamic]\": {},",
        "\"octahedron[platonic]\": [\"octahedron[m-3m]\"]",
        "\"disphenoid[-42m]\": \"a tetrahedron stretched or compressed along a -4 axis.",
        "\"central_atom_is_assigned\": true",
    };
    for (const auto& snippet : snippets) EXPECT_NE(r.out.find(snippet), std::string::npos) << snippet;
}

TEST(CommandModels, JsonListsEveryPrototypeBeltByBelt) {
    const CliRun r = run({"models", "--json"});
    const auto comments = r.out.find("\n  \"dict_model_comments\": {");
    const auto prototypes = r.out.find("\n  \"prototypes\": {");
    ASSERT_NE(prototypes, std::string::npos);
    // Prototypes must follow the comment table, and the snippets are searched only from the
    // prototypes key onward.
    EXPECT_LT(comments, prototypes);
    // The third vertex's tiny x value must be printed in full, not rounded to zero.
    const std::vector<std::string> snippets = {
        "\"octahedron[platonic]\": [\n      [0.0, 0.0, 1.0],\n      [1.0, 0.0, 0.0],\n      [6.123233995736766e-17, 1.0, "
        "0.0],\n",
        "\"tetragonal_pyramid[4mm]\": [\n      [0.0, 0.0, 1.0],\n      [1.0, 0.0, -0.25],\n",
    };
    for (const auto& snippet : snippets) EXPECT_NE(r.out.find(snippet, prototypes), std::string::npos) << snippet;
}

TEST(CommandModels, UnknownOptionIsRefused) {
    // An unknown option gives status 2, an error naming the option, and no standard output.
    const CliRun r = run({"models", "--xml"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("unknown option '--xml'"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace morphalyst::cli
