/*
 * Exercises the POSCAR, SHELX, extended XYZ, PDB and mmCIF readers, through InputFileParser on
 * files in the test data formats directory and through their text entry points. Each test checks
 * cell parameters, atom names and elements, coordinates, symmetry operators, occupancies and
 * warnings. Merging of symmetry-equivalent sites runs by default, which the rutile test shows by
 * getting 2 sites from 6 atoms. Tests that need the atoms as written use without_orbits. Failures
 * are checked through read_error, which returns the exception text so that tests can search it for
 * expected pieces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/structures/input_file_parser.hpp"
#include "core/structures/other_structure_formats.hpp"

using namespace morphalyst;

namespace {

// The trailing slash matters because file names, including subpaths such as bad/, are appended
// directly.
const std::string FORMATS = std::string(MORPHALYST_TEST_DATA) + "/formats/";

std::vector<StructureFileEntry> read(const std::string& name, const StructureReadOptions& options = {}) {
    // The parser does all of its reading in its constructor, and only the structures member is
    // kept.
    return InputFileParser(name, FORMATS + name, options).structures;
}

// Returns "no error" when nothing is thrown, so any later search for an expected substring fails
// and the test reports it. Exceptions other than InputFileError propagate and fail the test.
std::string read_error(const std::string& name, const StructureReadOptions& options = {}) {
    try {
        InputFileParser(name, FORMATS + name, options);
    } catch (const InputFileError& error) {
        return error.what();
    }
    return "no error";
}

// Returns the first record with that name, or nullptr. The pointer refers into data.atom_data and
// is valid only while data lives.
const RawAtomRecord* find_atom(const InputFileData& data, const std::string& name) {
    const auto found = std::find_if(data.atom_data.begin(), data.atom_data.end(),
                                    [&](const RawAtomRecord& record) { return record.name == name; });
    return found == data.atom_data.end() ? nullptr : &*found;
}

// Cell angles are stored in radians, so tests convert them before comparing with 90.
double degrees(double radians) { return radians * 180.0 / M_PI; }

// With orbits off, no sites are merged, and the atom list matches the file.
StructureReadOptions without_orbits() {
    StructureReadOptions options;
    options.symmetry_orbits = "off";
    return options;
}

}  // namespace

TEST(PoscarReader, RutileCellLabelsAndFractionalCoordinates) {
    const InputFileData data = read("rutile.POSCAR", without_orbits()).front().data;
    EXPECT_EQ(data.reader, "poscar");
    // With orbits off, a POSCAR cell carries only the identity operator.
    ASSERT_EQ(data.symmetry_matrices.size(), 1u);
    EXPECT_EQ(data.symmetry_matrices.front(), IDENTITY_SYMMETRY_MATRIX);
    EXPECT_DOUBLE_EQ(data.cell_parameters[0], 2.95812);
    EXPECT_DOUBLE_EQ(data.cell_parameters[2], 4.59373);
    EXPECT_NEAR(degrees(data.cell_parameters[3]), 90.0, 1e-12);
    std::vector<std::string> names;
    for (const RawAtomRecord& record : data.atom_data) names.push_back(record.name + ":" + record.element);
    EXPECT_EQ(names, (std::vector<std::string>{"O1:O", "O2:O", "O3:O", "O4:O", "Ti1:Ti", "Ti2:Ti"}));
    // The comparison is exact, so the reader must keep the file's fractional values unchanged.
    EXPECT_EQ(data.atom_data[2].coordinates, (Vec3{0.5, 0.1947, 0.8053}));
}

// One crystal, written with a scale of 2 and half-length vectors, with the negative volume
// as scale, in Cartesian coordinates, with selective dynamics flags and POTCAR species names.
TEST(PoscarReader, ScaleVolumeCartesianAndSelectiveDynamicsGiveOneCrystal) {
    const std::string tail = "Na_pv Cl\n1 1\n";
    // All five texts describe the same cell of edge 2.8. A scale of 2.0 on 1.4 gives 2.8. The
    // negative scale -21.952 is a volume, and 2.8 cubed is 21.952. Cartesian 1.4 in a 2.8 cell
    // gives 0.5. Cartesian 0.7 with scale 2 also gives 0.5, so the scale applies to Cartesian
    // coordinates too. Na_pv yields element Na and name Na1, and selective dynamics flags are
    // dropped.
    const std::vector<std::string> texts = {
        "NaCl\n2.0\n1.4 0 0\n0 1.4 0\n0 0 1.4\n" + tail + "Direct\n0 0 0\n0.5 0.5 0.5\n",
        "NaCl\n-21.952\n1 0 0\n0 1 0\n0 0 1\n" + tail + "Direct\n0 0 0\n0.5 0.5 0.5\n",
        "NaCl\n1.0\n2.8 0 0\n0 2.8 0\n0 0 2.8\n" + tail + "Cartesian\n0 0 0\n1.4 1.4 1.4\n",
        "NaCl\n2.0\n1.4 0 0\n0 1.4 0\n0 0 1.4\n" + tail + "Cartesian\n0 0 0\n0.7 0.7 0.7\n",
        "NaCl\n1.0\n2.8 0 0\n0 2.8 0\n0 0 2.8\n" + tail + "Selective dynamics\nDirect\n0 0 0 F F F\n0.5 0.5 0.5 T T T\n",
    };
    for (const std::string& text : texts) {
        const InputFileData data = read_poscar_text(text, "x.vasp", {});
        ASSERT_EQ(data.atom_data.size(), 2u) << text;
        EXPECT_NEAR(data.cell_parameters[0], 2.8, 1e-12) << text;
        EXPECT_EQ(data.atom_data[0].name, "Na1") << text;
        EXPECT_EQ(data.atom_data[1].element, "Cl") << text;
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(data.atom_data[1].coordinates[k], 0.5, 1e-12) << text;
    }
}

TEST(PoscarReader, Vasp4FileNeedsTheSpecies) {
    // A VASP 4 file has no species line. The refusal names the file and suggests the --species
    // option with the elements to pass.
    const std::string refused = read_error("bad/vasp4.POSCAR");
    EXPECT_NE(refused.find("bad/vasp4.POSCAR"), std::string::npos) << refused;
    EXPECT_NE(refused.find("--species Ti,O"), std::string::npos) << refused;
    StructureReadOptions options = without_orbits();
    options.species = {"Ti", "O"};
    // Species map onto the count groups in order, giving Ti1, Ti2 and O1 to O4, which is 2 Ti and
    // 4 O for 6 atoms.
    const InputFileData data = read("bad/vasp4.POSCAR", options).front().data;
    ASSERT_EQ(data.atom_data.size(), 6u);
    EXPECT_EQ(data.atom_data[1].name, "Ti2");
    EXPECT_EQ(data.atom_data[5].name, "O4");
    options.species = {"Ti"};
    // One species for two count groups is refused with both numbers in the message.
    EXPECT_NE(read_error("bad/vasp4.POSCAR", options).find("1 species are named for 2 atom counts"), std::string::npos);
}

TEST(SymmetryOrbits, PoscarCellsGiveOneSitePerOrbit) {
    // By default spglib supplies the 16 operators of P4_2/mnm, and the 6 atoms reduce to one site
    // per orbit. The multiplicities 4 and 2 add back up to 6.
    const InputFileData rutile = read("rutile.POSCAR").front().data;
    EXPECT_EQ(rutile.operator_source, "spglib");
    EXPECT_EQ(rutile.space_group_found, "P4_2/mnm (136)");
    EXPECT_EQ(rutile.symmetry_matrices.size(), 16u);
    EXPECT_EQ(rutile.symmetry_matrices.front(), IDENTITY_SYMMETRY_MATRIX);
    ASSERT_EQ(rutile.atom_data.size(), 2u);
    EXPECT_EQ(rutile.site_multiplicities, (std::vector<int>{4, 2}));

    const InputFileData corundum = read("corundum-conventional.POSCAR").front().data;
    EXPECT_EQ(corundum.space_group_found, "R-3c (167)");
    ASSERT_EQ(corundum.atom_data.size(), 2u);
    EXPECT_EQ(corundum.atom_data[1].name, "Al1");
    // 18 + 12 accounts for all 30 atoms of the conventional cell, as the unmerged read below
    // confirms.
    EXPECT_EQ(corundum.site_multiplicities, (std::vector<int>{18, 12}));
    // P1 CIF and SHELX files keep their sites unless asked.
    EXPECT_EQ(read("corundum-conventional.POSCAR", without_orbits()).front().data.atom_data.size(), 30u);
}

TEST(ShelxReader, RockSaltOperatorsOccupanciesAndNoQPeaks) {
    const InputFileData data = read("NaCl.res").front().data;
    EXPECT_EQ(data.reader, "shelx");
    EXPECT_EQ(data.symmetry_matrices.size(), 192u);  // 24 written, inverted, four centrings
    EXPECT_EQ(data.symmetry_matrices.front(), IDENTITY_SYMMETRY_MATRIX);
    EXPECT_NEAR(data.cell_parameters[0], 5.641087, 1e-12);
    ASSERT_EQ(data.atom_data.size(), 2u);  // the Q-peaks after END are no atoms
    EXPECT_EQ(data.atom_data[0].element, "Cl");
    EXPECT_EQ(data.atom_data[1].element, "Na");
    EXPECT_EQ(data.atom_data[1].coordinates, (Vec3{0.5, 0.0, 0.0}));
    // sof 0.02083 on a site of symmetry m-3m (order 48) is full occupancy.
    ASSERT_EQ(data.occupancies.size(), 2u);
    // 0.02083 times 48 is about 0.9998, which falls within the tolerance of full occupancy.
    EXPECT_NEAR(data.occupancies[0], 1.0, 1e-3);
}

TEST(ShelxReader, DisorderPartsWithFreeVariableOccupancies) {
    StructureReadOptions every_part;
    // Part 0 keeps every disorder part. The default, read further down, keeps only PART 1.
    every_part.shelx_part = 0;
    const InputFileData all = read("p21c_final.res", every_part).front().data;
    EXPECT_EQ(all.symmetry_matrices.size(), 4u);  // P2(1)/c: LATT 1 and one SYMM
    ASSERT_EQ(all.occupancies.size(), all.atom_data.size());
    const auto occupancy = [&](const std::string& name) {
        const RawAtomRecord* record = find_atom(all, name);
        // Occupancies run parallel to atom_data, as checked above, so a record's index is its
        // pointer offset. A missing atom gives -1, which makes the comparison fail visibly.
        return record == nullptr ? -1.0 : all.occupancies[static_cast<std::size_t>(record - all.atom_data.data())];
    };
    // RESI 3 is PART 1 with 21 (fv(2) = 0.49319), RESI 5 its PART 2 with -21.
    EXPECT_NEAR(occupancy("O1_3"), 0.49319, 1e-9);
    // The -21 code means one minus fv(2): 1 - 0.49319 = 0.50681.
    EXPECT_NEAR(occupancy("O1_5"), 0.50681, 1e-9);
    EXPECT_NEAR(occupancy("O1_4"), 0.56575, 1e-9);
    EXPECT_NEAR(occupancy("GA1"), 1.0, 1e-9);
    // Continuation lines are part of their atom; AFIX riding hydrogens are atoms.
    ASSERT_NE(find_atom(all, "H34"), nullptr);
    EXPECT_EQ(find_atom(all, "H34")->element, "H");
    EXPECT_EQ(find_atom(all, "C34")->coordinates, (Vec3{0.369685, 0.548738, 0.213212}));

    const InputFileData first_part = read("p21c_final.res").front().data;
    EXPECT_NE(find_atom(first_part, "O1_3"), nullptr);
    EXPECT_EQ(find_atom(first_part, "O1_5"), nullptr);
    ASSERT_FALSE(first_part.warnings.empty());
    // The dropped part's occupancy appears rounded to three decimals, here 0.507.
    EXPECT_NE(first_part.warnings.front().find("of disorder PART 2 (occupancy 0.507) left out"), std::string::npos)
        << first_part.warnings.front();
}

TEST(ExtendedXyzReader, MoganiteIsACrystal) {
    const InputFileData data = read("Moganite_extended.xyz", without_orbits()).front().data;
    EXPECT_EQ(data.reader, "extxyz");
    // A single operator, the identity, because orbits are off.
    ASSERT_EQ(data.symmetry_matrices.size(), 1u);
    ASSERT_EQ(data.atom_data.size(), 36u);
    EXPECT_NEAR(data.cell_parameters[0], 8.7371, 1e-12);
    EXPECT_EQ(data.atom_data[0].name, "Si1");
    // The expected values divide Cartesian positions by cell lengths, which matches these
    // components only for axis-aligned lattice vectors.
    EXPECT_NEAR(data.atom_data[0].coordinates[0], 2.184275 / 8.7371, 1e-9);
    EXPECT_NEAR(data.atom_data[0].coordinates[1], 4.73578392 / 4.8692, 1e-9);
}

// Columns in any order with extra columns, molecules without a lattice, frames as structures.
TEST(ExtendedXyzReader, ColumnsInAnyOrderAndFramesAsStructures) {
    // Frame 1 places pos and species among extra id and forces columns. With Lattice 4, Cl at (3,
    // 2, 3) becomes (0.75, 0.5, 0.75). Frame 2 has no Lattice, so it is a molecule whose Cartesian
    // coordinates are kept as they are.
    const std::string text =
        "2\nProperties=id:I:1:pos:R:3:forces:R:3:species:S:1 energy=-3.2 pbc=\"T T T\" "
        "Lattice=\"4 0 0 0 4 0 0 0 4\"\n"
        "1 1.0 2.0 3.0 0.1 0.1 0.1 Na\n2 3.0 2.0 3.0 0 0 0 Cl\n"
        "2\nProperties=species:S:1:pos:R:3 comment=\"a molecule\"\nH 0 0 0\nH 0.74 0 0\n";
    const std::vector<StructureFileEntry> frames = read_extended_xyz_text(text, "md.xyz");
    ASSERT_EQ(frames.size(), 2u);
    // Frames are named file:index counting from 1, and block holds the frame number as text.
    EXPECT_EQ(frames[0].name, "md.xyz:1");
    EXPECT_EQ(frames[1].block, "2");
    EXPECT_EQ(frames[0].data.atom_data[1].element, "Cl");
    EXPECT_EQ(frames[0].data.atom_data[1].coordinates, (Vec3{0.75, 0.5, 0.75}));
    EXPECT_TRUE(frames[1].data.symmetry_matrices.empty());
    EXPECT_EQ(frames[1].data.atom_data[1].coordinates, (Vec3{0.74, 0.0, 0.0}));
    EXPECT_EQ(frames[1].data.atom_data[1].name, "H2");
    EXPECT_TRUE(is_extended_xyz_text(text));
    // A plain XYZ comment line without key=value pairs is not taken for extended XYZ.
    EXPECT_FALSE(is_extended_xyz_text("1\nmethane, no keys\nC 0 0 0\n"));
}

TEST(MacromoleculeReader, HaemoglobinIsAMoleculeWithFourIronSites) {
    const InputFileData data = read("4hhb.pdb").front().data;
    EXPECT_EQ(data.reader, "pdb");
    EXPECT_TRUE(data.symmetry_matrices.empty());
    EXPECT_EQ(data.suggested_central_atoms, (std::vector<std::string>{"*M"}));
    std::vector<std::string> irons;
    for (const RawAtomRecord& record : data.atom_data) {
        if (record.element == "Fe") irons.push_back(record.name);
    }
    // Atom names join the atom name, chain and residue number, for example FE with chain A and
    // residue 142.
    EXPECT_EQ(irons, (std::vector<std::string>{"FE_A142", "FE_B148", "FE_C142", "FE_D148"}));
    EXPECT_EQ(find_atom(data, "FE_A142")->coordinates, (Vec3{8.116, 7.403, -15.045}));

    StructureReadOptions crystal;
    // With this option the file's cell and space group are used, giving 2 operators for P 1 21 1
    // instead of none.
    crystal.macromolecule_symmetry = true;
    const InputFileData expanded = read("4hhb.pdb", crystal).front().data;
    EXPECT_EQ(expanded.symmetry_matrices.size(), 2u);  // P 1 21 1
    EXPECT_NEAR(expanded.cell_parameters[1], 83.59, 1e-9);
}

// An mmCIF is told from a small-molecule CIF by its Cartesian atom_site table.
TEST(MacromoleculeReader, MmcifWithAlternativeConformations) {
    // By default only conformer A is read, and the dropped B atom is counted in a single warning.
    const InputFileData first = read("zinc_site_mmcif.cif").front().data;
    EXPECT_EQ(first.reader, "mmcif");
    ASSERT_EQ(first.atom_data.size(), 5u);  // conformer B of residue 31 left out
    EXPECT_EQ(first.atom_data[2].name, "SG_A31");
    EXPECT_EQ(first.atom_data[2].coordinates, (Vec3{-1.35, 1.35, -1.35}));
    EXPECT_EQ(first.atom_data[4].name, "ZN_A101");
    EXPECT_EQ(first.atom_data[4].element, "Zn");
    ASSERT_EQ(first.warnings.size(), 1u);
    EXPECT_NE(first.warnings[0].find("1 atom of other alternative conformations (B) left out"), std::string::npos);

    StructureReadOptions options;
    options.altloc = "B";
    EXPECT_EQ(read("zinc_site_mmcif.cif", options).front().data.atom_data[2].coordinates, (Vec3{-1.5, 1.5, -1.5}));
    // "*" keeps every conformer, and the B atom's name gains the letter as a suffix.
    options.altloc = "*";
    const InputFileData all = read("zinc_site_mmcif.cif", options).front().data;
    ASSERT_EQ(all.atom_data.size(), 6u);
    EXPECT_EQ(all.atom_data[3].name, "SG_A31B");
    EXPECT_NEAR(all.occupancies[3], 0.4, 1e-6);  // gemmi keeps occupancies as floats
}

// Bad files: the message names the file and the line at fault.
TEST(OtherFormatReaders, BadInputNamesFileAndLine) {
    struct Case {
        std::string file;
        std::vector<std::string> parts;
    };
    // Each case lists substrings that must all appear: the file path, the line at fault, and the
    // conflicting counts.
    const std::vector<Case> cases = {
        {"bad/counts_mismatch.POSCAR", {"bad/counts_mismatch.POSCAR", "counts on line 7 announce 6 atoms", "holds 5"}},
        {"bad/sfac_out_of_range.res",
         {"bad/sfac_out_of_range.res", "at line 9", "scattering factor number 3 but SFAC names 2 elements"}},
        {"bad/undefined_free_variable.res",
         {"bad/undefined_free_variable.res", "at line 10", "free variable 3 but FVAR defines 2"}},
        {"bad/properties_mismatch.xyz",
         {"bad/properties_mismatch.xyz", "at line 4", "Properties announces 7 columns but the line has 4"}},
    };
    for (const Case& c : cases) {
        const std::string message = read_error(c.file);
        for (const std::string& part : c.parts) EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}
