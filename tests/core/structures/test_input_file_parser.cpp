#include "core/structures/input_file_parser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

using namespace morphalyst;

namespace {

const std::string READER_DATA = std::string(MORPHALYST_TEST_DATA) + "/reader/";

InputFileParser parse(const std::string& name) { return InputFileParser(name, READER_DATA + name); }

std::string parse_error(const std::string& name) {
    try {
        parse(name);
    } catch (const InputFileError& error) {
        return error.what();
    }
    return "(no error)";
}

const std::string OPERATOR_FORMAT = "! Expected symmetry instructions of format 'x+y+2/3,y+1/3,z+5/6'. ";

}  // namespace

TEST(InputFileParser, EveryMessageWordForWord) {
    struct Case {
        std::string file;
        std::string message;
    };
    const std::string columns =
        "Morphalyst requires at least the following columns: '_atom_site_label', '_atom_site_type_symbol', "
        "'_atom_site_fract_x', '_atom_site_fract_y' and '_atom_site_fract_z'.";
    const std::vector<Case> cases = {
        {"missing.cif", "The input file '" + READER_DATA +
                            "missing.cif' was not found. Have you deleted, renamed, or relocated it?"},
        {"missing.xyz", "The input file '" + READER_DATA +
                            "missing.xyz' was not found. Have you deleted, renamed, or relocated it?"},
        {"trailing_empty_line.xyz", "Invalid line '' encountered when parsing the input file 'trailing_empty_line.xyz'!"},
        {"short_line.xyz", "Invalid line 'H1 1.09 0.0' encountered when parsing the input file 'short_line.xyz'!"},
        {"bad_coordinate.xyz", "Invalid line 'H1 1.09 abc 0.0' encountered when parsing the input file 'bad_coordinate.xyz'!"},
        {"bad_operator.cif", "Found invalid symmetry instructions at line 10 in input file bad_operator.cif" +
                                 OPERATOR_FORMAT + "Got the following line: 'x+1/8, y, z'"},
        {"two_row_operator.cif", "Found invalid symmetry instructions at line 10 in input file two_row_operator.cif" +
                                     OPERATOR_FORMAT + "Got the following line: 'x, y'"},
        {"bad_cell_value.cif", "Could not read cell parameter data at line 4 in input file bad_cell_value.cif. "
                               "Problematic line: '_cell_length_a ?'."},
        {"incomplete_cell.cif", "Found incomplete cell parameters in input file incomplete_cell.cif! Expected keys "
                                "in the format _cell_length_a or _cell_angle_alpha, followed by numeric values in "
                                "the same line."},
        {"missing_column.cif", "The input file 'missing_column.cif' seems to lack one or more columns in its atom "
                               "table (starting at line 11). " + columns},
        {"short_row.cif", "Found an invalid atom table row at line 17 in input file short_row.cif! Expected atom "
                          "name at position 3, atom type or element at position 4 and atom coordinates at "
                          "positions 0, 1, 2. Got the following line: 0.5 0.5 0.5 Fe2"},
        // The number is that of the first line with the same trimmed text, here inside a text field.
        {"bad_coordinate.cif", "Found invalid atom coordinates at line 3 in input file bad_coordinate.cif! Expected "
                               "atom coordinates at positions 2, 3, 4. Got the following line: Fe2 Fe 0.5 ? 0.5"},
        {"short_coordinate_row.cif", "Found invalid atom coordinates at line 18 in input file "
                                     "short_coordinate_row.cif! Expected atom coordinates at positions 2, 3, 4. Got "
                                     "the following line: Fe3 Fe 0.5 0.5"},
        // Cases the narrow format leaves open, rejected in the same manner.
        {"no_operators.cif", "Found no symmetry instructions in input file no_operators.cif! Expected a loop with "
                             "the key _space_group_symop_operation_xyz or _symmetry_equiv_pos_as_xyz, followed by "
                             "symmetry instructions of format 'x+y+2/3,y+1/3,z+5/6'."},
        {"no_identity.cif", "Found no identity operation among the symmetry instructions in input file "
                            "no_identity.cif! Expected the instruction 'x,y,z' in the list of symmetry instructions."},
        {"impossible_cell.cif", "Found invalid cell parameters in input file impossible_cell.cif! The lengths a, b "
                                "and c must be positive and the angles alpha, beta and gamma must lie between 0 "
                                "and 180 degrees and form the corner of a cell."},
        {"no_atom_rows.cif", "Found no atoms in the atom table of input file no_atom_rows.cif (starting at line "
                             "11)! Expected one row per atom after the column keys."},
        {"no_atoms.xyz", "Found no atoms in input file no_atoms.xyz! Expected an atom count, a comment line and one "
                         "line per atom with its name and three Cartesian coordinates."},
        {"unsupported_ending.res", "The input file 'unsupported_ending.res' has an unsupported file ending. "
                                   "Morphalyst reads .cif and .xyz files."},
        {"", "The input file '' has an unsupported file ending. Morphalyst reads .cif and .xyz files."},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_error(c.file), c.message) << c.file;
}

TEST(InputFileParser, RealFilesOutsideTheNarrowFormat) {
    const std::string data = std::string(MORPHALYST_TEST_DATA) + "/";
    const auto error_of = [&](const std::string& name) -> std::string {
        try {
            InputFileParser(name, data + name);
        } catch (const InputFileError& error) {
            return error.what();
        }
        return "(no error)";
    };
    // Translations beyond the conversion table (5/2) are refused, not guessed.
    EXPECT_EQ(error_of("symops_over_one.cif"),
              "Found invalid symmetry instructions at line 133 in input file symops_over_one.cif" + OPERATOR_FORMAT +
                  "Got the following line: '-x+1, y+3/2, -z+5/2'");
    // No _atom_site_type_symbol column.
    EXPECT_EQ(error_of("C_diamond_origin1.cif"),
              "The input file 'C_diamond_origin1.cif' seems to lack one or more columns in its atom table (starting "
              "at line 242). Morphalyst requires at least the following columns: '_atom_site_label', "
              "'_atom_site_type_symbol', '_atom_site_fract_x', '_atom_site_fract_y' and '_atom_site_fract_z'.");
    // Only a space-group name, no operator loop.
    EXPECT_NE(error_of("no_symops_only_HM.cif").find("Found no symmetry instructions in input file no_symops_only_HM.cif!"),
              std::string::npos);
}

