/*
 * Tests the structure file reader: the InputFileParser constructor, which takes a display name and
 * a path and throws InputFileError on failure, the text readers read_cif_text and read_xyz_text,
 * and the helpers for quoting, file endings and structure names. Most tests compare whole error
 * messages word for word, so any change to wording, line counting or quoting must be matched in
 * these strings. Files are read from the reader folder of the test data directory. Text-based
 * tests build their input in code instead.
 */
#include "core/structures/input_file_parser.hpp"
#include "core/structures/structure_file_formats.hpp"
#include "core/structures/text_lines.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

using namespace morphalyst;

namespace {

// MORPHALYST_TEST_DATA is supplied when the tests are compiled. The trailing slash is needed
// because file names are appended directly.
const std::string READER_DATA = std::string(MORPHALYST_TEST_DATA) + "/reader/";

// Passes the bare name as the display name and the full path for reading. The cases below show
// both: messages about contents cite the bare name, while a missing file cites the full path.
InputFileParser parse(const std::string& name) { return InputFileParser(name, READER_DATA + name); }

// Returns the message text, or "(no error)" when the file reads cleanly, so an unexpected success
// fails the comparison with a readable value. Exceptions of other types are not caught here.
std::string parse_error(const std::string& name) {
    try {
        parse(name);
    } catch (const InputFileError& error) {
        return error.what();
    }
    return "(no error)";
}

// Shared message tails. OPERATOR_FORMAT starts with "! " and ends with a space, so "...in input
// file bad_operator.cif" + OPERATOR_FORMAT + "Got the following line: ..." reads as one sentence.
const std::string READ_FORMATS =
    "Morphalyst reads .cif, .xyz, SHELX .res/.ins, .pdb/.ent, .mmcif and VASP POSCAR/CONTCAR (.vasp) files.";
const std::string OPERATOR_FORMAT = "! Expected symmetry instructions of format 'x+y+2/3,y+1/3,z+5/6'. ";

}  // namespace

