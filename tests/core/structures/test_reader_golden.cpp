// Golden structures: what the reader and the structure builder make of every real CIF the
// earlier line-oriented reader could read (cell, operators, asymmetric unit in file order,
// the atoms of the unit cell in generation order). The files under tests/data/golden were
// written by that reader; any change here is a change of results users already have.
// MORPHALYST_WRITE_GOLDEN=1 rewrites them (only for a deliberate change of results).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/structures/input_file_parser.hpp"
#include "core/structures/structure.hpp"

using namespace morphalyst;

namespace {

const std::filesystem::path DATA = MORPHALYST_TEST_DATA;

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string describe(const std::string& filename, const InputFileData& data) {
    const Structure structure(DICT_INPUT_DEFAULT(), filename, data.symmetry_matrices, data.cell_parameters,
                              data.atom_data);
    std::ostringstream text;
    text << "cell";
    for (const double value : data.cell_parameters) text << ' ' << number(value);
    text << "\noperators " << data.symmetry_matrices.size() << '\n';
    for (const SymmetryMatrix& matrix : data.symmetry_matrices) {
        for (const auto& row : matrix) {
            for (const double value : row) text << ' ' << number(value);
            text << " |";
        }
        text << '\n';
    }
    text << "atoms " << data.atom_data.size() << '\n';
    for (const RawAtomRecord& atom : data.atom_data) {
        text << ' ' << atom.name << ' ' << atom.element;
        for (const double value : atom.coordinates) text << ' ' << number(value);
        text << '\n';
    }
    text << "unit cell " << structure.atoms_in_unit_cell.size() << '\n';
    for (const Atom* atom : structure.atoms_in_unit_cell) {
        text << ' ' << atom->name;
        for (const double value : atom->vec_fract) text << ' ' << number(value);
        text << '\n';
    }
    text << "generated " << structure.atom_count << '\n';
    return text.str();
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The golden file of every CIF in the data folder that has one.
std::vector<std::string> golden_files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(DATA / "golden")) {
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ReaderGolden, OperatorLoopFilesGiveTheStructuresOfTheEarlierReader) {
    if (std::getenv("MORPHALYST_WRITE_GOLDEN") != nullptr) {
        for (const auto& entry : std::filesystem::directory_iterator(DATA)) {
            if (entry.path().extension() != ".cif") continue;
            const std::string name = entry.path().filename().string();
            try {
                const InputFileParser parser(name, entry.path().string());
                std::ofstream(DATA / "golden" / (name + ".txt"), std::ios::binary) << describe(name, parser.get_file_data());
            } catch (const InputFileError&) {
            }
        }
    }
    const std::vector<std::string> names = golden_files();
    ASSERT_GE(names.size(), 20u);
    for (const std::string& name : names) {
        const InputFileParser parser(name, (DATA / name).string());
        EXPECT_EQ(describe(name, parser.get_file_data()), read_text(DATA / "golden" / (name + ".txt"))) << name;
    }
}
