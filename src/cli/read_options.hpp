#pragma once
// Command-line options of analyse, batch and inspect that choose how structure files are
// read: the species of a VASP 4 POSCAR, the conformer of a protein, the disorder part of a
// SHELX file, crystal symmetry for proteins and the grouping of P1 sites into orbits.

#include <string>
#include <vector>

#include "core/structures/structure_read_options.hpp"

namespace morphalyst::cli {

// Applies the option at args[i] (and its value, advancing i); false when args[i] is no read
// option. Throws OptionError for a missing or invalid value.
bool apply_read_option(const std::vector<std::string>& args, std::size_t& i, StructureReadOptions& options);

extern const char* const READ_OPTIONS_HELP;

}  // namespace morphalyst::cli
