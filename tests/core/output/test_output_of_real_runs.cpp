// Output files of real runs: the whole pipeline on rock salt, from the bundled structure file
// to the files in the output folder beside it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "core/run/main_process.hpp"
#include "core/structures/input_file_parser.hpp"
#include "../run/bundled_file_run.hpp"
#include "output_test_folder.hpp"

using namespace morphalyst;
using namespace morphalyst::testing;

namespace fs = std::filesystem;

namespace {

const std::string NACL = "NaCl_rocksalt.cif";

// One bundled file with every output kind switched on, its input folder a fresh copy of the file.
RunSettings settings_for(const TemporaryFolder& folder, const std::string& filename) {
    RunSettings settings = settings_for_bundled_copy(folder, filename);
    settings.output_atom_specific = true;
    settings.output_minifract = true;
    return settings;
}

RunSettings rock_salt_settings(const TemporaryFolder& folder) {
    RunSettings settings = settings_for(folder, NACL);
    settings.connectivity = "distance";
    settings.d_max = 3.0;
    return settings;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::vector<double> numbers_in(const std::string& text) {
    static const std::regex number(R"(-?\d+\.\d+)");
    std::vector<double> values;
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it) {
        values.push_back(std::stod(it->str()));
    }
    return values;
}

// Model vertex number -> (paired atom label, its printed position), from an .aso report's
// first fit section.
std::map<int, std::pair<std::string, Vec3>> paired_atoms_of_aso(const std::string& aso) {
    static const std::regex vertex_line(R"(^model vertex (\d+) -- Lig\d+: (.+)$)");
    std::map<int, std::pair<std::string, Vec3>> pairs;
    const std::vector<std::string> lines = lines_of(aso.substr(0, aso.find(std::string(152, '_'), aso.find("model:"))));
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        std::smatch match;
        if (!std::regex_match(lines[k], match, vertex_line)) continue;
        const std::string coordinates = lines[k + 1].substr(0, lines[k + 1].find(" | matching model vertex"));
        const std::vector<double> v = numbers_in(coordinates);
        if (v.size() == 3) pairs[std::stoi(match[1])] = {match[2], {v[0], v[1], v[2]}};
    }
    return pairs;
}

bool same_place_in_cell(const Vec3& a, const Vec3& b, double tolerance) {
    for (int k = 0; k < 3; ++k) {
        const double d = a[k] - b[k];
        if (std::abs(d - std::round(d)) > tolerance) return false;
    }
    return true;
}

}  // namespace

