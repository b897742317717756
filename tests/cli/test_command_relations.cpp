/*
 * Checks the relations command: one-based formatting by relation_map_text, the listing of parent
 * models with their vertex maps, --check output, the two no-parents messages, and exit statuses
 * for bad arguments.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_app.hpp"
#include "cli/command_relations.hpp"
#include "cli_run.hpp"

namespace morphalyst::cli {
namespace {

using morphalyst::testing::CliRun;

CliRun run(const std::vector<std::string>& args) { return morphalyst::testing::run_cli_captured(args); }

TEST(RelationsCommand, ListsAndProvesTheMapsOfOneChild) {
    // Indices are zero-based in the data and printed one-based, each group in parentheses: {0}
    // prints as (1).
    EXPECT_EQ(relation_map_text({{0}, {1, 2, 3, 4}}), "(1), (2, 3, 4, 5)");
    const CliRun listed = run({"relations", "trigonal_antiprism[-3m]"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out,
              "trigonal_antiprism[-3m]\n"
              "  <- octahedron[platonic]\n"
              "     (1, 2, 3), (5, 6, 4)\n"
              "     (1, 3, 4), (2, 6, 5)\n"
              "     (1, 4, 5), (3, 6, 2)\n"
              "     (1, 5, 2), (4, 6, 3)\n"
              "  <- hexagon[regular]\n"
              "     (1, 3, 5), (2, 4, 6)\n");
    const CliRun checked = run({"relations", "--check", "trigonal_antiprism[-3m]"});
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out.find("FAILED"), std::string::npos);
    EXPECT_NE(checked.out.find("(1, 3, 5), (2, 4, 6)  delta 0.0"), std::string::npos) << checked.out;

    // These two models without parents get differently worded lines, and both are pinned exactly.
    EXPECT_EQ(run({"relations", "berry_pseudorotation[dynamic]"}).out, "berry_pseudorotation[dynamic]: no parents\n");
    EXPECT_EQ(run({"relations", "octahedron[platonic]"}).out, "octahedron[platonic] has no parents.\n");
}

TEST(RelationsCommand, BadArguments) {
    EXPECT_EQ(run({"relations", "no_such_model[x]"}).status, 2);
    EXPECT_EQ(run({"relations", "--fast"}).status, 2);
    EXPECT_EQ(run({"relations", "a", "b"}).status, 2);
    // --help succeeds with status 0, while an unknown model, an unknown option or a second name
    // gives 2.
    EXPECT_EQ(run({"relations", "--help"}).status, 0);
}

}  // namespace
}  // namespace morphalyst::cli
