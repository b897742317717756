// Deterministic fuzzing of the structure file reader and the structure built from what it
// accepts: random bytes, CIF-like token soup, truncated real files, extreme numbers and very
// long lines must end in a message (InputFileError or StructureError), never in a crash,
// a hang or another exception.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/structures/input_file_parser.hpp"
#include "core/structures/structure.hpp"
#include "core/structures/structure_file_formats.hpp"

using namespace morphalyst;

namespace {

std::string read_fixture(const std::string& name) {
    std::ifstream stream(std::string(MORPHALYST_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Parses a text as both formats; whatever is accepted is also built into a structure.
// Returns how many of the attempts ended in a message.
int parse_and_build(const std::string& text) {
    int messages = 0;
    const RunSettings& settings = DICT_INPUT_DEFAULT();
    try {
        for (const StructureFileEntry& entry : read_cif_text(text, "fuzz.cif")) {
            const InputFileData& data = entry.data;
            const Structure structure(settings, entry.name, data.symmetry_matrices, data.cell_parameters,
                                      data.atom_data);
            EXPECT_GE(structure.atoms.size(), 1u);
        }
    } catch (const InputFileError& error) {
        EXPECT_NE(std::string(error.what()).find("fuzz.cif"), std::string::npos) << error.what();
        ++messages;
    } catch (const StructureError&) {
        ++messages;
    }
    try {
        const std::vector<RawAtomRecord> atoms = read_xyz_text(text, "fuzz.xyz");
        const Structure structure(settings, "fuzz.xyz", {}, BASIC_CELL_PARAMETERS, atoms);
        EXPECT_GE(structure.atoms.size(), 1u);
    } catch (const InputFileError&) {
        ++messages;
    } catch (const StructureError&) {
        ++messages;
    }
    return messages;
}

const std::vector<std::string> TOKENS = {
    "data_x\n", "loop_\n", "_symmetry_equiv_pos_as_xyz\n", "_space_group_symop_operation_xyz\n", "_cell_length_a ",
    "_cell_length_b ", "_cell_length_c ", "_cell_angle_alpha ", "_cell_angle_beta ", "_cell_angle_gamma ",
    "_atom_site_label\n", "_atom_site_type_symbol\n", "_atom_site_fract_x\n", "_atom_site_fract_y\n",
    "_atom_site_fract_z\n", "'x, y, z'\n", "-x+1/2,-y,z+1/2\n", "x + 1/2, y, -z\n", "10.0\n", "90\n", "1e308\n",
    "-1e308 ", "nan ", "inf ", "0.3333(2) ", "?\n", ".\n", ";\n", "#\n", "Fe1 Fe ", "0.5 ", "1/0 ", "sqrt(-1) ",
    "(((( ", "2*0.5 ", "\n", " ", "\t", "\r\n", "1e-320 ", "123456789012345678901234567890 ", "H1 0 0 0\n",
    "'open ", "\"", "data_y\n", "save_s\n", "save_\n", "global_\n", "stop_\n", "_space_group_name_H-M_alt ",
    "'P 21/c'\n", "_space_group_IT_number ", "14\n", "_space_group_name_Hall ", "'-P 2ybc'\n", "'x+0.1,y,z'\n",
    "'x,x,z'\n", "_atom_site_calc_flag\n", "dum ", "_atom_site_Cartn_x\n", "5\n", "Fe 1 2 3\n",
};

}  // namespace

TEST(ReaderFuzz, RandomBytesAndTokenSoup) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 400; ++round) {
        // Half the token soups start as a CIF does, so that they reach the reader's tables.
        std::string text = round % 4 == 1 ? "data_fuzz\n" : "";
        const int length = std::uniform_int_distribution<int>(0, 60)(random);
        for (int i = 0; i < length; ++i) {
            if (round % 2 == 0) {
                text.push_back(static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random)));
            } else {
                text += TOKENS[std::uniform_int_distribution<std::size_t>(0, TOKENS.size() - 1)(random)];
            }
        }
        parse_and_build(text);
    }
}

