#pragma once
// What a structure file delivers: the raw atom records and the triple a structure is
// built from.

#include <limits>
#include <string>
#include <vector>

#include "core/structures/vector_types.hpp"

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

// The parsed contents of one input file (symmetry matrices, cell parameters, atom data).
struct InputFileData {
    std::vector<SymmetryMatrix> symmetry_matrices;   // empty for .xyz
    CellParameters cell_parameters = BASIC_CELL_PARAMETERS;
    std::vector<RawAtomRecord> atom_data;
};

}  // namespace morphalyst
