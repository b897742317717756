#pragma once
// Reads one structure file (CIF, XYZ or extended XYZ, SHELX .res/.ins, VASP POSCAR/CONTCAR,
// PDB or mmCIF) into symmetry matrices, cell parameters and raw atom records.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/structures/raw_atom_record.hpp"
#include "core/structures/structure_read_options.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst {

// An input file that cannot be used; the text is the complete message for the user.
class InputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InputFileParser {
public:
    // Parses at once; throws InputFileError. The file name decides the format, without
    // regard to letter case (see get_structure_file_format); any other name is rejected.
    // `filename` is the name shown in messages, `filepath` the path that is opened.
    InputFileParser(std::string filename, std::string filepath, const StructureReadOptions& options = {});

    std::string filename;
    std::string filepath;
    // Every structure of the file, in file order: one per CIF data block with atoms (named
    // "FILE:BLOCK" when there are several) or extended XYZ frame ("FILE:N"), one for other files. Callers that take whole
    // files read these; the fields below are those of the first structure.
    std::vector<StructureFileEntry> structures;
    std::vector<SymmetryMatrix> symmetry_matrices;
    CellParameters cell_parameters = BASIC_CELL_PARAMETERS;
    std::vector<RawAtomRecord> atom_data;

    InputFileData get_file_data() const { return structures.front().data; }
};

// The format a file name asks for: "cif" (an mmCIF is told by its content), "xyz" (.xyz,
// .extxyz), "shelx" (.res, .ins), "pdb" (.pdb, .ent), "mmcif", "poscar" (.vasp, .poscar,
// .contcar, and names beginning with POSCAR or CONTCAR); "" for anything else.
std::string get_structure_file_format(const std::string& filename);
// The ending of a structure file name in lower case (".cif", ".xyz", ".res", …), or "" when
// it has none of them (a POSCAR named by its format).
std::string get_structure_file_ending(const std::string& filename);

// A structure name split into its file and its CIF data block or XYZ frame ("" for a whole file).
struct StructureNameParts {
    std::string file;
    std::string block;
};
StructureNameParts split_structure_name(std::string_view name);

// The structure a run name stands for, read from `folder` + its file: a whole file, or
// "A.cif:B", data block B of A.cif. Throws InputFileError when the file or block cannot be used.
InputFileData read_named_structure(const std::string& name, const std::string& folder,
                                   const StructureReadOptions& options = {});

}  // namespace morphalyst
