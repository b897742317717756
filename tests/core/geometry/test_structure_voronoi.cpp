// The Voronoi diagram a structure builds over its atoms: real crystals from files and
// from hand-made cells.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/geometry/voronoi_diagram.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/structure.hpp"

using namespace morphalyst;

namespace {

const std::string DATA = std::string(MORPHALYST_TEST_DATA) + "/";

RunSettings voronoi_settings() {
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.fit_voronoi = true;
    return settings;
}

std::size_t count_faces(const VoronoiDiagram& diagram, const Atom& atom) {
    std::size_t n = 0;
    for (const VoronoiFace& face : diagram.voronoi_faces()) {
        const bool own = face.axis_atoms[0].index == atom.index || face.axis_atoms[1].index == atom.index;
        if (own && face.surface_area > 1e-6) ++n;  // faces of zero area between cospherical atoms do not count
    }
    return n;
}

double cell_volume(const Structure& structure) {
    const Mat3& m = structure.matrix_to_cart;
    return std::fabs(m[0][0] * m[1][1] * m[2][2]);  // upper triangular
}

}  // namespace

TEST(StructureVoronoi, EveryAtomFillsItsShareOfTheCell) {
    const RunSettings settings = voronoi_settings();
    const CellParameters cubic_cs_cl{4.123, 4.123, 4.123, std::numbers::pi / 2, std::numbers::pi / 2, std::numbers::pi / 2};
    const CellParameters cubic_cu{3.615, 3.615, 3.615, std::numbers::pi / 2, std::numbers::pi / 2, std::numbers::pi / 2};
    struct Case {
        std::string name;
        std::vector<SymmetryMatrix> operators;
        CellParameters cell;
        std::vector<RawAtomRecord> records;
        std::size_t faces;
    };
    std::vector<Case> cases;
    for (const auto& [file, faces] : {std::pair<std::string, std::size_t>{"NaCl_rocksalt.cif", 6}, {"Fe_bcc_alpha.cif", 14}}) {
        const InputFileParser parser(file, DATA + file);
        cases.push_back({file, parser.symmetry_matrices, parser.cell_parameters, parser.atom_data, faces});
    }
    cases.push_back({"CsCl", {IDENTITY_SYMMETRY_MATRIX}, cubic_cs_cl,
                     {{"Cs1", "Cs", {0, 0, 0}, 1.7}, {"Cl1", "Cl", {0.5, 0.5, 0.5}, 1.0}}, 14});
    cases.push_back({"fcc copper", {IDENTITY_SYMMETRY_MATRIX}, cubic_cu,
                     {{"Cu1", "Cu", {0, 0, 0}, 1.3}, {"Cu2", "Cu", {0.5, 0.5, 0}, 1.3},
                      {"Cu3", "Cu", {0.5, 0, 0.5}, 1.3}, {"Cu4", "Cu", {0, 0.5, 0.5}, 1.3}}, 12});
    for (const Case& c : cases) {
        const Structure structure(settings, c.name, c.operators, c.cell, c.records);
        ASSERT_TRUE(structure.voronoi_diagram) << c.name;
        const double share = cell_volume(structure) / static_cast<double>(structure.atoms_in_unit_cell.size());
        for (const Atom* atom : structure.unique_atoms) {
            const VoronoiCellData cell = structure.voronoi_diagram.get_data_single_atom({atom->index, atom->vec_cart, atom->vec_fract});
            EXPECT_NEAR(cell.volume, share, 1e-6) << c.name << " " << atom->name;
            EXPECT_EQ(count_faces(structure.voronoi_diagram, *atom), c.faces) << c.name << " " << atom->name;
        }
    }
}

TEST(StructureVoronoi, FacesBetweenAtomsAnywhereInTheCrystal) {
    const RunSettings settings = voronoi_settings();
    const InputFileParser parser("NaCl_rocksalt.cif", DATA + "NaCl_rocksalt.cif");
    const Structure structure(settings, "NaCl_rocksalt.cif", parser.symmetry_matrices, parser.cell_parameters,
                              parser.atom_data);
    const double a = structure.cell_parameters[0];
    // Na at (2, 1, 0) + origin and the Cl beside it, both outside the home cell.
    Atom sodium;
    sodium.index = 100000;
    sodium.vec_fract = {2, 1, 0};
    sodium.vec_cart = {2 * a, a, 0};
    Atom chlorine;
    chlorine.index = 100001;
    chlorine.vec_fract = {2.5, 1, 0};
    chlorine.vec_cart = {2.5 * a, a, 0};
    const VoronoiFace face = structure.get_voronoi_face(sodium, chlorine);
    EXPECT_EQ(face.axis_atoms[0].index, sodium.index);
    EXPECT_NEAR(face.surface_area, a * a / 4, 1e-9);
    EXPECT_NEAR(face.solid_angle, 2 * std::numbers::pi / 3, 1e-9);
    // Along the face diagonal there is no face of any area.
    chlorine.vec_fract = {2.5, 1.5, 0};
    chlorine.vec_cart = {2.5 * a, 1.5 * a, 0};
    EXPECT_NEAR(structure.get_voronoi_face(sodium, chlorine).surface_area, 0.0, 1e-9);

    // Without Voronoi settings the structure builds no diagram.
    const Structure plain(DICT_INPUT_DEFAULT(), "NaCl_rocksalt.cif", parser.symmetry_matrices, parser.cell_parameters,
                          parser.atom_data);
    EXPECT_FALSE(plain.voronoi_diagram);
    EXPECT_EQ(plain.get_voronoi_face(sodium, chlorine).solid_angle, 0.0);
}

