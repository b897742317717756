#pragma once
// morphalyst-cli analyse [options] FILE...: a full analysis of structure files, every
// arrangement with the fits of all matching models.

#include <ostream>
#include <string>
#include <vector>

namespace morphalyst::cli {

int run_analyse_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace morphalyst::cli
