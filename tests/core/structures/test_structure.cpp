/*
 * Builds structures from the test data folder and checks what the structure builder makes of them:
 * operator counts, the cell, the atoms of the unit cell, and the block of translated cells with
 * its atom order and indexes. Further tests cover split sites, dummy atoms, trimming around
 * central atoms, growing the block, the buffered cell, the racemic check, the structure record and
 * the subcell size of the atom subdivision. Every case goes through build, which parses one file
 * and constructs a Structure from the parser's operators, cell and atom records. Each test varies
 * RunSettings to choose the branch it checks.
 */
#include "core/structures/structure.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "core/structures/input_file_parser.hpp"

using namespace morphalyst;

namespace {

// The trailing slash lets build join this folder with paths such as "reader/inversion_centre.cif".
const std::string DATA = std::string(MORPHALYST_TEST_DATA) + "/";

// The relative path, folder included, is passed as the structure's filename, so the record's
// abbreviated filename keeps the folder, as "reader/UPPER_CASE_ENDING" shows further down.
Structure build(const std::string& relative_path, const RunSettings& settings = DICT_INPUT_DEFAULT()) {
    const InputFileParser parser(relative_path, DATA + relative_path);
    return Structure(settings, relative_path, parser.symmetry_matrices, parser.cell_parameters, parser.atom_data);
}

// Keeps the order of the given atoms, so comparisons check file or generation order as well as the
// names.
std::vector<std::string> names_of(const std::vector<Atom*>& atoms) {
    std::vector<std::string> names;
    for (const Atom* atom : atoms) names.push_back(atom->name);
    return names;
}

}  // namespace

TEST(Structure, RealFilesGiveTheAtomsOfTheirFormulaUnits) {
    struct Case {
        std::string file;
        std::size_t n_operators;
        double a;           // Å
        double gamma;       // degrees
        // For example crlf_tribenzylmethanol gives 8 × (45 − 1 + 3) = 376: one hydroxyl H is
        // replaced by its three partial sites.
        std::size_t n_unit_cell;  // formula units x atoms per formula unit
    };
    const std::vector<Case> cases = {
        {"NaCl_rocksalt.cif", 192, 5.62, 90.0, 4 * 2},                 // cubic F
        {"CaTiO3_cubic_perovskite.cif", 48, 3.795, 90.0, 1 * 5},       // cubic P
        {"Fe_bcc_alpha.cif", 96, 2.8665, 90.0, 2 * 1},                 // cubic I
        {"MgB2_AlB2type.cif", 24, 3.085, 120.0, 1 * 3},               // hexagonal, B at 1/3 2/3 1/2
        {"Ti_hcp.cif", 24, 2.93664, 120.0, 2 * 1},                      // hexagonal
        {"Al2O3_corundum.cif", 36, 4.7606, 120.0, 6 * 5},              // trigonal, hexagonal axes
        {"As_R-3m_rhombohedral.cif", 12, 4.21908, 53.84312, 2 * 1},    // trigonal, rhombohedral axes
        {"TiO_A112m.cif", 8, 5.855, 107.53, 10 * 2},                   // monoclinic, unique axis c
        // Orthorhombic Pcab, CRLF lines; C22H22O with its hydroxyl H spread over three sites.
        {"crlf_tribenzylmethanol.cif", 8, 7.7305, 90.0, 8 * (45 - 1 + 3)},
        // Orthorhombic Pna21; C40H36Cl3LuN8O22 of which four H were not located (32 H listed).
        {"Lu_complex_Pna21.cif", 4, 14.277, 90.0, 4 * (110 - 4)},
        {"non_ascii_text.cif", 2, 9.5168, 105.676, 2 * 117},           // triclinic P-1
    };
    for (const auto& c : cases) {
        const Structure structure = build(c.file);
        EXPECT_EQ(structure.symmetry_matrices.size(), c.n_operators) << c.file;
        // Whatever the file's order, the identity comes first among the structure's operators.
        EXPECT_EQ(structure.symmetry_matrices.front(), IDENTITY_SYMMETRY_MATRIX) << c.file;
        EXPECT_DOUBLE_EQ(structure.cell_parameters[0], c.a) << c.file;
        // The cell angles are held in radians; gamma is converted to degrees to compare with the
        // table.
        EXPECT_NEAR(structure.cell_parameters[5] * 180.0 / std::numbers::pi, c.gamma, 1e-9) << c.file;
        EXPECT_EQ(structure.atoms_in_unit_cell.size(), c.n_unit_cell) << c.file;
        for (const Atom* atom : structure.atoms_in_unit_cell) {
            for (double x : atom->vec_fract) {
                // Unit-cell atoms are reduced into the home cell; both 0 and 1 are accepted as
                // bounds.
                EXPECT_TRUE(x >= 0.0 && x <= 1.0) << c.file << " " << atom->name;
            }
        }
    }
}

