#pragma once
// Entry of the headless command line: dispatches to one command per file in this folder.

#include <iosfwd>
#include <string>
#include <vector>

namespace morphalyst::cli {

int run_cli(int argc, char** argv);
// The same, with explicit streams, so that tests can drive it in-process.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace morphalyst::cli
