/*
 * Checks run_cli's top-level dispatch: --help and --version print to out and return 0, no
 * arguments print the usage but return 2, and an unknown command is reported on err with status 2.
 */
#include "cli/cli_app.hpp"

#include <gtest/gtest.h>

#include <sstream>

using morphalyst::cli::run_cli;

TEST(CliApp, HelpVersionAndUnknownCommand) {
    // An empty expected string is found in any output, so each case checks only the stream it
    // names.
    struct Case { std::vector<std::string> args; int status; std::string in_out; std::string in_err; };
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Usage: morphalyst-cli", ""},
        {{}, 2, "Usage: morphalyst-cli", ""},
        {{"--version"}, 0, "morphalyst-cli " MORPHALYST_VERSION, ""},
        {{"frobnicate"}, 2, "", "unknown command 'frobnicate'"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(run_cli(c.args, out, err), c.status) << testing::PrintToString(c.args);
        EXPECT_NE(out.str().find(c.in_out), std::string::npos) << out.str();
        EXPECT_NE(err.str().find(c.in_err), std::string::npos) << err.str();
    }
}
