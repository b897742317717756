#pragma once
// morphalyst-cli inspect FILE... [--json]: what a user checks first about each input file.

#include <iosfwd>
#include <string>
#include <vector>

namespace morphalyst::cli {

// args are the words after "inspect". Returns 0 when every file was read, 1 when a file
// failed (the others are still reported), 2 for a usage error.
int run_inspect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace morphalyst::cli
