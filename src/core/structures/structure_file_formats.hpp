#pragma once
// The two text formats of structure files, read from text already in memory. Both throw
// InputFileError with the message for the user; `filename` is the name shown in it.

#include <string>
#include <string_view>
#include <vector>

#include "core/structures/raw_atom_record.hpp"

namespace morphalyst {

// Every data block with an atom table is one structure; blocks without atoms are passed over.
std::vector<StructureFileEntry> read_cif_text(std::string text, const std::string& filename);
// Warnings (rows written more than once) go to `warnings` when it is given.
std::vector<RawAtomRecord> read_xyz_text(std::string_view text, const std::string& filename,
                                         std::vector<std::string>* warnings = nullptr);

}  // namespace morphalyst
