// The CIF reader on the files crystallographers have: one small fixture per case, each with
// its known cell, operator count and unit-cell content, operators cross-checked against
// gemmi's own space-group tables; and every CIF of the test data compared with gemmi's own
// reading of it (cell, asymmetric-unit sites, elements, unit-cell content).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// gemmi's small-structure reader formats numbers with stb_sprintf unless told to use the
// standard library, which Debian's headers need.
#define USE_STD_SNPRINTF
#include <gemmi/cif.hpp>
#include <gemmi/smcif.hpp>
#include <gemmi/symmetry.hpp>

#include "core/structures/angles.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/space_group_tables.hpp"
#include "core/structures/structure_file_formats.hpp"
#include "core/structures/structure.hpp"

using namespace morphalyst;

namespace {

const std::filesystem::path DATA = MORPHALYST_TEST_DATA;

// An operator as integers: coefficients and the translation modulo 1 in 24ths.
using OperatorKey = std::array<int, 12>;

std::set<OperatorKey> our_operators(const std::vector<SymmetryMatrix>& matrices) {
    std::set<OperatorKey> keys;
    for (const SymmetryMatrix& matrix : matrices) {
        OperatorKey key{};
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t k = 0; k < 3; ++k) key[row * 4 + k] = static_cast<int>(std::lround(matrix[row][k]));
            const double t = matrix[row][3] - std::floor(matrix[row][3]);
            key[row * 4 + 3] = static_cast<int>(std::lround(t * 24.0)) % 24;
        }
        keys.insert(key);
    }
    return keys;
}

std::set<OperatorKey> gemmi_operators(const gemmi::GroupOps& group) {
    std::set<OperatorKey> keys;
    for (const gemmi::Op op : group) {
        OperatorKey key{};
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t k = 0; k < 3; ++k) key[row * 4 + k] = op.rot[row][k] / gemmi::Op::DEN;
            key[row * 4 + 3] = op.tran[row];
        }
        keys.insert(key);
    }
    return keys;
}

std::size_t unit_cell_count(const StructureFileEntry& entry) {
    const Structure structure(DICT_INPUT_DEFAULT(), entry.name, entry.data.symmetry_matrices,
                              entry.data.cell_parameters, entry.data.atom_data);
    return structure.atoms_in_unit_cell.size();
}

}  // namespace

