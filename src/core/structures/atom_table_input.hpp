#pragma once
// Structures handed over as arrays instead of files: the atoms of a program that already
// holds them (the Python module's pymatgen and ASE objects, plain coordinate arrays). They
// become the same parsed-file data a structure file gives, checked as a file's atoms are,
// so a run cannot tell where they came from. A crystal is given in P1 (every atom of the
// cell listed); a molecule has no cell and Cartesian coordinates.

#include <optional>
#include <string>
#include <vector>

#include "core/structures/raw_atom_record.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst {

struct AtomTableInput {
    std::string name;  // the structure's name in messages, listings and output file names
    // a, b, c in Å, alpha, beta, gamma in radians; nothing for a molecule.
    std::optional<CellParameters> cell;
    // With a cell: true when the coordinates are fractional, false when Cartesian in Å.
    // Without a cell they are always Cartesian.
    bool fractional = true;
    std::vector<std::string> elements;
    std::vector<std::string> labels;  // empty: element and running number per element (Na1, Na2, Cl1)
    std::vector<Vec3> coordinates;
};

// The structure's data: a crystal with the identity as its only operator and fractional
// coordinates reduced modulo 1, or a molecule without operators. Throws InputFileError
// naming the structure (and the atom) for no atoms, arrays of different lengths, an empty
// element, a coordinate that is not finite, a cell that is no cell, or a cell edge shorter
// than 1.5 Å.
InputFileData make_input_file_data(const AtomTableInput& table);

}  // namespace morphalyst
