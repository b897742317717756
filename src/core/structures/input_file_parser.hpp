#pragma once
// Reads one .cif or .xyz file into symmetry matrices, cell parameters and raw atom records.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/structures/raw_atom_record.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst {

// An input file that cannot be used; the text is the complete message for the user.
class InputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InputFileParser {
public:
    // Parses at once; throws InputFileError. The file ending decides the format, without
    // regard to letter case (.cif, .CIF, .xyz, .XYZ); any other ending is rejected.
    // `filename` is the name shown in messages, `filepath` the path that is opened.
    InputFileParser(std::string filename, std::string filepath);

    std::string filename;
    std::string filepath;
    // Every structure of the file, in file order: one per CIF data block with atoms (named
    // "FILE:BLOCK" when there are several), one for an XYZ file. Callers that take whole
    // files read these; the fields below are those of the first structure.
    std::vector<StructureFileEntry> structures;
    std::vector<SymmetryMatrix> symmetry_matrices;
    CellParameters cell_parameters = BASIC_CELL_PARAMETERS;
    std::vector<RawAtomRecord> atom_data;

    InputFileData get_file_data() const { return structures.front().data; }
};

// The format a file name asks for: ".cif" or ".xyz" (lower case), or "" for anything else.
std::string get_structure_file_ending(const std::string& filename);

// A structure name split into its file and its CIF data block ("" for a whole file).
struct StructureNameParts {
    std::string file;
    std::string block;
};
StructureNameParts split_structure_name(std::string_view name);

// The structure a run name stands for, read from `folder` + its file: a whole file, or
// "A.cif:B", data block B of A.cif. Throws InputFileError when the file or block cannot be used.
InputFileData read_named_structure(const std::string& name, const std::string& folder);

}  // namespace morphalyst