// The cell of inversion_centre.cif is cubic with 10 Å edges, so a 6.5 Å generation radius needs
// one neighbouring cell on each side: −1..1 on each axis, 3³ = 27 cells.
TEST(Structure, CubicTenAngstromCellGivesTwentySevenCells) {
    const Structure one_sphere = build("reader/inversion_centre.cif");
    for (const auto& tuple : one_sphere.translation_tuples) EXPECT_EQ(tuple, (TranslationTuple{-1, 1}));
    EXPECT_NEAR(one_sphere.buffer_atom_generation, 6.5, 1e-12);
    for (double width : one_sphere.cell_widths) EXPECT_NEAR(width, 10.0, 1e-9);

    RunSettings two_spheres;
    two_spheres.coordination_spheres = {1, 2};
    const Structure wider = build("reader/inversion_centre.cif", two_spheres);
    // Two coordination spheres widen the radius to 11.05 Å, more than one 10 Å cell, so the block
    // spans −2..2.
    EXPECT_NEAR(wider.buffer_atom_generation, 11.05, 1e-12);
    for (const auto& tuple : wider.translation_tuples) EXPECT_EQ(tuple, (TranslationTuple{-2, 2}));

    // Reductions need 5 Å more around coordination environments, not around molecules.
    RunSettings reducing;
    // A reduction key adds 5 Å to the 6.5 Å radius, giving 11.5 Å, which again needs −2..2; with
    // create_molecules set the radius returns to 6.5 Å.
    reducing.dict_graph_tracing_keys.reduce = {"ring[6]"};
    const Structure reduced = build("reader/inversion_centre.cif", reducing);
    EXPECT_EQ(reduced.reduction_keys, (std::vector<std::string>{"ring[6]"}));
    EXPECT_NEAR(reduced.buffer_atom_generation, 11.5, 1e-12);
    for (const auto& tuple : reduced.translation_tuples) EXPECT_EQ(tuple, (TranslationTuple{-2, 2}));
    reducing.create_molecules = true;
    EXPECT_NEAR(build("reader/inversion_centre.cif", reducing).buffer_atom_generation, 6.5, 1e-12);
}

TEST(Structure, AtomOnInversionCentreGeneratesOneBlock) {
    RunSettings keep_all;
    keep_all.create_molecules = true;  // no trimming: the whole block stays
    // Three atoms in the unit cell (Fe1 once, O1 twice) across 27 cells give 81 atoms.
    const Structure structure = build("reader/inversion_centre.cif", keep_all);
    // Fe1 on the centre: one block of 27; O1 in a general position: two blocks.
    EXPECT_EQ(structure.atoms.size(), 27u * 3u);
    EXPECT_EQ(names_of(structure.atoms_in_unit_cell), (std::vector<std::string>{"Fe1", "O1", "O1"}));
    EXPECT_EQ(names_of(structure.unique_atoms), (std::vector<std::string>{"Fe1", "O1"}));
    // The unique atom of a record is the home atom of its last block: -x of 0.2 is 0.8.
    EXPECT_DOUBLE_EQ(structure.unique_atoms[1]->vec_fract[0], 0.8);
    // Each atom's index equals its position in the atoms list, starting from zero.
    for (std::size_t i = 0; i < structure.atoms.size(); ++i) EXPECT_EQ(structure.atoms[i]->index, int(i));
    EXPECT_EQ(structure.atom_count, 81);
    // Translations run x outermost, z innermost; the first atom is Fe1 in cell (-1, -1, -1).
    EXPECT_EQ(structure.atoms[0]->vec_fract, (Vec3{-1, -1, -1}));
    EXPECT_EQ(structure.atoms[1]->vec_fract, (Vec3{-1, -1, 0}));
    EXPECT_EQ(structure.atoms[3]->vec_fract, (Vec3{-1, 0, -1}));
    EXPECT_EQ(structure.atoms[9]->vec_fract, (Vec3{0, -1, -1}));
    // With a cubic 10 Å cell, the Cartesian position is ten times the fractional one.
    EXPECT_EQ(structure.atoms[0]->vec_cart, (Vec3{-10, -10, -10}));
}