TEST(ReaderFuzz, TruncatedRealFiles) {
    for (const std::string name : {"NaCl_rocksalt.cif", "crlf_tribenzylmethanol.cif", "methane.xyz"}) {
        const std::string text = read_fixture(name);
        ASSERT_FALSE(text.empty()) << name;
        const std::size_t step = std::max<std::size_t>(1, text.size() / 300);
        for (std::size_t cut = 0; cut <= text.size(); cut += step) parse_and_build(text.substr(0, cut));
    }
}

TEST(ReaderFuzz, ExtremeValuesEndInMessages) {
    const std::string operators = "data_x\nloop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n";
    const std::string table =
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    const auto cif = [&](const std::string& length, const std::string& angle, const std::string& row) {
        return operators + "_cell_length_a " + length + "\n_cell_length_b 10\n_cell_length_c 10\n_cell_angle_alpha " +
               angle + "\n_cell_angle_beta 90\n_cell_angle_gamma 90\n" + table + row + "\n";
    };
    const std::vector<std::string> rejected = {
        cif("nan", "90", "Fe1 Fe 0 0 0"),        cif("inf", "90", "Fe1 Fe 0 0 0"),
        cif("1e999", "90", "Fe1 Fe 0 0 0"),      cif("0", "90", "Fe1 Fe 0 0 0"),
        cif("-5", "90", "Fe1 Fe 0 0 0"),         cif("10", "180", "Fe1 Fe 0 0 0"),
        cif("10", "0", "Fe1 Fe 0 0 0"),          cif("10", "90", "Fe1 Fe nan 0 0"),
        cif("10", "90", "Fe1 Fe 1e999 0 0"),     cif("10", "90", "Fe1 Fe 1/0 0 0"),
        cif("1e-300", "90", "Fe1 Fe 0 0 0"),     cif("10", "1e-300", "Fe1 Fe 0 0 0"),
        "1\nc\nFe 1e999 0 0\n",                  "1\nc\nFe nan 0 0\n",
    };
    for (const auto& text : rejected) {
        EXPECT_EQ(parse_and_build(text), 2) << text;
    }
    // Coordinates up to a millimetre from the origin are kept as they are; beyond, no
    // structure is that large and the file is refused at reading.
    EXPECT_EQ(parse_and_build("2\nc\nFe 1e6 0 0\nO -1e6 0 0\n"), 1);
    EXPECT_EQ(parse_and_build("2\nc\nFe 1e300 0 0\nO -1e300 0 0\n"), 2);
}

TEST(ReaderFuzz, VeryLongLines) {
    const std::string long_name(2'000'000, 'C');
    const std::string text = "1\n" + std::string(3'000'000, '#') + "\n" + long_name + " 0 0 0\n";
    const auto atoms = read_xyz_text(text, "long.xyz");
    ASSERT_EQ(atoms.size(), 1u);
    EXPECT_EQ(atoms[0].element.size(), long_name.size());
    // A number of five million digits overflows: a message, not infinity.
    EXPECT_THROW(read_xyz_text("1\nc\nFe " + std::string(5'000'000, '1') + " 0 0\n", "long.xyz"), InputFileError);
}

// A 50 MB atom table whose last row holds a value that is no number: the message names the
// file and the line, as for a small file.
TEST(ReaderFuzz, FiftyMegabyteFileWithAFaultAtItsEnd) {
    std::string text =
        "data_big\n_cell_length_a 50\n_cell_length_b 50\n_cell_length_c 50\n_cell_angle_alpha 90\n"
        "_cell_angle_beta 90\n_cell_angle_gamma 90\n_space_group_name_H-M_alt 'P 1'\nloop_\n_atom_site_label\n"
        "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    std::size_t line = 14;
    const std::string row = "C123 C 0.12345(6) 0.23456(7) 0.34567(8)\n";
    text.reserve(50'000'100);
    while (text.size() < 50'000'000) {
        text += row;
        ++line;
    }
    text += "C9 C 0.1 zero 0.3\n";
    try {
        read_cif_text(text, "big.cif");
        FAIL() << "read";
    } catch (const InputFileError& error) {
        EXPECT_EQ(std::string(error.what()), "Found invalid atom coordinates at line " + std::to_string(line + 1) +
                                                 " in input file big.cif! Expected atom coordinates at positions 2, "
                                                 "3, 4. Got the following line: C9 C 0.1 zero 0.3");
    }
}
