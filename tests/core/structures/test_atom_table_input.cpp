/*
 * Tests make_input_file_data, which turns an AtomTableInput into the same InputFileData a
 * structure file yields. The table holds a name, an optional cell, elements, optional labels,
 * coordinates and a fractional flag. With a cell and Cartesian input, the coordinates come back
 * fractional, reduced into the cell, and labelled by element; the result matches the P1 file they
 * came from. Without a cell, the coordinates and labels pass through and no operators are set.
 * Invalid tables throw InputFileError, and each message prefix is checked.
 */
#include "core/structures/atom_table_input.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/input_file_parser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace morphalyst;

namespace {

// Cell angles are given in radians.
constexpr double RIGHT = std::numbers::pi / 2;

// This is a valid cubic two-atom table with 4 Å edges and fractional coordinates. Each error case
// changes exactly one thing in it.
AtomTableInput two_atom_crystal() {
    AtomTableInput table;
    table.name = "pair";
    table.cell = CellParameters{4.0, 4.0, 4.0, RIGHT, RIGHT, RIGHT};
    table.elements = {"Na", "Cl"};
    table.coordinates = {{0.0, 0.0, 0.0}, {0.5, 0.5, 0.5}};
    return table;
}

// The message is returned instead of failing, so a missing throw appears as a mismatch against
// "(no error)".
std::string error_of(const AtomTableInput& table) {
    try {
        make_input_file_data(table);
    } catch (const InputFileError& error) {
        return error.what();
    }
    return "(no error)";
}

}  // namespace

// The atoms of a P1 file handed over as Cartesian arrays without labels give the file's own
// data: the same cell, operator, element-numbered labels and reduced fractional coordinates.
TEST(AtomTableInput, CartesianArraysGiveTheFilesData) {
    const InputFileData file =
        InputFileParser("NaCl_ideal_P1.cif", std::string(MORPHALYST_TEST_DATA) + "/NaCl_ideal_P1.cif").get_file_data();
    AtomTableInput table;
    table.name = "NaCl";
    table.cell = file.cell_parameters;
    table.fractional = false;
    // The file's own fractional coordinates are converted to Cartesian here, so the table feeds
    // the converter its inverse.
    const Mat3 to_cart = get_transformation_matrix_to_cart(file.cell_parameters);
    for (const RawAtomRecord& atom : file.atom_data) {
        table.elements.push_back(atom.element);
        // One cell further along a: the reduction modulo 1 brings it back.
        Vec3 shifted = atom.coordinates;
        // This shift moves the atom by one full cell edge along a, so the result must still match
        // to 1e-12.
        shifted[0] += 1.0;
        table.coordinates.push_back(coordinate_transformation(shifted, to_cart));
    }
    const InputFileData data = make_input_file_data(table);
    EXPECT_EQ(data.cell_parameters, file.cell_parameters);
    // Both are P1, so the operators must be the same, not just the atoms.
    EXPECT_EQ(data.symmetry_matrices, file.symmetry_matrices);
    ASSERT_EQ(data.atom_data.size(), file.atom_data.size());
    for (std::size_t i = 0; i < data.atom_data.size(); ++i) {
        EXPECT_EQ(data.atom_data[i].name, file.atom_data[i].name);
        EXPECT_EQ(data.atom_data[i].element, file.atom_data[i].element);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(data.atom_data[i].coordinates[k], file.atom_data[i].coordinates[k], 1e-12);
    }
}

TEST(AtomTableInput, MoleculeKeepsCartesianCoordinatesAndLabels) {
    AtomTableInput table;
    table.name = "water";
    table.elements = {"O", "H", "H"};
    table.labels = {"OW", "HW1", "HW2"};
    table.coordinates = {{0.0, 0.0, 0.0}, {0.96, 0.0, 0.0}, {-0.24, 0.93, 0.0}};
    const InputFileData data = make_input_file_data(table);
    // With no cell there are no symmetry operators, and coordinates are not converted, so HW2
    // keeps its exact input values.
    EXPECT_TRUE(data.symmetry_matrices.empty());
    EXPECT_EQ(data.atom_data[2].name, "HW2");
    EXPECT_EQ(data.atom_data[2].coordinates, (Vec3{-0.24, 0.93, 0.0}));
}

TEST(AtomTableInput, RefusesWhatNoStructureFileCouldHold) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string what;
        AtomTableInput table;
        std::string message;
    };
    std::vector<Case> cases;
    AtomTableInput table;
    table.name = "empty";
    cases.push_back({"no atoms", table, "The structure empty holds no atoms."});
    table = two_atom_crystal();
    table.elements.pop_back();
    cases.push_back({"short elements", table, "The structure pair gives 1 elements for 2 atoms."});
    table = two_atom_crystal();
    table.labels = {"Na1"};
    cases.push_back({"short labels", table, "The structure pair gives 1 labels for 2 atoms."});
    table = two_atom_crystal();
    table.coordinates[1][2] = nan;
    // Atoms are numbered from 1 in messages. The text continues with the bad value, so only the
    // prefix is compared.
    cases.push_back({"NaN", table, "Atom 2 of the structure pair has a coordinate that is not a finite number: "});
    table = two_atom_crystal();
    table.elements[0].clear();
    cases.push_back({"no element", table, "Atom 1 of the structure pair has no element."});
    table = two_atom_crystal();
    (*table.cell)[1] = -4.0;
    cases.push_back({"cell", table, "The structure pair has an invalid cell. The cell parameters "});
    table = two_atom_crystal();
    table.cell = CellParameters{1.0, 1.0, 1.0, RIGHT, RIGHT, RIGHT};
    // A 1 Å cube is a well-formed cell but fails the 1.5 Å minimum on edge length.
    cases.push_back({"1 Å cell", table, "The structure pair has a cell edge shorter than 1.5 Å (a = 1, b = 1, c = 1)"});
    for (const Case& c : cases) {
        // Only the prefix is compared, because several messages go on with details.
        EXPECT_EQ(error_of(c.table).substr(0, c.message.size()), c.message) << c.what;
    }
}