TEST(InputFileParser, DirectoryIsReportedAsUnreadable) {
    const std::string dir = (std::filesystem::temp_directory_path() / "morphalyst_reader_test.cif").string();
    std::filesystem::create_directories(dir);
    try {
        InputFileParser("x.cif", dir);
        FAIL() << "a directory was read";
    } catch (const InputFileError& error) {
        EXPECT_EQ(std::string(error.what()), "The input file '" + dir + "' could not be read. Is it a readable file?");
    }
}

TEST(InputFileParser, IdentityMovesToTheFrontAndOthersKeepTheirOrder) {
    const auto parser = parse("identity_third.cif");
    const std::vector<SymmetryMatrix> expected = {
        IDENTITY_SYMMETRY_MATRIX,
        {{{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}}},
        {{{1, 0, 0, 0.5}, {0, -1, 0, 0}, {0, 0, -1, 0.5}}},
    };
    EXPECT_EQ(parser.symmetry_matrices, expected);
    const double right = std::numbers::pi / 2;
    EXPECT_EQ(parser.cell_parameters, (CellParameters{10.0, 10.0, 10.0, right, right, right}));
    ASSERT_EQ(parser.atom_data.size(), 2u);
    EXPECT_EQ(parser.atom_data[1].name, "O1");
    EXPECT_EQ(parser.atom_data[1].element, "O");
    EXPECT_EQ(parser.atom_data[1].coordinates, (Vec3{0.2, 0.0, 0.0}));
    EXPECT_TRUE(std::isnan(parser.atom_data[1].radius));
}

TEST(InputFileParser, OperatorsWithBlanksAndUpperCaseKeepTheirTranslations) {
    const auto parser = parse("operator_with_blanks.cif");
    const std::vector<SymmetryMatrix> expected = {
        IDENTITY_SYMMETRY_MATRIX,
        {{{1, 0, 0, 0.5}, {0, 1, 0, 0}, {0, 0, -1, 0}}},
        {{{-1, 0, 0, 0.5}, {0, -1, 0, 0}, {0, 0, 1, 0.5}}},
        {{{-1, 0, 0, 0.5}, {0, 1, 0, 0.5}, {0, 0, 1, 0}}},
    };
    EXPECT_EQ(parser.symmetry_matrices, expected);
}

TEST(InputFileParser, TextFieldLinesAreNeverData) {
    const auto parser = parse("text_fields.cif");
    EXPECT_EQ(parser.symmetry_matrices.size(), 2u);
    EXPECT_EQ(parser.cell_parameters[0], 10.0);
    ASSERT_EQ(parser.atom_data.size(), 2u);
    EXPECT_EQ(parser.atom_data[0].name, "Fe1");
    EXPECT_EQ(parser.atom_data[1].name, "O1");
}

TEST(InputFileParser, CoordinateTextsAndElements) {
    const auto parser = parse("coordinates.cif");
    ASSERT_EQ(parser.atom_data.size(), 4u);
    struct Case {
        std::string name, element;
        Vec3 coordinates;
    };
    // 0.3333(2) and -0.6667 both become exactly 1/3; values are reduced modulo 1.
    const std::vector<Case> cases = {
        {"Fe1", "Fe", {1.0 / 3.0, 1.0 / 3.0, 0.25}},
        {"O1", "O", {0.75, 1.0 / 6.0, 1.0 / 6.0}},
        {"Ow", "Ow", {0.25, 0.5, 0.5}},
        {"H2", "", {0.0, 0.0, 0.0}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(parser.atom_data[i].name, cases[i].name);
        EXPECT_EQ(parser.atom_data[i].element, cases[i].element) << cases[i].name;
        EXPECT_EQ(parser.atom_data[i].coordinates, cases[i].coordinates) << cases[i].name;
    }
}

TEST(InputFileParser, XyzFiles) {
    const auto parser = parse("molecule.xyz");
    EXPECT_TRUE(parser.symmetry_matrices.empty());
    EXPECT_EQ(parser.cell_parameters, BASIC_CELL_PARAMETERS);
    ASSERT_EQ(parser.atom_data.size(), 3u);
    EXPECT_EQ(parser.atom_data[2].name, "H2");
    EXPECT_EQ(parser.atom_data[2].element, "H");
    EXPECT_EQ(parser.atom_data[2].coordinates, (Vec3{-0.36, 1.0 / 3.0, 1.0}));
    const auto crlf = parse("crlf.xyz");
    ASSERT_EQ(crlf.atom_data.size(), 1u);
    EXPECT_EQ(crlf.atom_data[0].coordinates, (Vec3{1, 2, 3}));
}

TEST(InputFileParser, EndingsAreRecognisedWithoutRegardToCase) {
    const auto parser = parse("UPPER_CASE_ENDING.CIF");
    EXPECT_EQ(parser.symmetry_matrices.size(), 3u);
    EXPECT_EQ(parser.atom_data.size(), 2u);
    EXPECT_EQ(get_structure_file_ending("a.Xyz"), ".xyz");
    EXPECT_EQ(get_structure_file_ending("a.cif.res"), "");
}
