#pragma once
// The per-structure record (dict_structure): built by each structure once its cell and
// symmetry are known, read by its arrangements and fits.

#include <string>
#include <vector>

#include "core/structures/crystal_placement.hpp"
#include "core/structures/raw_atom_record.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst {

struct StructureRecord {
    std::string filename = "bla.bla";          // as listed in input_filenames
    std::string abbreviated_filename = "bla";  // without its ending: "A.cif" gives "A", "C.res" stays
    std::string file_ending = ".bla";          // ".cif" or ".xyz" as the reader knows them, or ""
    bool is_racemic = false;                   // improper operations: both hands occur
    Vec3 custom_axis = ZERO_VEC;               // unit Cartesian axis, or zero without one
    Mat3 matrix_to_fract = IDENTITY_MATRIX;
    Mat3 matrix_to_cart = IDENTITY_MATRIX;
    CellParameters cell_parameters = BASIC_CELL_PARAMETERS;
    Vec3 cell_widths{1.0, 1.0, 1.0};  // distances between opposite cell faces
    TranslationTuples translation_tuples = ZERO_TRANSLATION_TUPLES;
    std::vector<SymmetryMatrix> symmetry_matrices;  // non-empty for a crystal structure
    std::vector<RawAtomRecord> atom_data;           // radii assigned, dummies added
};

// The record of placeholder objects and of previews of single models.
const StructureRecord& DICT_STRUCTURE_DEFAULT();

}  // namespace morphalyst