TEST(InputFileParser, EveryMessageWordForWord) {
    struct Case {
        std::string file;
        std::string message;
    };
    // Text the missing-column message ends with. It lists the four columns that are always needed
    // and the type column that is needed when labels do not begin with the element.
    const std::string columns =
        "Morphalyst requires at least the following columns: '_atom_site_label', '_atom_site_fract_x', "
        "'_atom_site_fract_y' and '_atom_site_fract_z' ('_atom_site_type_symbol' where labels do not begin with the "
        "element).";
    // Opening of both "no symmetry instructions" messages. Each message then adds what was found:
    // none of the keys, or a space group name that is not known.
    const std::string no_operators =
        "! Expected a loop with the key _space_group_symop_operation_xyz or _symmetry_equiv_pos_as_xyz, followed by "
        "symmetry instructions of format 'x+y+2/3,y+1/3,z+5/6', or a space group given by _space_group_name_Hall, "
        "_space_group_name_H-M_alt or _space_group_IT_number. ";
    // The XYZ count checks go both ways: fewer atom lines than announced points to truncation,
    // more points to several molecules. The not-a-group case shows that an operator combined with
    // itself is checked too: x+0.1 twice gives x+0.2. An empty name falls through to the
    // unsupported-ending message.
    const std::vector<Case> cases = {
        {"missing.cif", "The input file '" + READER_DATA +
                            "missing.cif' was not found. Have you deleted, renamed, or relocated it?"},
        {"missing.xyz", "The input file '" + READER_DATA +
                            "missing.xyz' was not found. Have you deleted, renamed, or relocated it?"},
        {"short_line.xyz", "Invalid line 'H1 1.09 0.0' at line 4 encountered when parsing the input file 'short_line.xyz'!"},
        {"bad_coordinate.xyz", "Invalid line 'H1 1.09 abc 0.0' at line 4 encountered when parsing the input file 'bad_coordinate.xyz'!"},
        {"truncated.xyz", "The input file 'truncated.xyz' announces 5 atoms on its first line but holds 3 atom lines "
                          "after its comment line. Is the file truncated?"},
        {"two_molecules.xyz", "The input file 'two_molecules.xyz' announces 2 atoms on its first line but holds 6 atom "
                              "lines after its comment line. Does it hold more than one molecule, or lines that are no "
                              "atoms?"},
        {"no_count.xyz", "Found no atom count in input file no_count.xyz! Expected the number of atoms on the first "
                         "line, then a comment line and one line per atom with its name and three Cartesian "
                         "coordinates. Got the following first line: C1 0.0 0.0 0.0"},
        // Line numbers count from 1 and cite the line of the offending value, item or loop.
        {"bad_operator.cif", "Found invalid symmetry instructions at line 11 in input file bad_operator.cif" +
                                 OPERATOR_FORMAT + "Got the following line: 'x+1/2, y, w+1/2'"},
        {"two_row_operator.cif", "Found invalid symmetry instructions at line 11 in input file two_row_operator.cif" +
                                     OPERATOR_FORMAT + "Got the following line: 'x, y'"},
        {"bad_cell_value.cif", "Could not read cell parameter data at line 5 in input file bad_cell_value.cif. "
                               "Problematic line: '_cell_length_a ?'."},
        {"incomplete_cell.cif", "Found incomplete cell parameters in input file incomplete_cell.cif! Expected keys "
                                "in the format _cell_length_a or _cell_angle_alpha, followed by numeric values in "
                                "the same line."},
        {"missing_column.cif", "The input file 'missing_column.cif' seems to lack one or more columns in its atom "
                               "table (starting at line 12). " + columns},
        {"short_row.cif", "Found an invalid atom table row at line 18 in input file short_row.cif! Expected atom "
                          "name at position 3, atom type or element at position 4 and atom coordinates at "
                          "positions 0, 1, 2. Got the following line: 0.5 0.5 0.5 Fe2"},
        {"short_coordinate_row.cif", "Found an invalid atom table row at line 19 in input file "
                                     "short_coordinate_row.cif! Expected atom name at position 0, atom type or "
                                     "element at position 1 and atom coordinates at positions 2, 3, 4. Got the "
                                     "following line: Fe3 Fe 0.5 0.5"},
        // The same text stands in a text field above: the row's own line is cited.
        {"bad_coordinate.cif", "Found invalid atom coordinates at line 22 in input file bad_coordinate.cif! Expected "
                               "atom coordinates at positions 2, 3, 4. Got the following line: Fe2 Fe 0.5 abc 0.5"},
        {"no_operators.cif", "Found no symmetry instructions in input file no_operators.cif" + no_operators +
                                 "Found none of these keys."},
        {"unknown_space_group.cif", "Found no symmetry instructions in input file unknown_space_group.cif" +
                                        no_operators + "Found _symmetry_space_group_name_H-M 'P 4/q' (line 8), which "
                                        "names no space group Morphalyst knows."},
        {"no_identity.cif", "Found no identity operation among the symmetry instructions in input file "
                            "no_identity.cif! Expected the instruction 'x,y,z' in the list of symmetry instructions."},
        {"singular_operator.cif", "Found invalid symmetry instructions at line 11 in input file singular_operator.cif! "
                                  "The instruction 'x, x, z' is no symmetry operation: the determinant of its matrix "
                                  "is 0, not 1 or -1."},
        {"not_a_group.cif", "Found symmetry instructions that do not form a space group in input file not_a_group.cif "
                            "(loop at line 9)! The instruction 'x+0.1, y, z' (line 11) followed by 'x+0.1, y, z' "
                            "(line 11) gives x+0.2,y,z, which is not in the list, and the operators do not generate a "
                            "space group of at most 192 operators. Atoms would be placed by a partial or wrong set of "
                            "operators."},
        {"cartesian_only.cif", "The input file 'cartesian_only.cif' gives its atoms only in Cartesian coordinates "
                               "(_atom_site_Cartn_x, _atom_site_Cartn_y, _atom_site_Cartn_z; atom table at line 10). "
                               "Morphalyst reads the fractional coordinates _atom_site_fract_x, _atom_site_fract_y "
                               "and _atom_site_fract_z of crystal structures."},
        {"impossible_cell.cif", "Found invalid cell parameters in input file impossible_cell.cif! The cell "
                                "parameters a = 10, b = 10, c = 10, alpha = 100\u00b0, beta = 100\u00b0, gamma = "
                                "170\u00b0 do not describe a unit cell: the three cell angles cannot meet in one "
                                "corner."},
        {"no_atom_rows.cif", "Found no atoms in the atom table of input file no_atom_rows.cif (starting at line "
                             "12)! Expected one row per atom after the column keys."},
        {"no_atoms.xyz", "Found no atoms in input file no_atoms.xyz! Expected an atom count, a comment line and one "
                         "line per atom with its name and three Cartesian coordinates."},
        {"unsupported_ending.docx", "The input file 'unsupported_ending.docx' has an unsupported file ending. " +
                                        READ_FORMATS},
        {"", "The input file '' has an unsupported file ending. " + READ_FORMATS},
    };
    // Streaming the file name makes a failing comparison show which case it came from.
    for (const auto& c : cases) EXPECT_EQ(parse_error(c.file), c.message) << c.file;
}