TEST(CifReaderCases, FixturesGiveTheirKnownCellOperatorsAndUnitCell) {
    struct Case {
        std::string file;
        std::string source;     // operator_source
        double a;               // Å
        double alpha;           // degrees
        std::size_t n_operators;
        std::size_t n_unit_cell;
        std::string hall;       // gemmi's reference for the operator set
    };
    const std::vector<Case> cases = {
        // Rows over several lines, several rows on a line, quoted blanks, mixed-case tags.
        {"reader/multi_line_rows.cif", "loop", 4.3, 90.0, 4, 2 + 2, "-I 1"},
        {"reader/text_fields.cif", "loop", 10.0, 90.0, 2, 1 + 2, "-P 1"},
        // Spinel: Mg 8a, Al 16d, O 32e in origin choice 2.
        {"reader/hall_only.cif", "hall", 8.0806, 90.0, 192, 8 + 16 + 32, "-F 4vw 2vw 3"},
        {"reader/hm_origin_choice_2.cif", "hm", 8.0806, 90.0, 192, 8 + 16 + 32, "-F 4vw 2vw 3"},
        // Grey arsenic, two atoms in the rhombohedral cell.
        {"reader/hm_rhombohedral_axes.cif", "hm", 4.21908, 53.84312, 12, 2, "-P 3* 2"},
        {"reader/number_only.cif", "number", 5.62, 90.0, 192, 4 + 4, "-F 4 2 3"},
        {"reader/no_type_symbol.cif", "hm", 3.795, 90.0, 48, 1 + 1 + 3, "-P 4 2 3"},
        {"reader/unknown_coordinates.cif", "loop", 10.0, 90.0, 2, 1 + 2, "-P 1"},
        {"reader/large_translations.cif", "loop", 6.0, 90.0, 4, 4 + 2, "-P 2ybc"},
        // Real file: '-x+1, y+3/2, -z+5/2'; C40H34Cl2CoN7O7 less the H of its water, Z = 4.
        {"symops_over_one.cif", "loop", 12.914, 90.0, 4, 4 * 91, "-P 2ybc"},
        // Real files: a type-symbol column missing, origin choice 1; rhombohedral axes.
        {"C_diamond_origin1.cif", "loop", 3.56679, 90.0, 192, 8, "F 4d 2 3 -1d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const InputFileParser parser(c.file, (DATA / c.file).string());
        ASSERT_EQ(parser.structures.size(), 1u);
        const InputFileData& data = parser.get_file_data();
        EXPECT_EQ(data.operator_source, c.source);
        EXPECT_NEAR(data.cell_parameters[0], c.a, 1e-12);
        EXPECT_NEAR(deg(data.cell_parameters[3]), c.alpha, 1e-9);
        EXPECT_EQ(data.symmetry_matrices.size(), c.n_operators);
        EXPECT_EQ(data.symmetry_matrices.front(), IDENTITY_SYMMETRY_MATRIX);
        EXPECT_EQ(our_operators(data.symmetry_matrices), gemmi_operators(gemmi::symops_from_hall(c.hall.c_str())));
        EXPECT_EQ(unit_cell_count(parser.structures.front()), c.n_unit_cell);
    }
}

TEST(CifReaderCases, WhatTheReaderDerivesOrLeavesOutIsSaid) {
    const auto read = [](const std::string& file) { return InputFileParser(file, (DATA / "reader" / file).string()); };
    const auto labels = read("no_type_symbol.cif");
    std::vector<std::string> elements;
    for (const RawAtomRecord& atom : labels.atom_data) elements.push_back(atom.element);
    EXPECT_EQ(elements, (std::vector<std::string>{"Ca", "Ti", "O"}));
    EXPECT_EQ(labels.get_file_data().warnings,
              (std::vector<std::string>{
                  "elements derived from the atom labels, for want of type symbols: CA1 (Ca), Ti (Ti), O1a (O)"}));

    const auto unknown = read("unknown_coordinates.cif");
    std::vector<std::string> names;
    for (const RawAtomRecord& atom : unknown.atom_data) names.push_back(atom.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Fe1", "O1"}));
    EXPECT_EQ(unknown.get_file_data().warnings,
              (std::vector<std::string>{"dummy sites (calc flag 'dum') left out: Cg1",
                                        "atom H1 has unknown coordinates and was left out"}));

    // Charges and quoted labels; '.' and '?' occupancies are no concern of the reader.
    const auto rows = read("multi_line_rows.cif");
    ASSERT_EQ(rows.atom_data.size(), 2u);
    EXPECT_EQ(rows.atom_data[0].element, "Fe");
    EXPECT_EQ(rows.atom_data[1].name, "O a");
    EXPECT_EQ(rows.atom_data[1].element, "O");
    EXPECT_EQ(rows.atom_data[1].coordinates, (Vec3{0.25, 0.25, 0.25}));

    // Origin choice 1 of a group with two is the table's, and the user is told.
    const auto origin = read("hm_without_origin_choice.cif");
    EXPECT_EQ(our_operators(origin.symmetry_matrices), gemmi_operators(gemmi::symops_from_hall("F 4d 2 3 -1d")));
    EXPECT_EQ(origin.get_file_data().warnings,
              (std::vector<std::string>{"'F d -3 m' does not say which origin choice is meant; origin choice 1 "
                                        "(F d -3 m:1) was assumed"}));
}

TEST(CifReaderCases, EveryDataBlockWithAtomsIsAStructure) {
    const InputFileParser parser("two_blocks.cif", (DATA / "reader/two_blocks.cif").string());
    ASSERT_EQ(parser.structures.size(), 2u);
    EXPECT_EQ(parser.structures[0].name, "two_blocks.cif:NaCl");
    EXPECT_EQ(parser.structures[0].block, "NaCl");
    EXPECT_EQ(parser.structures[1].name, "two_blocks.cif:CsCl");
    EXPECT_EQ(parser.structures[0].data.symmetry_matrices.size(), 192u);
    EXPECT_EQ(parser.structures[1].data.symmetry_matrices.size(), 48u);
    EXPECT_EQ(unit_cell_count(parser.structures[0]), 8u);
    EXPECT_EQ(unit_cell_count(parser.structures[1]), 2u);
    EXPECT_EQ(parser.structures[1].data.atom_data[0].name, "Cs1");
    // The structure's record: A:B for output names, the ending of the file.
    const StructureFileEntry& second = parser.structures[1];
    const Structure structure(DICT_INPUT_DEFAULT(), second.name, second.data.symmetry_matrices,
                              second.data.cell_parameters, second.data.atom_data);
    EXPECT_EQ(structure.dict_structure.abbreviated_filename, "two_blocks:CsCl");
    EXPECT_EQ(structure.dict_structure.file_ending, ".cif");
    // A fault in one block names it.
    try {
        read_cif_text("data_a\n_cell_length_a 1\n_atom_site_label A\n_atom_site_fract_x 0\n_atom_site_fract_y 0\n"
                      "_atom_site_fract_z 0\ndata_b\n_cell_length_a 2\n_atom_site_label B\n_atom_site_fract_x 0\n"
                      "_atom_site_fract_y 0\n_atom_site_fract_z 0\n",
                      "x.cif");
        ADD_FAILURE() << "read without a cell";
    } catch (const InputFileError& error) {
        EXPECT_NE(std::string(error.what()).find("in input file x.cif:a!"), std::string::npos) << error.what();
    }
}

TEST(CifReaderCases, SpaceGroupSpellingsOfRealFiles) {
    // Names files carry instead of operators, each against gemmi's operators for the group.
    struct Case {
        std::string name;
        std::string hall;
    };
    const std::vector<Case> cases = {
        {"P 21/c", "-P 2ybc"},
        {"P 1 21/n 1", "-P 2yn"},
        {"P21/c", "-P 2ybc"},
        {"p -1", "-P 1"},
        {"P m 3 m", "-P 4 2 3"},
        {"Pm3m", "-P 4 2 3"},
        {"F d 3 m :2", "-F 4vw 2vw 3"},
        {"F d -3 m origin choice 2", "-F 4vw 2vw 3"},
        {"F d -3 m {origin at -3m}", "F 4d 2 3 -1d"},
        {"I a 3 d", "-I 4bd 2c 3"},
        {"I 4/m -3 2/m", "-I 4 2 3"},
        {"F 2/m -3", "-F 2 2 3"},
        {"P 2/b 2/c 21/a", "-P 2ac 2ab"},
        {"P 63/m 2/m 2/c", "-P 6c 2c"},
        {"P 4/m 2/m 2/m", "-P 4 2"},
        {"R -3 2/c (hexagonal axes)", "-R 3 2\"c"},
        {"R -3 m (rhombohedral axes)", "-P 3* 2"},
        {"R -3 :R", "-P 3*"},
        {"R -3 H", "-R 3"},
        {"C m c e", "-C 2ac 2"},
        {"P_1_21/c_1", "-P 2ybc"},
    };
    const CellParameters cubic{10, 10, 10, rad(90), rad(90), rad(90)};
    for (const auto& c : cases) {
        const auto found = find_space_group_by_hm(c.name, cubic);
        ASSERT_TRUE(found.has_value()) << c.name;
        EXPECT_EQ(our_operators(found->matrices), gemmi_operators(gemmi::symops_from_hall(c.hall.c_str()))) << c.name;
    }
    // A bare R symbol: the cell's angles say which axes.
    const CellParameters rhombohedral{5, 5, 5, rad(60), rad(60), rad(60)};
    EXPECT_EQ(our_operators(find_space_group_by_hm("R -3", rhombohedral)->matrices),
              gemmi_operators(gemmi::symops_from_hall("-P 3*")));
    const CellParameters hexagonal{5, 5, 14, rad(90), rad(90), rad(120)};
    EXPECT_EQ(our_operators(find_space_group_by_hm("R -3", hexagonal)->matrices),
              gemmi_operators(gemmi::symops_from_hall("-R 3")));
    for (const std::string name : {"P 4/q", "", "Q 1", "P 7"}) {
        EXPECT_FALSE(find_space_group_by_hm(name, cubic).has_value()) << name;
    }
}

// gemmi's own reading of every CIF in the test data: the same cell, the same sites in the
// same order with the same elements, and, where gemmi knows the group by its name, the same
// operators and the same positions in the unit cell.
TEST(CifReaderCases, EveryTestCifAgreesWithGemmisReading) {
    std::vector<std::filesystem::path> files;
    for (const auto* folder : {"", "reader_paths", "environments"}) {
        for (const auto& entry : std::filesystem::directory_iterator(DATA / folder)) {
            if (entry.path().extension() == ".cif") files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 40u);
    std::size_t n_groups_compared = 0;
    std::size_t n_hand_written = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const InputFileParser parser(path.filename().string(), path.string());
        const gemmi::cif::Document document = gemmi::cif::read_file(path.string());
        ASSERT_EQ(parser.structures.size(), 1u);
        const gemmi::SmallStructure small = gemmi::make_small_structure_from_block(document.sole_block());
        const InputFileData& data = parser.get_file_data();
        const std::array<double, 6> cell{small.cell.a, small.cell.b, small.cell.c,
                                         small.cell.alpha, small.cell.beta, small.cell.gamma};
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_NEAR(k < 3 ? data.cell_parameters[k] : deg(data.cell_parameters[k]), cell[k], 1e-9);
        }
        // gemmi keeps rows without coordinates, which the reader leaves out. Files written
        // by hand with fractions such as 1/3 (no CIF numbers) are the reader's own extension.
        // Dummy sites are left out with a warning that names them.
        const std::string dummy_warning = "dummy sites (calc flag 'dum') left out: ";
        std::string dummies;
        for (const std::string& warning : data.warnings) {
            if (warning.starts_with(dummy_warning)) dummies = ", " + warning.substr(dummy_warning.size()) + ",";
        }
        std::vector<const gemmi::SmallStructure::Site*> sites;
        bool has_fractions = false;
        for (const auto& site : small.sites) {
            if (dummies.find(", " + site.label + ",") != std::string::npos) continue;
            if (!std::isnan(site.fract.x)) {
                sites.push_back(&site);
            } else if (std::any_of(data.atom_data.begin(), data.atom_data.end(),
                                   [&](const RawAtomRecord& atom) { return atom.name == site.label; })) {
                has_fractions = true;
            }
        }
        if (has_fractions) {
            ++n_hand_written;
            continue;
        }
        ASSERT_EQ(data.atom_data.size(), sites.size());
        for (std::size_t i = 0; i < sites.size(); ++i) {
            const RawAtomRecord& atom = data.atom_data[i];
            EXPECT_EQ(atom.name, sites[i]->label);
            const std::array<double, 3> fract{sites[i]->fract.x, sites[i]->fract.y, sites[i]->fract.z};
            for (std::size_t k = 0; k < 3; ++k) {
                const double difference = atom.coordinates[k] - (fract[k] - std::floor(fract[k]));
                // Truncated thirds are exact thirds here; 0.33333 and 1/3 differ by 3e-6.
                EXPECT_LT(std::fabs(difference - std::round(difference)), 4e-4) << atom.name;
            }
            if (sites[i]->element != gemmi::El::X && atom.element.size() <= 2) {
                EXPECT_EQ(atom.element, gemmi::element_name(sites[i]->element)) << atom.name;
            }
        }
        const gemmi::SpaceGroup* group = small.find_spacegroup();
        if (group == nullptr) continue;
        EXPECT_EQ(our_operators(data.symmetry_matrices), gemmi_operators(group->operations()));
        ++n_groups_compared;
        // Distinct positions in the cell: gemmi's images of each site, joined over the sites.
        std::vector<std::array<double, 3>> positions;
        for (const auto& site : small.get_all_unit_cell_sites()) {
            if (dummies.find(", " + site.label + ",") != std::string::npos) continue;
            const std::array<double, 3> fract{site.fract.x, site.fract.y, site.fract.z};
            const bool known = std::any_of(positions.begin(), positions.end(), [&](const auto& other) {
                for (std::size_t k = 0; k < 3; ++k) {
                    const double difference = fract[k] - other[k];
                    if (std::fabs(difference - std::round(difference)) > 1e-4) return false;
                }
                return true;
            });
            if (!known) positions.push_back(fract);
        }
        EXPECT_EQ(unit_cell_count(parser.structures.front()), positions.size());
    }
    EXPECT_GE(n_groups_compared, 25u);
    EXPECT_LE(n_hand_written, 3u);
}
