#pragma once
// morphalyst-cli map --models A,B: where each arrangement lies between the ideal shapes A and B.
// Per arrangement with fits of both: S_A, S_B, the deviation from the minimal distortion path
// and, near the path, the interconversion coordinate; as a table, CSV or JSON, and drawn as a
// shape map with --plot. The arrangements come from fitting the files given (with the options
// of analyse) or, with --from, from a batch's results file without fitting anything again.

#include <ostream>
#include <string>
#include <vector>

namespace morphalyst::cli {

int run_map_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace morphalyst::cli
