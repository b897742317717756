#pragma once
// What a structure file delivers: the raw atom records and the triple a structure is
// built from.

#include <limits>
#include <string>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// One atom line of an input file. Coordinates are fractional and reduced modulo 1 for
// .cif files, Cartesian in Å for .xyz files. The radius stays NaN until a structure
// assigns radii.
struct RawAtomRecord {
    std::string name;
    std::string element;
    Vec3 coordinates{};
    double radius = std::numeric_limits<double>::quiet_NaN();

    bool operator==(const RawAtomRecord&) const = default;
};

// The parsed contents of one structure of an input file (symmetry matrices, cell
// parameters, atom data), where its operators came from, and what the reader had to assume
// or leave out (warning details for the run).
struct InputFileData {
    std::vector<SymmetryMatrix> symmetry_matrices;   // empty for .xyz
    CellParameters cell_parameters = BASIC_CELL_PARAMETERS;
    std::vector<RawAtomRecord> atom_data;
    std::string operator_source{};                   // "loop", "hall", "hm", "number", "shelx", "spglib"; "" for molecules
    std::vector<std::string> warnings{};
    // The reader that made it: "cif", "xyz", "extxyz", "poscar", "shelx", "pdb" or "mmcif".
    std::string reader{};
    // Per atom record when the file gives them (SHELX, PDB): occupancy from 0 to 1; empty otherwise.
    std::vector<double> occupancies{};
    // Per atom record after symmetry-equivalent sites of a P1 file were grouped: the number of
    // sites in the cell its orbit holds; empty when the file's sites were not grouped.
    std::vector<int> site_multiplicities{};
    std::string space_group_found{};  // "R-3c (167)" when the grouping found one
    // Central atoms the file's kind suggests when the user sets no central-atom criteria:
    // the metals ("*M") of a protein, where every atom would otherwise be a centre.
    std::vector<std::string> suggested_central_atoms{};
};

// One structure of a file: a CIF data block with atoms, or a whole XYZ file. `name` is the
// file name, or "FILE:BLOCK" when the file holds several structures.
struct StructureFileEntry {
    std::string name;
    std::string block;  // the CIF data block name; empty for .xyz
    InputFileData data;
};

}  // namespace morphalyst