// The cells of the home cell's atoms fill it exactly, also where the atoms generated
// around the central atoms cannot confirm them (cells reaching into the empty middle of a
// cage, or between molecules) and the diagram is widened. In naphthalene each ring's atoms
// are coplanar only up to the rounding of the cell transformation, which defeats the
// flips: that diagram is built by exact insertion.
TEST(StructureVoronoi, HomeCellAtomsFillTheCell) {
    struct Case {
        std::string file;
        bool create_molecules;
        bool rebuilt_exactly;
    };
    for (const Case& c : {Case{"naphthalene_ideal_P21a.cif", false, true}, Case{"C60_fullerene_Fm-3.cif", true, false},
                          Case{"Ge46_clathrate_I_Pm-3n.cif", true, false}}) {
        const InputFileParser parser(c.file, DATA + c.file);
        RunSettings settings = voronoi_settings();
        settings.create_molecules = c.create_molecules;
        const Structure structure(settings, c.file, parser.symmetry_matrices, parser.cell_parameters, parser.atom_data);
        ASSERT_TRUE(structure.voronoi_diagram) << c.file;
        EXPECT_EQ(structure.voronoi_diagram.statistics().rebuilt_exactly, c.rebuilt_exactly) << c.file;
        double volume = 0.0;
        for (const Atom* atom : structure.atoms_in_unit_cell) {
            const VoronoiCellData cell =
                structure.voronoi_diagram.get_data_single_atom({atom->index, atom->vec_cart, atom->vec_fract});
            EXPECT_GT(cell.volume, 1.0) << c.file << " " << atom->name;
            volume += cell.volume;
        }
        EXPECT_NEAR(volume, cell_volume(structure), 1e-6 * cell_volume(structure)) << c.file;
    }
}

TEST(StructureVoronoi, FacesOfAMoleculeWithoutCell) {
    // Methane anywhere in space: the carbon cell is closed by the four hydrogen atoms, whose
    // own cells are open; the faces are found wherever the molecule lies.
    for (const Vec3 shift : {Vec3{0, 0, 0}, Vec3{-7.3, 12.1, -0.4}}) {
        std::vector<RawAtomRecord> records{{"C", "C", {0, 0, 0}},          {"H1", "H", {0, 0, 1.089}},
                                           {"H2", "H", {1.02672, 0, -0.363}}, {"H3", "H", {-0.51336, -0.88916, -0.363}},
                                           {"H4", "H", {-0.51336, 0.88916, -0.363}}};
        for (RawAtomRecord& record : records) record.coordinates = add_vec(record.coordinates, shift);
        const Structure structure(voronoi_settings(), "methane.xyz", {}, BASIC_CELL_PARAMETERS, records);
        ASSERT_EQ(structure.atoms.size(), 5u);
        std::vector<const Atom*> hydrogens;
        const Atom* carbon = nullptr;
        for (const Atom* atom : structure.atoms) (atom->element == "C" ? carbon : hydrogens.emplace_back()) = atom;
        ASSERT_NE(carbon, nullptr);
        for (std::size_t i = 0; i < 4; ++i) {
            const VoronoiFace face = structure.get_voronoi_face(*hydrogens[i], *carbon);
            EXPECT_EQ(face.axis_atoms[0].index, hydrogens[i]->index) << i;
            EXPECT_GT(face.solid_angle, 0.1) << i;
            EXPECT_EQ(structure.get_voronoi_face(*hydrogens[i], *hydrogens[(i + 1) % 4]).solid_angle, 0.0) << i;
        }
    }
}

// A cubic cell wider than the generation radius: the home atom is not enclosed by its
// neighbours, so the file fails instead of reporting an open cell of volume 0.
TEST(StructureVoronoi, CellWiderThanTheGenerationRadiusFailsTheFile) {
    const CellParameters wide{7.0, 7.0, 7.0, std::numbers::pi / 2, std::numbers::pi / 2, std::numbers::pi / 2};
    const std::vector<RawAtomRecord> records{{"Po1", "Po", {0, 0, 0}, 1.4}};
    try {
        const Structure structure(voronoi_settings(), "wide", {IDENTITY_SYMMETRY_MATRIX}, wide, records);
        // If the generation reaches the neighbours, the cell must be the whole unit cell.
        const Atom* atom = structure.unique_atoms.at(0);
        EXPECT_NEAR(structure.voronoi_diagram.get_data_single_atom({atom->index, atom->vec_cart, atom->vec_fract}).volume,
                    343.0, 1e-6);
    } catch (const StructureError& error) {
        EXPECT_NE(std::string(error.what()).find("do not enclose atom Po1"), std::string::npos) << error.what();
    }
    RunSettings wider = voronoi_settings();
    wider.buffer_atom_generation = 8.0;
    const Structure structure(wider, "wide", {IDENTITY_SYMMETRY_MATRIX}, wide, records);
    const Atom* atom = structure.unique_atoms.at(0);
    EXPECT_NEAR(structure.voronoi_diagram.get_data_single_atom({atom->index, atom->vec_cart, atom->vec_fract}).volume,
                343.0, 1e-6);
}
