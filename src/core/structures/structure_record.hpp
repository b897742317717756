#pragma once
// The per-structure record (dict_structure): what arrangements and fits read about the
// structure they come from.

#include <string>
#include <vector>

#include "core/structures/crystal_placement.hpp"
#include "core/structures/raw_atom_record.hpp"
#include "core/structures/vector_types.hpp"

namespace morphalyst {

struct StructureRecord {
    std::string filename = "bla.bla";
    std::string abbreviated_filename = "bla";
    std::string file_ending = ".bla";
    bool is_racemic = false;
    Vec3 custom_axis = ZERO_VEC;
    Mat3 matrix_to_fract = IDENTITY_MATRIX;
    Mat3 matrix_to_cart = IDENTITY_MATRIX;
    CellParameters cell_parameters = BASIC_CELL_PARAMETERS;
    Vec3 cell_widths{1.0, 1.0, 1.0};
    TranslationTuples translation_tuples = ZERO_TRANSLATION_TUPLES;
    std::vector<SymmetryMatrix> symmetry_matrices;
    std::vector<RawAtomRecord> atom_data;  // after radii were assigned and dummies added
};

// The record of placeholder objects and of previews of single models.
inline const StructureRecord DICT_STRUCTURE_DEFAULT{};

}  // namespace morphalyst
