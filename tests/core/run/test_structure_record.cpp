/*
 * Pins the default structure and arrangement records: placeholder file names, identity and basic
 * cell values, and empty symmetry and atom lists. It also pins the arrangement defaults, including
 * the eigenvector order Z, X, Y and the raw defaults of no central atoms and zero volume.
 */
#include "core/settings/arrangement_record.hpp"
#include "core/settings/structure_record.hpp"

#include <gtest/gtest.h>

using namespace morphalyst;

TEST(StructureRecord, Defaults) {
    const StructureRecord& s = DICT_STRUCTURE_DEFAULT();
    EXPECT_EQ(s.filename, "bla.bla");
    // The default name bla.bla is stored as bla plus the ending .bla.
    EXPECT_EQ(s.abbreviated_filename, "bla");
    EXPECT_EQ(s.file_ending, ".bla");
    EXPECT_FALSE(s.is_racemic);
    EXPECT_EQ(s.matrix_to_cart, IDENTITY_MATRIX);
    EXPECT_EQ(s.cell_parameters, BASIC_CELL_PARAMETERS);
    EXPECT_EQ(s.cell_widths, (Vec3{1.0, 1.0, 1.0}));
    EXPECT_EQ(s.translation_tuples, ZERO_TRANSLATION_TUPLES);
    EXPECT_TRUE(s.symmetry_matrices.empty());
    EXPECT_TRUE(s.atom_data.empty());

    const ArrangementRecord& a = DICT_ARRANGEMENT_DEFAULT();
    EXPECT_EQ(a.identifier, "Aux0_");
    EXPECT_EQ(a.eigenvectors, (std::array<Vec3, 3>{Z_AXIS, X_AXIS, Y_AXIS}));
    // The default total of squared distances is 100.0, not zero.
    EXPECT_EQ(a.total_squared_distances_from_centroid, 100.0);
    EXPECT_EQ(a.n_atoms_to_fit, 0);
    EXPECT_FALSE(a.has_single_center);
    EXPECT_TRUE(DICT_ARRANGEMENT_RAW_DEFAULT().central_atoms.empty());
    EXPECT_EQ(DICT_ARRANGEMENT_RAW_DEFAULT().voronoi_volume, 0.0);
}
