#pragma once
// The CIF and plain XYZ text formats of structure files, read from text already in memory. Both throw
// InputFileError with the message for the user; `filename` is the name shown in it.

#include <string>
#include <string_view>
#include <vector>

#include "core/structures/raw_atom_record.hpp"
#include "core/structures/structure_read_options.hpp"

namespace morphalyst {

// Every data block with an atom table is one structure; blocks without atoms are passed over.
// A file with more than `max_blocks` data blocks with atoms is refused before any is read.
std::vector<StructureFileEntry> read_cif_text(std::string text, const std::string& filename,
                                              int max_blocks = DEFAULT_MAX_BLOCKS_PER_FILE);

// Reads a structure file of any known format (the name decides, in any letter case) into its
// structures, as InputFileParser does; `options.max_blocks` bounds the CIF data blocks.
// `filename` is the name shown in messages, `filepath` the path that is opened. Throws InputFileError.
std::vector<StructureFileEntry> read_structure_file(const std::string& filename, const std::string& filepath,
                                                    const StructureReadOptions& options);
// Warnings (rows written more than once) go to `warnings` when it is given.
std::vector<RawAtomRecord> read_xyz_text(std::string_view text, const std::string& filename,
                                         std::vector<std::string>* warnings = nullptr);

}  // namespace morphalyst
