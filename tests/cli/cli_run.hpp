// Runs the command line in-process and keeps its exit status and both output streams.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.hpp"

namespace morphalyst::testing {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

inline CliRun run_cli_captured(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = morphalyst::cli::run_cli(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace morphalyst::testing