// Files outside the CIF grammar: the message names the file, the fault and its line.
TEST(InputFileParser, TextOutsideTheCifGrammar) {
    // Each text feeds read_cif_text directly under the name x.cif. Control and other non-text
    // bytes in a quoted line are expected written out as \xNN text.
    struct Case {
        std::string text;
        std::string message;
    };
    const std::string head = "data_x\n_cell_length_a 10\n";
    const std::vector<Case> cases = {
        {head + "_title 'never closed\n_cell_length_b 10\n",
         "Could not read the input file x.cif as CIF: unterminated 'string' at line 3. Got the following line: "
         "_title 'never closed"},
        {head + "_title\n;\nprose without end\n_cell_length_b 10\n",
         "Could not read the input file x.cif as CIF: unterminated text field at line 4. Got the following line: ;"},
        {head + "_title \x01\x02\x03\n",
         "Could not read the input file x.cif as CIF: text that is no CIF value, tag or keyword at line 3. Got the "
         "following line: _title \\x01\\x02\\x03"},
        {"\x89PNG\r\n\x1a\n\x00\x00", "Could not read the input file x.cif as CIF: expected block header (data_) at "
                                       "line 1. Got the following line: \\x89PNG"},
        {"", "Could not read the input file x.cif as CIF: it holds no data block (a line starting with data_)."},
        {"# only a comment\n", "Could not read the input file x.cif as CIF: it holds no data block (a line starting "
                               "with data_)."},
    };
    for (const auto& c : cases) {
        try {
            read_cif_text(c.text, "x.cif");
            // ADD_FAILURE records the failure and goes on. FAIL would return from the test and
            // skip the remaining cases.
            ADD_FAILURE() << "read: " << c.text;
        } catch (const InputFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// A line quoted in a message is cut to 200 characters, with control characters and stray
// bytes written as \xNN: a 1 MB garbage line neither floods nor garbles the message.
TEST(InputFileParser, QuotedLinesAreCutAndEscaped) {
    std::string garbage(1'000'000, 'g');
    garbage[3] = '\x07';
    garbage[5] = '\x1b';
    const std::string text = "2\ncomment\nC1 0 0 0\n" + garbage + "\n";
    try {
        read_xyz_text(text, "garbage.xyz");
        FAIL() << "read";
    } catch (const InputFileError& error) {
        // The cut counts characters, not output bytes. "ggg" (3) + one escape + "g" + one escape +
        // 194 "g" makes 200 characters. That leaves 1,000,000 - 200 = 999,800 bytes reported after
        // the marker.
        const std::string expected_line = "ggg\\x07g\\x1B" + std::string(194, 'g') + "\u2026 (999800 more bytes)";
        EXPECT_EQ(std::string(error.what()), "Invalid line '" + expected_line +
                                                 "' at line 4 encountered when parsing the input file 'garbage.xyz'!");
    }
    // The lone bytes \xff and \x7f are escaped with uppercase hex digits.
    EXPECT_EQ(quote_for_message("caf\xc3\xa9\tx\xff\x7f"), "caf\xc3\xa9\tx\\xFF\\x7F");  // UTF-8 and tabs stay
    EXPECT_EQ(quote_for_message("a\xc2\x9b" "2Jb\xc2\xa0"), "a\\xC2\\x9B2Jb\xc2\xa0");  // C1 controls escaped
    std::string escaped;  // stray bytes count as characters of their own
    for (int i = 0; i < 200; ++i) escaped += "\\xE2";
    // 201 stray bytes: 200 are quoted, each escaped on its own, and the message reports 1 byte
    // left over.
    EXPECT_EQ(quote_for_message(std::string(201, '\xe2')), escaped + "\u2026 (1 more bytes)");
}

// A row written again and again is read once, with one warning that counts the repeats.
TEST(InputFileParser, RepeatedRowsAreReadOnce) {
    // A P 1 cell with 5 A edges and an atom loop of label, type and fractional x, y, z. There is
    // no operator loop, so the symmetry comes from the H-M name.
    std::string cif =
        "data_r\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n_cell_angle_beta 90\n"
        "_cell_angle_gamma 90\n_space_group_name_H-M_alt 'P 1'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
        "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    // 20000 identical rows are one row plus 19999 repeats, the number the warning must report.
    for (int i = 0; i < 20000; ++i) cif += "Na1 Na 0.25 0.25 0.25\n";
    // Written elsewhere, the same site of the cell is another row: the structure merges it.
    cif += "Na1 Na 1.25 -0.75 0.25\nNa2 Na 0.25 0.25 0.25\nCl1 Cl 0.75 0.75 0.75\n";
    const auto structures = read_cif_text(cif, "r.cif");
    ASSERT_EQ(structures.size(), 1u);
    const auto& atoms = structures[0].data.atom_data;
    // The four atoms are Na1, the shifted Na1 row, Na2 and Cl1, so Na2 stands at index 2. The
    // warning names the repeated label once.
    ASSERT_EQ(atoms.size(), 4u);  // Na2 at the same place is another species: a split site
    EXPECT_EQ(atoms[2].name, "Na2");
    EXPECT_EQ(structures[0].data.warnings,
              std::vector<std::string>{"19999 repeated atom rows (same label, element and position) read once: Na1"});

    std::vector<std::string> warnings;
    // The third argument collects warnings for XYZ text. The count of 3 matches the 3 atom lines,
    // so only the repeat is reported: 2 atoms remain and the message uses the singular "row".
    const auto molecule = read_xyz_text("3\nc\nC1 0 0 1\nC1 0 0 1\nC1 0 0 0\n", "r.xyz", &warnings);
    EXPECT_EQ(molecule.size(), 2u);
    EXPECT_EQ(warnings, std::vector<std::string>{"1 repeated atom row (same label, element and position) read once: C1"});
}

TEST(InputFileParser, DirectoryIsReportedAsUnreadable) {
    // A directory whose name ends in .cif passes the ending check and exists. It must fail with
    // the "could not be read" message, which cites the full path.
    const std::string dir = (std::filesystem::temp_directory_path() / "morphalyst_reader_test.cif").string();
    std::filesystem::create_directories(dir);
    try {
        InputFileParser("x.cif", dir);
        FAIL() << "a directory was read";
    } catch (const InputFileError& error) {
        EXPECT_EQ(std::string(error.what()), "The input file '" + dir + "' could not be read. Is it a readable file?");
    }
}

// Only the identity moves, to index 0; the other operators keep the order of the file. Each
// SymmetryMatrix row holds the x, y and z coefficients and then the translation.
TEST(InputFileParser, IdentityMovesToTheFrontAndOthersKeepTheirOrder) {
    const auto parser = parse("identity_third.cif");
    const std::vector<SymmetryMatrix> expected = {
        IDENTITY_SYMMETRY_MATRIX,
        {{{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}}},
        {{{1, 0, 0, 0.5}, {0, -1, 0, 0}, {0, 0, -1, 0.5}}},
        {{{-1, 0, 0, 0.5}, {0, 1, 0, 0}, {0, 0, -1, 0.5}}},
    };
    EXPECT_EQ(parser.symmetry_matrices, expected);
    const double right = std::numbers::pi / 2;
    // Cell angles are stored in radians, so 90 degrees becomes pi/2.
    EXPECT_EQ(parser.cell_parameters, (CellParameters{10.0, 10.0, 10.0, right, right, right}));
    ASSERT_EQ(parser.atom_data.size(), 2u);
    EXPECT_EQ(parser.atom_data[1].name, "O1");
    EXPECT_EQ(parser.atom_data[1].element, "O");
    EXPECT_EQ(parser.atom_data[1].coordinates, (Vec3{0.2, 0.0, 0.0}));
    // An atom with no radius in the file carries NaN, not zero.
    EXPECT_TRUE(std::isnan(parser.atom_data[1].radius));
    // operator_source tells where the operators came from: "loop" here, and empty for an XYZ file.
    EXPECT_EQ(parser.get_file_data().operator_source, "loop");
}

// Operators written as other programs write them, unquoted ones read line by line; whole
// cells drop out of translations, whose sign stays as written.
TEST(InputFileParser, OperatorSpellings) {
    // Translations of 1/2 written with blanks or in other spellings are read as 0.5.
    const auto blanks = parse("operator_with_blanks.cif");
    const std::vector<SymmetryMatrix> expected_blanks = {
        IDENTITY_SYMMETRY_MATRIX,
        {{{1, 0, 0, 0.5}, {0, -1, 0, 0.5}, {0, 0, -1, 0}}},
        {{{-1, 0, 0, 0.5}, {0, -1, 0, 0}, {0, 0, 1, 0.5}}},
        {{{-1, 0, 0, 0}, {0, 1, 0, 0.5}, {0, 0, -1, 0.5}}},
    };
    EXPECT_EQ(blanks.symmetry_matrices, expected_blanks);
    // The last matrix keeps a translation of -0.5 in z. Whole cells are removed, but the value is
    // not moved into [0, 1).
    const auto large = parse("large_translations.cif");
    const std::vector<SymmetryMatrix> expected_large = {
        IDENTITY_SYMMETRY_MATRIX,
        {{{-1, 0, 0, 0}, {0, 1, 0, 0.5}, {0, 0, -1, 0.5}}},
        {{{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}}},
        {{{1, 0, 0, 0}, {0, -1, 0, 0.5}, {0, 0, 1, -0.5}}},
    };
    EXPECT_EQ(large.symmetry_matrices, expected_large);
}

// Lines inside semicolon text fields that look like keys or rows are not read. The counts match
// only the real loop and cell lines: 2 operators, a = 10 and two atoms.
TEST(InputFileParser, TextFieldsAreNeverData) {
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
    // Besides the coordinates, the element taken from each row is fixed: "Ow" stays whole, and H2
    // gets an empty element.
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
    // An XYZ molecule has no operators and gets BASIC_CELL_PARAMETERS. It forms one structure
    // named after the file.
    const auto parser = parse("molecule.xyz");
    EXPECT_TRUE(parser.symmetry_matrices.empty());
    EXPECT_EQ(parser.cell_parameters, BASIC_CELL_PARAMETERS);
    ASSERT_EQ(parser.atom_data.size(), 3u);
    EXPECT_EQ(parser.atom_data[2].name, "H2");
    EXPECT_EQ(parser.atom_data[2].element, "H");
    EXPECT_EQ(parser.atom_data[2].coordinates, (Vec3{-0.36, 1.0 / 3.0, 1.0}));
    ASSERT_EQ(parser.structures.size(), 1u);
    EXPECT_EQ(parser.structures[0].name, "molecule.xyz");
    EXPECT_EQ(parser.get_file_data().operator_source, "");
    // CRLF line endings must not leave a carriage return on the last coordinate.
    const auto crlf = parse("crlf.xyz");
    ASSERT_EQ(crlf.atom_data.size(), 1u);
    EXPECT_EQ(crlf.atom_data[0].coordinates, (Vec3{1, 2, 3}));
    // An editor's blank lines after the last atom are no atoms.
    EXPECT_EQ(parse("trailing_empty_line.xyz").atom_data.size(), 2u);
}

// Endings are matched without regard to case and returned in lower case. Only the last ending
// counts, so "a.cif.docx" has none. POSCAR and CONTCAR are recognised from the file name, also
// after a folder or with a suffix, and .ent maps to the pdb format.
TEST(InputFileParser, EndingsAreRecognisedWithoutRegardToCase) {
    const auto parser = parse("UPPER_CASE_ENDING.CIF");
    EXPECT_EQ(parser.symmetry_matrices.size(), 4u);
    EXPECT_EQ(parser.atom_data.size(), 2u);
    EXPECT_EQ(get_structure_file_ending("a.Xyz"), ".xyz");
    EXPECT_EQ(get_structure_file_ending("a.cif.docx"), "");
    EXPECT_EQ(get_structure_file_ending("a.cif.RES"), ".res");
    EXPECT_EQ(get_structure_file_format("run/CONTCAR"), "poscar");
    EXPECT_EQ(get_structure_file_format("POSCAR_relaxed"), "poscar");
    EXPECT_EQ(get_structure_file_format("4hhb.ENT"), "pdb");
    EXPECT_EQ(get_structure_file_format("notes.txt"), "");
}

TEST(InputFileParser, StructureNamesOfDataBlocks) {
    struct Case {
        std::string name, file, block;
    };
    // Only text after a recognised ending is split off as the block, at the first colon after it:
    // "a.CIF:B:2" gives block "B:2". The colon of "c:/" is not split. ".txt" is not recognised, so
    // "notes.txt:2" stays whole.
    const std::vector<Case> cases = {
        {"a.cif", "a.cif", ""},
        {"dir/a.cif:B", "dir/a.cif", "B"},
        {"a.CIF:B:2", "a.CIF", "B:2"},
        {"c:/x/a.cif:B", "c:/x/a.cif", "B"},
        {"a.xyz", "a.xyz", ""},
        {"md/frames.xyz:12", "md/frames.xyz", "12"},
        {"notes.txt:2", "notes.txt:2", ""},
    };
    for (const auto& c : cases) {
        const StructureNameParts parts = split_structure_name(c.name);
        EXPECT_EQ(parts.file, c.file) << c.name;
        EXPECT_EQ(parts.block, c.block) << c.name;
    }
}