TEST(OutputOfRealRuns, RockSaltFilesBesideTheInput) {
    TemporaryFolder folder;
    MainProcess process(rock_salt_settings(folder));
    process.run();
    process.write_output_files();
    const fs::path out = folder.path() / "morphalyst_output";
    ASSERT_EQ(process.output_dir, folder.text() + "morphalyst_output/");
    EXPECT_TRUE(process.warnings.empty());

    // Every written fit has two mini-CIF files; each arrangement two reports; then the tables and the log.
    int n_fits = 0;
    for (const auto& structure : process.structures) {
        for (const ArrangementView* arrangement : structure->arrangement_objects()) {
            n_fits += static_cast<int>(arrangement->models_to_write_home_about().size());
        }
    }
    ASSERT_EQ(process.n_arrangements, 2);
    ASSERT_GT(n_fits, 2);
    EXPECT_EQ(process.n_output, 2 * n_fits + 2 * 2 + 3);
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), process.n_output);
    for (const char* name :
         {"NaCl_rocksalt_Na1_Cl6Na.out", "NaCl_rocksalt_Na1_Cl6Na.aso", "NaCl_rocksalt_Cl1_ClNa6.out",
          "NaCl_rocksalt_minicart_Na1_Cl6Na_octahedron[platonic]_0.cif",
          "NaCl_rocksalt_minifract_Na1_Cl6Na_octahedron[platonic]_0.cif", "real_atom_arrangements.csv",
          "model_fits.csv", "morphalyst_report.log"}) {
        EXPECT_TRUE(fs::is_regular_file(out / name)) << name;
    }

    // The general report of the sodium octahedron: a regular octahedron of 2.81 A about Na1.
    const std::string report = read_file(out / "NaCl_rocksalt_Na1_Cl6Na.out");
    const std::vector<std::string> head = lines_of(report);
    ASSERT_GT(head.size(), 12u);
    EXPECT_EQ(head[0], "central atom: Na1 | overall composition: Cl6Na");
    EXPECT_EQ(head[1], "coordination number: 6 | number of fitted_vertices: 7");
    EXPECT_EQ(head[2], "coordinates central atom: (0.50000, 0.50000, 0.00000)");
    EXPECT_EQ(head[3], "centroid: (0.50000, 0.50000, 0.00000)");
    // 4/3 r^3 and 4 sqrt(3) r^2 with r = 2.81.
    EXPECT_EQ(head[4], "convex hull atoms: surface area = 54.706 Angstrom\u00b2 | volume = 29.584 Angstrom\u00b3");
    EXPECT_EQ(head[5],
              "avg distance ligands from central atom: 2.81000 Angstrom | standard deviation thereof: "
              "0.00000 Angstrom");
    EXPECT_EQ(head[6],
              "avg distance ligands from centroid: 2.81000 Angstrom | standard deviation thereof: "
              "0.00000 Angstrom");
    EXPECT_EQ(head[9], "instructions:");
    EXPECT_EQ(head[7], "delta(linear) = 81.64966 | delta(planar) = 57.73503 | delta(spherical) = 37.79645");
    EXPECT_EQ(head[10], "    create_molecules: False");
    EXPECT_NE(report.find("\n    connectivity: distance\n    d_min: 0.5\n    d_max: 3.0\n"), std::string::npos);
    const std::string octahedron_section =
        "model: octahedron[platonic] | point group: m-3m\n"
        "delta = 0.000 | CSM-type: S = 0.00000\n"
        "convex hull: surface area = 54.706 Angstrom\u00b2 | volume = 29.584 "
        "Angstrom\u00b3\n";
    EXPECT_NE(report.find(octahedron_section), std::string::npos) << report;
    EXPECT_NE(report.find("\n\nmodel constructor:\n    {'n': "), std::string::npos);

    // The fractional mini-CIF of the octahedron read back: Z, the seven fitted atoms, six paired
    // atoms and six model vertices; each paired atom where the atom-specific report puts it.
    const std::vector<RawAtomRecord> atoms =
        InputFileParser("back.cif", (out / "NaCl_rocksalt_minifract_Na1_Cl6Na_octahedron[platonic]_0.cif").string())
            .atom_data;
    EXPECT_EQ(atoms.size(), 20u);
    const std::string aso = read_file(out / "NaCl_rocksalt_Na1_Cl6Na.aso");
    const std::size_t octahedron_at = aso.find("model: octahedron[platonic]");
    ASSERT_NE(octahedron_at, std::string::npos);
    const auto pairs = paired_atoms_of_aso(aso.substr(octahedron_at));
    ASSERT_EQ(pairs.size(), 6u) << aso.substr(octahedron_at);
    for (const auto& [vertex, pair] : pairs) {
        const std::string label = pair.first + "_L" + std::to_string(vertex);
        const auto atom =
            std::find_if(atoms.begin(), atoms.end(), [&](const RawAtomRecord& a) { return a.name == label; });
        ASSERT_NE(atom, atoms.end()) << label;
        EXPECT_EQ(atom->element, "Cl");
        EXPECT_TRUE(same_place_in_cell(atom->coordinates, pair.second, 1e-5)) << label;
        // A perfect fit: the model vertex sits on its atom too.
        const auto model = std::find_if(atoms.begin(), atoms.end(),
                                        [&](const RawAtomRecord& a) { return a.name == "L" + std::to_string(vertex); });
        ASSERT_NE(model, atoms.end());
        EXPECT_TRUE(same_place_in_cell(model->coordinates, pair.second, 1e-5)) << vertex;
    }

    // The tables: one row per arrangement and per fit, the octahedron's model hull the atoms' own.
    const std::vector<std::string> arrangements = lines_of(read_file(out / "real_atom_arrangements.csv"));
    ASSERT_EQ(arrangements.size(), 3u);
    // sqrt(2/3), sqrt(1/3) and sqrt(1/7) of the octahedron with its centre: from a line, a plane and a sphere.
    EXPECT_EQ(arrangements[1], "NaCl_rocksalt.cif,Na1_Cl6Na,7,29.584,37.79645,81.64966,57.73503,0.000");
    const std::vector<std::string> fits = lines_of(read_file(out / "model_fits.csv"));
    EXPECT_EQ(static_cast<int>(fits.size()), 1 + n_fits);
    EXPECT_NE(std::find_if(
                  fits.begin(), fits.end(),
                  [](const std::string& row) {
                      return row.starts_with(
                          "NaCl_rocksalt.cif,Na1_Cl6Na,octahedron[platonic],7,0.00000,1,29.584,29.584,yes,,2.81000,");
                  }),
              fits.end());
    const std::string log = read_file(out / "morphalyst_report.log");
    EXPECT_TRUE(log.starts_with("Fitted " + std::to_string(process.n_unique_models) +
                                " different models to 2 atom arrangements found in 1 crystal structure\n"))
        << log;
}

