// Golden structures, one test per way the reader finds a structure's parts: what the reader
// and the structure builder make of real CIFs (cell, operators, asymmetric unit in file
// order, the atoms of the unit cell in generation order). The golden files of the files the
// earlier line-oriented reader could read were written by that reader; any change here is a
// change of results users already have. MORPHALYST_WRITE_GOLDEN=1 rewrites them (only for a
// deliberate change of results). Files whose operators come from a space-group name, or
// whose elements come from labels, must give the structure of the real file they are
// derived from, up to the order of the operators.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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

// The golden file of every CIF and XYZ file in the data folder that has one.
std::vector<std::string> golden_files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(DATA / "golden")) {
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A structure with its operators and unit-cell atoms as sorted sets: what stays when the
// operators come in another order (from a space-group table instead of the file's loop).
std::string describe_without_order(const std::string& filename, const InputFileData& data) {
    const Structure structure(DICT_INPUT_DEFAULT(), filename, data.symmetry_matrices, data.cell_parameters,
                              data.atom_data);
    const auto modulo_one_on_grid = [](double t) {
        return std::llround((t - std::floor(t)) * 1e9) % 1'000'000'000;
    };
    std::vector<std::array<long long, 12>> operators;
    for (const SymmetryMatrix& matrix : data.symmetry_matrices) {
        std::array<long long, 12> key{};
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t k = 0; k < 3; ++k) key[row * 4 + k] = std::llround(matrix[row][k]);
            key[row * 4 + 3] = modulo_one_on_grid(matrix[row][3]);
        }
        operators.push_back(key);
    }
    std::sort(operators.begin(), operators.end());
    std::vector<std::string> unit_cell;
    for (const Atom* atom : structure.atoms_in_unit_cell) {
        std::string line = atom->name;
        for (const double value : atom->vec_fract) line += ' ' + std::to_string(modulo_one_on_grid(value));
        unit_cell.push_back(line);
    }
    std::sort(unit_cell.begin(), unit_cell.end());
    std::ostringstream text;
    text << "cell";
    for (const double value : data.cell_parameters) text << ' ' << number(value);
    text << "\noperators\n";
    for (const auto& key : operators) {
        for (const long long value : key) text << ' ' << value;
        text << '\n';
    }
    text << "atoms\n";
    for (const RawAtomRecord& atom : data.atom_data) {
        text << ' ' << atom.name << ' ' << atom.element;
        for (const double value : atom.coordinates) text << ' ' << number(value);
        text << '\n';
    }
    text << "unit cell\n";
    for (const std::string& line : unit_cell) text << ' ' << line << '\n';
    text << "generated " << structure.atom_count << '\n';
    return text.str();
}

// Every fixture of reader_paths/ for one path gives the structure of its original file.
void expect_structures_of_originals(const std::string& path, const std::string& operator_source,
                                    std::size_t n_expected) {
    std::size_t n_compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DATA / "reader_paths")) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with("." + path + ".cif")) continue;
        SCOPED_TRACE(name);
        const std::string original = name.substr(0, name.size() - path.size() - 5) + ".cif";
        const InputFileParser derived(name, entry.path().string());
        const InputFileParser real(original, (DATA / original).string());
        EXPECT_EQ(derived.get_file_data().operator_source, operator_source);
        EXPECT_EQ(describe_without_order(original, derived.get_file_data()),
                  describe_without_order(original, real.get_file_data()));
        ++n_compared;
    }
    EXPECT_EQ(n_compared, n_expected);
}

}  // namespace

TEST(ReaderGolden, EveryRealCifAndXyzGivesItsGoldenStructure) {
    if (std::getenv("MORPHALYST_WRITE_GOLDEN") != nullptr) {
        for (const auto& entry : std::filesystem::directory_iterator(DATA)) {
            if (entry.path().extension() != ".cif" && entry.path().extension() != ".xyz") continue;
            const std::string name = entry.path().filename().string();
            try {
                const InputFileParser parser(name, entry.path().string());
                std::ofstream(DATA / "golden" / (name + ".txt"), std::ios::binary) << describe(name, parser.get_file_data());
            } catch (const InputFileError&) {
            }
        }
    }
    const std::vector<std::string> names = golden_files();
    ASSERT_GE(names.size(), 30u);
    for (const std::string& name : names) {
        const InputFileParser parser(name, (DATA / name).string());
        EXPECT_EQ(describe(name, parser.get_file_data()), read_text(DATA / "golden" / (name + ".txt"))) << name;
    }
}

TEST(ReaderGolden, OperatorsFromHallSymbols) { expect_structures_of_originals("hall", "hall", 3); }

TEST(ReaderGolden, OperatorsFromHermannMauguinSymbols) { expect_structures_of_originals("hm", "hm", 5); }

TEST(ReaderGolden, OperatorsFromSpaceGroupNumbers) { expect_structures_of_originals("number", "number", 3); }

TEST(ReaderGolden, ElementsFromAtomLabels) { expect_structures_of_originals("labels", "loop", 2); }
