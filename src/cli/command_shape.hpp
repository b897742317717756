#pragma once
// morphalyst-cli shape FILE.xyz...: how far each file's set of points is from every reference
// shape of its size. With --center LABEL, that atom is the central atom and the others its
// ligands, fitted as a coordination environment.

#include <ostream>
#include <string>
#include <vector>

namespace morphalyst::cli {

int run_shape_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace morphalyst::cli