TEST(OutputOfRealRuns, OnlyBestWritesOneFitPerArrangementAndTablesListEveryFit) {
    TemporaryFolder folder;
    RunSettings settings = rock_salt_settings(folder);
    settings.output_only_best_model = true;
    MainProcess process(settings);
    process.run();
    process.write_output_files();
    ASSERT_GT(process.n_models, 2);
    // Per arrangement two mini-CIF files of its best fit and two reports; tables and log.
    EXPECT_EQ(process.n_output, 2 * (2 + 2) + 3);
    const fs::path out = folder.path() / "morphalyst_output";
    const std::string report = read_file(out / "NaCl_rocksalt_Na1_Cl6Na.out");
    ASSERT_NE(report.find("\nmodel: "), std::string::npos);
    EXPECT_EQ(report.find("\nmodel: "), report.rfind("\nmodel: "));
    const std::vector<std::string> fits = lines_of(read_file(out / "model_fits.csv"));
    EXPECT_EQ(static_cast<int>(fits.size()), 1 + process.n_models);
    // Fits that are not written have no model hull.
    int n_without_hull = 0;
    for (std::size_t k = 1; k < fits.size(); ++k) n_without_hull += fits[k].find(",0.000,") != std::string::npos;
    EXPECT_EQ(n_without_hull, process.n_models - 2);

    // Writing again from the same driver gives enumerated copies.
    process.write_output_files();
    EXPECT_TRUE(fs::is_regular_file(out / "NaCl_rocksalt_Na1_Cl6Na_1.out"));
    EXPECT_TRUE(fs::is_regular_file(out / "model_fits_1.csv"));
}

TEST(OutputOfRealRuns, MoleculeFileWithoutCellReportsCartesianPositions) {
    TemporaryFolder folder;
    MainProcess process(settings_for(folder, "methane.xyz"));
    process.run();
    process.write_output_files();
    const fs::path out = folder.path() / "morphalyst_output";
    EXPECT_TRUE(process.warnings.empty());

    // Every hydrogen is an arrangement of its own under one identifier: numbered copies.
    for (const char* name :
         {"methane_C_CH4.out", "methane_H_CH.out", "methane_H_CH_1.out", "methane_H_CH_2.out", "methane_H_CH_3.aso"}) {
        EXPECT_TRUE(fs::is_regular_file(out / name)) << name;
    }
    EXPECT_FALSE(fs::exists(out / "methane_H_CH_4.out"));

    // Positions as read (Cartesian), about a centroid at the origin.
    const std::vector<std::string> aso = lines_of(read_file(out / "methane_C_CH4.aso"));
    ASSERT_GT(aso.size(), 8u);
    EXPECT_EQ(aso[0], "central atom: C | coordinates: (0.00000, 0.00000, 0.00000)");
    EXPECT_EQ(aso[8],
              "    Lig4: H | coordinates: (0.00000, 0.00000, 1.08900) | distance from centroid = 1.08900 Angstrom");

    // The fractional mini-CIF keeps the unit cell of a file without one: Z, five fitted atoms,
    // four paired atoms and four model vertices, the vertices on their atoms.
    const fs::path cif = out / "methane_minifract_C_CH4_tetrahedron[platonic]_0.cif";
    const std::string text = read_file(cif);
    EXPECT_NE(text.find("\n_cell_length_a 1.0\n_cell_length_b 1.0\n_cell_length_c 1.0\n_cell_angle_alpha 90.0\n"),
              std::string::npos);
    const std::vector<RawAtomRecord> atoms = InputFileParser("back.cif", cif.string()).atom_data;
    ASSERT_EQ(atoms.size(), 14u);
    for (int vertex = 1; vertex <= 4; ++vertex) {
        const std::string number = std::to_string(vertex);
        const auto find = [&](const std::string& label) {
            return std::find_if(atoms.begin(), atoms.end(), [&](const RawAtomRecord& a) { return a.name == label; });
        };
        ASSERT_NE(find("H_L" + number), atoms.end());
        ASSERT_NE(find("L" + number), atoms.end());
        EXPECT_TRUE(same_place_in_cell(find("H_L" + number)->coordinates, find("L" + number)->coordinates, 1e-5));
    }
}