// Fe1 and Ni1 share a site, and records 0 and 2 are grouped as one split position under the first
// record. They become a single atom with combined name and element, and here take Fe's radius of
// 1.39 Å.
TEST(Structure, SplitPositionsAreMergedIntoCombinedNames) {
    RunSettings settings;
    settings.central_atom_criteria.or_criteria = std::vector<std::string>{"Ni"};
    settings.create_molecules = true;
    settings.dict_atomic_radii = {{"Fe", 1.39}, {"Ni", 1.37}, {"O", 0.75}};
    const Structure structure = build("reader/split_site.cif", settings);
    ASSERT_EQ(structure.dict_split_positions.size(), 1u);
    EXPECT_EQ(structure.dict_split_positions[0].first_record, 0u);
    EXPECT_EQ(structure.dict_split_positions[0].members, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(names_of(structure.unique_atoms), (std::vector<std::string>{"(Fe1,Ni1)", "O1"}));
    std::size_t merged = 0;
    for (const Atom* atom : structure.atoms) {
        EXPECT_NE(atom->name, "Fe1");
        EXPECT_NE(atom->name, "Ni1");
        if (atom->name == "(Fe1,Ni1)") {
            ++merged;
            EXPECT_EQ(atom->element, "(Fe,Ni)");
            EXPECT_DOUBLE_EQ(atom->radius, 1.39);
        }
    }
    // One merged site plus its inversion image, in each of the 27 cells, gives 54 atoms.
    EXPECT_EQ(merged, 2u * 27u);  // the site and its inversion image, in every cell
    // The central names hold both the merged name and Ni1, the name that matched the "Ni"
    // criterion; O1 matches nothing.
    EXPECT_TRUE(structure.set_central_atom_names.contains("(Fe1,Ni1)"));
    EXPECT_TRUE(structure.set_central_atom_names.contains("Ni1"));
    EXPECT_FALSE(structure.set_central_atom_names.contains("O1"));
    EXPECT_EQ(names_of(structure.unique_central_atoms), (std::vector<std::string>{"(Fe1,Ni1)"}));
}

// Dummy atoms at given fractional positions are named Aux1, Aux2 with element Aux. Their radius
// comes from the "Aux" entry, and they are appended to the end of the atom records.
TEST(Structure, DummyAtoms) {
    RunSettings settings;
    settings.dummy_coordinates = {{0.5, 0.5, 0.5}, {1.25, 0.0, 0.0}};
    settings.dict_atomic_radii = {{"Aux", 0.3}};
    settings.create_molecules = true;
    const Structure structure = build("reader/inversion_centre.cif", settings);
    // Without criteria exactly the dummies are central; unmultiplied, each is one atom at its
    // own (unreduced) position.
    EXPECT_EQ(structure.set_central_atom_names, (std::unordered_set<std::string>{"Aux1", "Aux2"}));
    EXPECT_EQ(names_of(structure.unique_central_atoms), (std::vector<std::string>{"Aux1", "Aux2"}));
    EXPECT_EQ(structure.unique_central_atoms[1]->vec_fract, (Vec3{1.25, 0.0, 0.0}));
    EXPECT_EQ(structure.unique_central_atoms[1]->element, "Aux");
    // Unmultiplied dummies add only 2 atoms to the 81 of the block and nothing to the unit cell.
    EXPECT_EQ(structure.atoms.size(), 27u * 3u + 2u);
    EXPECT_EQ(structure.atoms_in_unit_cell.size(), 3u);
    EXPECT_EQ(structure.atom_data.back().name, "Aux2");
    EXPECT_DOUBLE_EQ(structure.atom_data.back().radius, 0.3);

    // With multiplication, (1.25, 0, 0) is reduced to (0.25, 0, 0) and inverted to (0.75, 0, 0),
    // giving two images. The centre (0.5, 0.5, 0.5) gives one, so the unit cell has 3 + 1 + 2 = 6
    // atoms.
    settings.dummies_are_multiplied = true;
    const Structure multiplied = build("reader/inversion_centre.cif", settings);
    // (1/2, 1/2, 1/2) is an inversion centre: one block; (1/4, 0, 0) has two images.
    EXPECT_EQ(multiplied.atoms_in_unit_cell.size(), 3u + 1u + 2u);

    // Once criteria are given, dummies are no longer central on their own account; only Fe1
    // matches.
    settings.central_atom_criteria.or_criteria = std::vector<std::string>{"Fe"};
    const Structure with_criteria = build("reader/inversion_centre.cif", settings);
    EXPECT_EQ(with_criteria.set_central_atom_names, (std::unordered_set<std::string>{"Fe1"}));
}

// Without create_molecules, the block is trimmed to atoms within the generation radius of the
// central atoms. Kept atoms keep the index they have in the full block, so the brute-force list
// taken from the full block must match.
TEST(Structure, TrimmingKeepsTheEnvironmentsOfCentralAtoms) {
    RunSettings settings;
    settings.central_atom_criteria.or_criteria = std::vector<std::string>{"Fe1"};
    const Structure trimmed = build("reader/inversion_centre.cif", settings);
    settings.create_molecules = true;
    const Structure full = build("reader/inversion_centre.cif", settings);
    // Brute force: every atom of the full block within the generation radius of the centre.
    const Atom* centre = trimmed.unique_central_atoms.at(0);
    std::vector<int> expected;
    for (const Atom* atom : full.atoms) {
        if (get_distance(atom->vec_cart, centre->vec_cart) <= trimmed.buffer_atom_generation) expected.push_back(atom->index);
    }
    std::vector<int> kept;
    for (const Atom* atom : trimmed.atoms) kept.push_back(atom->index);
    // The expected list is built in index order from the full block, so the kept indexes are
    // sorted before comparing.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, expected);
    EXPECT_LT(kept.size(), full.atoms.size());
    EXPECT_EQ(trimmed.subdivision_all_atoms.size(), kept.size());
    // The cell viewer's structure keeps its whole block.
    settings.create_molecules = false;
    const InputFileParser parser("x.cif", DATA + "reader/inversion_centre.cif");
    const Structure viewer(settings, "cell_for_visualization", parser.symmetry_matrices, parser.cell_parameters,
                           parser.atom_data);
    EXPECT_EQ(viewer.atoms.size(), full.atoms.size());
}

// An XYZ file has no operators and no unit cell, is not racemic, and its coordinates are stored as
// both Cartesian and fractional.
TEST(Structure, XyzStructureHasNoSymmetry) {
    const Structure structure = build("methane.xyz");
    EXPECT_TRUE(structure.symmetry_matrices.empty());
    EXPECT_TRUE(structure.atoms_in_unit_cell.empty());
    EXPECT_FALSE(structure.space_group_is_racemic);
    EXPECT_EQ(structure.atoms.size(), 5u);
    EXPECT_EQ(structure.atoms[1]->vec_cart, structure.atoms[1]->vec_fract);
    Structure growing = build("methane.xyz");
    // Expanding the supercell adds no atoms to a structure without a cell, even across seven cells
    // per axis.
    growing.expand_supercell({TranslationTuple{-3, 3}, TranslationTuple{-3, 3}, TranslationTuple{-3, 3}});
    EXPECT_EQ(growing.atoms.size(), 5u);
    EXPECT_EQ(structure.dict_structure.file_ending, ".xyz");
    EXPECT_EQ(structure.dict_structure.abbreviated_filename, "methane");
}

TEST(Structure, GrowingTheBlock) {
    RunSettings settings;
    settings.create_molecules = true;
    Structure structure = build("reader/inversion_centre.cif", settings);
    Atom& far = structure.create_atom("X", "X", {-1.6, 0.5, 2.4}, ZERO_VEC, 0.0);
    const TranslationTuples expanded = structure.get_expanded_translation_tuples({&far}, {false, false, true});
    EXPECT_EQ(expanded, (TranslationTuples{TranslationTuple{-2, 1}, TranslationTuple{-1, 1}, TranslationTuple{-1, 1}}));
    const std::size_t before = structure.atoms.size();
    structure.expand_supercell(expanded);
    // One new layer of 3 x 3 cells, each with the three atoms of the unit cell.
    EXPECT_EQ(structure.atoms.size(), before + 9u * 3u);
    EXPECT_EQ(structure.translation_tuples, expanded);
    const Atom* added = structure.atoms[before];
    // The first added atom follows the same order as the block: Fe1 in cell (−2, −1, −1).
    EXPECT_EQ(added->vec_fract, (Vec3{-2, -1, -1}));
    EXPECT_EQ(added->name, "Fe1");
    // A zero-radius neighbourhood at the new atom finds exactly that atom, so the subdivision
    // includes the added atoms.
    EXPECT_EQ(structure.subdivision_all_atoms.generate_neighborhood(added->vec_cart, 0.0).size(), 1u);
}

// The buffered cell here is the 10 Å home cell widened by 5.5 Å on each side. Fe1 at 0 and 10
// gives 2 × 2 × 2 atoms, and each O1 image gives 8 more, 24 in all.
TEST(Structure, BufferedCellKeepsAtomsNearTheHomeCell) {
    RunSettings settings;
    settings.create_molecules = true;
    const Structure structure = build("reader/inversion_centre.cif", settings);
    const auto inside = structure.get_atoms_in_buffered_cell();
    // Within [-5.5, 15.5] Å along each axis: Fe1 at 0 and 10 (2 x 2 x 2); the two O1 images at
    // x = 2, 12 and x = -2, 8 with y, z at 0 and 10 (2 x 2 x 2 each).
    std::size_t expected = 0;
    for (const Atom* atom : structure.atoms) {
        bool in = true;
        for (double x : atom->vec_cart) in = in && x >= -5.5 && x <= 15.5;
        expected += in ? 1 : 0;
    }
    EXPECT_EQ(inside.size(), expected);
    EXPECT_EQ(inside.size(), 8u + 8u + 8u);
    EXPECT_TRUE(std::is_sorted(inside.begin(), inside.end(), AtomIndexLess{}));
    // The atoms for the Voronoi diagram are the same sorted list as the buffered cell's.
    EXPECT_EQ(structure.get_atoms_for_voronoi_diagram(), inside);
}

// No operators, the identity alone, or proper rotations only are not racemic. The inversion, an
// axial mirror or a diagonal mirror make a group racemic. The −3 rotoinversion alone, as the
// inline note says, does not.
TEST(Structure, RacemicTest) {
    const SymmetryMatrix inversion{{{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}}};
    const SymmetryMatrix mirror{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}}};
    const SymmetryMatrix twofold{{{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0.5}}};
    const SymmetryMatrix diagonal_mirror{{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}}};
    const SymmetryMatrix threefold{{{0, -1, 0, 0}, {1, -1, 0, 0}, {0, 0, 1, 0}}};
    const SymmetryMatrix mixed_improper{{{0, 1, 0, 0}, {-1, 1, 0, 0}, {0, 0, -1, 0}}};  // -3, not examined
    struct Case {
        std::vector<SymmetryMatrix> matrices;
        bool is_racemic;
    };
    const std::vector<Case> cases = {
        {{}, false},
        {{IDENTITY_SYMMETRY_MATRIX}, false},
        {{IDENTITY_SYMMETRY_MATRIX, twofold, threefold}, false},
        {{IDENTITY_SYMMETRY_MATRIX, inversion}, true},
        {{IDENTITY_SYMMETRY_MATRIX, mirror}, true},
        {{IDENTITY_SYMMETRY_MATRIX, diagonal_mirror}, true},
        {{IDENTITY_SYMMETRY_MATRIX, mixed_improper}, false},
    };
    // The case index is printed so a failing case can be found in the list.
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(check_if_racemic(cases[i].matrices), cases[i].is_racemic) << i;
}

// The custom axis (0, 0, 2) is stored scaled to unit length, equal to Z_AXIS. The upper-case
// ".CIF" ending is recorded in lower case, while the abbreviated name keeps its case.
TEST(Structure, StructureRecordAndCustomAxis) {
    RunSettings settings;
    settings.has_custom_axis = true;
    settings.raw_custom_axis = {0.0, 0.0, 2.0};
    const Structure structure = build("reader/UPPER_CASE_ENDING.CIF", settings);
    EXPECT_EQ(structure.dict_structure.file_ending, ".cif");
    EXPECT_EQ(structure.dict_structure.abbreviated_filename, "reader/UPPER_CASE_ENDING");
    EXPECT_TRUE(structure.dict_structure.is_racemic == structure.space_group_is_racemic);
    EXPECT_NEAR(get_length(diff(structure.dict_structure.custom_axis, Z_AXIS)), 0.0, 1e-12);
    EXPECT_EQ(structure.dict_structure.translation_tuples, structure.translation_tuples);
    // A custom axis of length zero has no direction and counts as none.
    settings.raw_custom_axis = ZERO_VEC;
    EXPECT_EQ(build("reader/UPPER_CASE_ENDING.CIF", settings).dict_structure.custom_axis, ZERO_VEC);
}

// With radii, the subcell size is twice the largest radius: 2 × 1.39 = 2.78 for Fe, or 2 × 1.4 =
// 2.8 when all are unknown. With distance it is d_max. Zero radii, a zero d_max and Voronoi
// connectivity all give the 10.5 Å generation radius instead.
TEST(Structure, SubcellSizeFollowsConnectivityAndIsNeverZero) {
    struct Case {
        std::string connectivity;
        double d_max;
        std::vector<std::pair<std::string, double>> radii;
        double subcell_size;
    };
    const std::vector<Case> cases = {
        {"radii", 3.5, {{"Fe", 1.39}, {"O", 0.75}}, 2.78},
        {"radii", 3.5, {}, 2.8},                  // unknown elements fall back to 1.4 Å
        {"radii", 3.5, {{"Fe", 0.0}, {"O", 0.0}}, 10.5},
        {"distance", 3.5, {}, 3.5},
        {"distance", 0.0, {}, 10.5},
        {"voronoi", 3.5, {}, 10.5},
    };
    for (const auto& c : cases) {
        RunSettings settings;
        // Wide enough to reach the neighbouring cells, which must enclose Fe1's Voronoi cell.
        settings.buffer_atom_generation = 10.5;
        settings.connectivity = c.connectivity;
        settings.d_max = c.d_max;
        settings.dict_atomic_radii = c.radii;
        EXPECT_DOUBLE_EQ(build("reader/inversion_centre.cif", settings).subdivision_all_atoms.subcell_size, c.subcell_size)
            << c.connectivity << " " << c.d_max;
    }
}

// Building from sliver_cell.cif must throw a StructureError naming the cell as too small;
// returning normally fails the test.
TEST(Structure, CellTooSmallForTheGenerationRadiusIsRejected) {
    try {
        build("reader/sliver_cell.cif");
        FAIL() << "no error";
    } catch (const StructureError& error) {
        EXPECT_NE(std::string(error.what()).find("its cell is too small for the generation radius"), std::string::npos)
            << error.what();
    }
}
