/*
 * Tests molecule and fragment generation: a Structure is built from a test file or from a
 * hand-made P1 cell, every MoleculeRecord generate_molecule_records yields is collected, and atom
 * counts, compositions, bond ends, ligand shells, substituent reduction, Voronoi output, the block
 * of translations and warnings are checked. Settings start from DICT_INPUT_DEFAULT with molecules
 * on and ligand fitting off. Each test then changes connectivity, distance limits, selection,
 * blocking, reduction or criteria before building.
 */
#include "core/structures/molecule_arrangements.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/fitting/composition.hpp"
#include "core/base/warnings.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/molecule_groups.hpp"

using namespace morphalyst;

namespace {

const std::string DATA = std::string(MORPHALYST_TEST_DATA) + "/";

// Settings and the structure that reads them, kept together.
struct Built {
    // Both objects are held by unique_ptr, so the settings object handed to Structure keeps its
    // address when Built is returned or moved.
    std::unique_ptr<RunSettings> settings;
    std::unique_ptr<Structure> structure;
};

RunSettings molecule_settings() {
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.create_molecules = true;
    settings.fit_ligands = false;
    return settings;
}

// The settings are moved into Built before the Structure is made from *built.settings. Errors
// reading the file reach the test as InputFileError.
Built build(const std::string& file, RunSettings settings) {
    const InputFileParser parser(file, DATA + file);
    Built built{std::make_unique<RunSettings>(std::move(settings)), nullptr};
    built.structure = std::make_unique<Structure>(*built.settings, file, parser.symmetry_matrices,
                                                  parser.cell_parameters, parser.atom_data);
    return built;
}

// A P1 crystal of the given atoms (fractional positions) in a cell of edges a, b, c and angle gamma.
Built build_p1(RunSettings settings, double a, double b, double c, double gamma_degrees,
               const std::vector<RawAtomRecord>& atoms) {
    Built built{std::make_unique<RunSettings>(std::move(settings)), nullptr};
    const double right = std::numbers::pi / 2.0;
    // The identity is the only operator. Alpha and beta are right angles, and gamma is converted
    // from degrees to radians.
    built.structure = std::make_unique<Structure>(*built.settings, "p1.cif", std::vector{IDENTITY_SYMMETRY_MATRIX},
                                                  CellParameters{a, b, c, right, right, gamma_degrees * std::numbers::pi / 180.0},
                                                  atoms);
    return built;
}

std::vector<MoleculeRecord> records_of(Structure& structure) {
    std::vector<MoleculeRecord> records;
    // The visitor returns true each time, so every record is collected.
    generate_molecule_records(structure, [&](MoleculeRecord record) {
        records.push_back(std::move(record));
        return true;
    });
    return records;
}

// Each bond between two listed atoms appears in both neighbour lists. When all bonds stay inside
// the set, the sum is twice the bond count: benzene's 12 bonds give 24.
std::size_t count_bond_ends(const std::vector<const Atom*>& atoms) {
    std::size_t ends = 0;
    for (const Atom* atom : atoms) ends += atom->neighbors.size();
    return ends;
}

}  // namespace

// The bond counts are C-C plus C-H bonds: benzene 6+6 = 12, naphthalene 11+8 = 19, anthracene
// 16+10 = 26.
TEST(Molecules, OneArrangementPerMoleculeOfAMolecularCrystal) {
    const struct {
        const char* file;
        std::size_t n_atoms, n_bonds;
        const char* composition;
    } cases[] = {
        {"benzene_Pbca.cif", 12, 12, "C6H6"},
        {"naphthalene_ideal_P21a.cif", 18, 19, "C10H8"},
        {"anthracene_ideal_P21a.cif", 24, 26, "C14H10"},
    };
    for (const auto& c : cases) {
        Built built = build(c.file, molecule_settings());
        const auto records = records_of(*built.structure);
        ASSERT_EQ(records.size(), 1u) << c.file;
        const auto& atoms = records[0].record.central_atoms;
        EXPECT_EQ(atoms.size(), c.n_atoms) << c.file;
        EXPECT_EQ(get_composition_of_atoms(atoms), c.composition) << c.file;
        // The copies keep every bond inside the molecule, on both sides.
        EXPECT_EQ(count_bond_ends(atoms), 2 * c.n_bonds) << c.file;
        EXPECT_TRUE(records[0].record.ligand_atoms.empty());
        EXPECT_TRUE(built.structure->warnings.empty());
    }
}

// Reducing ring[6] replaces each ring with a "Sub" atom named ..._C6 that keeps the ring's
// hydrogens and bonds to neighbouring substituents. In naphthalene each Sub has 4 H plus the other
// Sub, so degree 5. In anthracene the middle Sub has 2 H plus 2 Subs, so degree 4. Grouping
// degrees by name shows which rings are images of each other.
TEST(Molecules, RingsReduceToOneSubstituentPerSymmetryClass) {
    // Per substituent name, the degrees of its atoms (bonded hydrogens and substituents).
    const struct {
        const char* file;
        std::multiset<std::multiset<std::size_t>> degrees_by_name;
    } cases[] = {
        {"benzene_Pbca.cif", {{6}}},
        // The two rings of naphthalene are inversion images: one name, bonded to each other.
        {"naphthalene_ideal_P21a.cif", {{5, 5}}},
        // The outer rings of anthracene are images of each other, the middle ring is its own.
        {"anthracene_ideal_P21a.cif", {{5, 5}, {4}}},
    };
    for (const auto& c : cases) {
        RunSettings settings = molecule_settings();
        settings.dict_graph_tracing_keys.reduce = {"ring[6]"};
        Built built = build(c.file, settings);
        const auto records = records_of(*built.structure);
        ASSERT_EQ(records.size(), 1u) << c.file;
        const auto& atoms = records[0].record.central_atoms;
        std::map<std::string, std::multiset<std::size_t>> degrees;
        for (const Atom* atom : atoms) {
            EXPECT_NE(atom->element, "C") << c.file;
            if (atom->element == "Sub") {
                EXPECT_TRUE(atom->name.starts_with("Sub") && atom->name.ends_with("_C6")) << atom->name;
                degrees[atom->name].insert(atom->neighbors.size());
            }
            if (atom->element != "H") continue;
            ASSERT_EQ(atom->neighbors.size(), 1u) << c.file;
            EXPECT_EQ(atom->neighbors[0]->element, "Sub") << c.file;
        }
        std::multiset<std::multiset<std::size_t>> found;
        for (const auto& [name, per_name] : degrees) found.insert(per_name);
        EXPECT_EQ(found, c.degrees_by_name) << c.file;
    }
}

// All cases use benzene. A record, when there is one, must hold only C central atoms, and every
// ligand must be H.
TEST(Molecules, SectionsFollowSelectionBlockingAndCriteria) {
    const struct {
        std::vector<std::string> select, block;
        std::vector<std::set<std::string>> central_and;
        bool fit_ligands;
        std::size_t n_records, n_central, n_ligands;
    } cases[] = {
        {{"ring[6]"}, {}, {}, false, 1, 6, 0},
        {{"ring[5]"}, {}, {}, false, 0, 0, 0},
        {{"ring[6]"}, {"ring[6]"}, {}, false, 0, 0, 0},       // a blocked ring is never selected
        {{"ring[6]"}, {"bond"}, {}, false, 1, 6, 0},          // blocked bonds do not cover a ring
        {{}, {}, {{"N"}}, false, 0, 0, 0},                    // the molecule fails the and-condition
        {{"ring[6]"}, {}, {}, true, 1, 6, 6},                 // the hydrogens around the ring
        {{}, {}, {}, true, 0, 0, 0},                          // a closed molecule has no ligand shell
    };
    for (const auto& c : cases) {
        RunSettings settings = molecule_settings();
        settings.dict_graph_tracing_keys.select = c.select;
        settings.dict_graph_tracing_keys.block = c.block;
        settings.central_and_criteria = c.central_and;
        settings.fit_ligands = c.fit_ligands;
        Built built = build("benzene_Pbca.cif", settings);
        const auto records = records_of(*built.structure);
        // Streams the found count, so a failure shows how many records came out.
        ASSERT_EQ(records.size(), c.n_records) << records.size();
        if (records.empty()) continue;
        EXPECT_EQ(get_composition_of_atoms(records[0].record.central_atoms),
                  "C" + std::to_string(c.n_central));
        EXPECT_EQ(records[0].record.ligand_atoms.size(), c.n_ligands);
        for (const Atom* ligand : records[0].record.ligand_atoms) EXPECT_EQ(ligand->element, "H");
    }
}

TEST(Molecules, FullereneIsSelectedByItsCage) {
    // Both selection keys must find the same 60-atom cage, each atom with three bonds inside it.
    for (const char* name : {"fullerenes", "truncated_icosahedron"}) {
        RunSettings settings = molecule_settings();
        settings.central_atom_criteria.or_criteria = std::vector<std::string>{"C"};
        settings.dict_graph_tracing_keys.select = {name};
        Built built = build("C60_fullerene_Fm-3.cif", settings);
        const auto records = records_of(*built.structure);
        ASSERT_EQ(records.size(), 1u) << name;
        const auto& atoms = records[0].record.central_atoms;
        EXPECT_EQ(atoms.size(), 60u) << name;
        EXPECT_TRUE(std::all_of(atoms.begin(), atoms.end(), [](const Atom* a) { return a->neighbors.size() == 3; }))
            << name;
        EXPECT_TRUE(built.structure->warnings.empty()) << name;
    }
}

TEST(Molecules, ClathrateFrameworkYieldsItsTwoCages) {
    RunSettings settings = molecule_settings();
    settings.dict_graph_tracing_keys.select = {"fullerenes"};
    Built built = build("Ge46_clathrate_I_Pm-3n.cif", settings);
    // Copies the block of translations, so the test can check that finding the cages did not grow
    // it.
    const TranslationTuples block = built.structure->translation_tuples;
    const auto records = records_of(*built.structure);
    std::multiset<std::string> cages;
    for (const MoleculeRecord& record : records) {
        const auto& atoms = record.record.central_atoms;
        cages.insert(get_composition_of_atoms(atoms));
        EXPECT_TRUE(std::all_of(atoms.begin(), atoms.end(), [](const Atom* a) { return a->neighbors.size() == 3; }));
    }
    // Exactly one record of each cage composition is expected: a Ge20 and a Ge24 cage.
    EXPECT_EQ(cages, (std::multiset<std::string>{"Ge20", "Ge24"}));
    EXPECT_EQ(built.structure->translation_tuples, block);
    EXPECT_TRUE(built.structure->warnings.empty());
}

TEST(Molecules, SodaliteFrameworkYieldsItsCageWithoutGrowingTheBlock) {
    RunSettings settings = molecule_settings();
    // Distance connectivity with 2.5-3.5 A limits bonds the T atoms of this net into one infinite
    // framework.
    settings.connectivity = "distance";
    settings.d_min = 2.5;
    settings.d_max = 3.5;
    Built whole = build("sodalite_T_net_Im-3m.cif", settings);
    const TranslationTuples block = whole.structure->translation_tuples;
    const std::size_t n_atoms = whole.structure->atoms.size();
    const auto framework = records_of(*whole.structure);
    // Infinite along all three axes: the whole block is the group, and the block stays.
    ASSERT_EQ(framework.size(), 1u);
    EXPECT_EQ(framework[0].record.central_atoms.size(), n_atoms);
    EXPECT_EQ(whole.structure->translation_tuples, block);
    EXPECT_EQ(whole.structure->atoms.size(), n_atoms);

    // Selecting the cage instead gives one record of 24 three-bonded atoms.
    settings.dict_graph_tracing_keys.select = {"sodalite_cage"};
    Built cages = build("sodalite_T_net_Im-3m.cif", settings);
    const auto records = records_of(*cages.structure);
    ASSERT_EQ(records.size(), 1u);
    const auto& cage = records[0].record.central_atoms;
    EXPECT_EQ(cage.size(), 24u);
    EXPECT_TRUE(std::all_of(cage.begin(), cage.end(), [](const Atom* a) { return a->neighbors.size() == 3; }));
}

TEST(Molecules, MoleculeBeyondTheBlockIsCompletedByGrowingTheBlock) {
    // A chain of 12 atoms, 1.44 A apart, 13.2 A long along a (cell edge 4 A): the block of
    // cells -2..2 along a ends before its last two atoms.
    RunSettings settings = molecule_settings();
    settings.connectivity = "distance";
    settings.d_min = 0.5;
    settings.d_max = 1.6;
    std::vector<RawAtomRecord> chain;
    // Each step moves 1.2 A along a and 0.8 A along b: sqrt(1.44+0.64) = 1.44 A, below d_max 1.6.
    // Fractional x wraps modulo 1, so the chain is spread over cells.
    for (int i = 0; i < 12; ++i) {
        const double x = std::fmod(1.2 * i / 4.0, 1.0);
        chain.push_back({"C" + std::to_string(i + 1), "C", {x, 0.8 * i / 30.0, 0.5}});
    }
    Built built = build_p1(settings, 4.0, 30.0, 10.0, 90.0, chain);
    ASSERT_EQ(built.structure->translation_tuples[0], (TranslationTuple{-2, 2}));
    const auto records = records_of(*built.structure);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(get_composition_of_atoms(records[0].record.central_atoms), "C12");
    // 11 bonds give 22 ends. The block along a has grown from -2..2 to -2..3 to hold the last
    // atoms.
    EXPECT_EQ(count_bond_ends(records[0].record.central_atoms), 22u);
    EXPECT_EQ(built.structure->translation_tuples[0], (TranslationTuple{-2, 3}));
}

TEST(Molecules, GroupThatKeepsGrowingStopsAtTheAtomLimit) {
    // One atom per cell bonded only along a + b (2.59 A; a and b are 5 A): an endless chain
    // that repeats along no cell axis, so the block would grow for ever.
    RunSettings settings = molecule_settings();
    settings.connectivity = "distance";
    settings.d_max = 3.0;
    Built built = build_p1(settings, 5.0, 5.0, 10.0, 150.0, {{"C1", "C", {0.0, 0.0, 0.5}}});
    const auto records = records_of(*built.structure);
    ASSERT_EQ(records.size(), 1u);
    // The growth stops somewhere between the limit and four times it, and the record still holds
    // more than 7 atoms of the chain.
    EXPECT_GT(built.structure->atoms.size(), MAX_ATOMS_PER_UNIT_CELL_ATOM);
    EXPECT_LT(built.structure->atoms.size(), 4 * MAX_ATOMS_PER_UNIT_CELL_ATOM);
    EXPECT_GT(records[0].record.central_atoms.size(), 7u);
}

TEST(Molecules, SingleAtomsAndJoiningConnectivitiesOnly) {
    RunSettings settings = molecule_settings();
    // The two atoms are 8.66 A apart in a 10 A cell, so they stay unbonded and yield no record.
    Built apart = build_p1(settings, 10.0, 10.0, 10.0, 90.0, {{"Na1", "Na", {0.0, 0.0, 0.0}}, {"Cl1", "Cl", {0.5, 0.5, 0.5}}});
    EXPECT_TRUE(records_of(*apart.structure).empty());

    settings.connectivity = "gap";
    Built gap = build("benzene_Pbca.cif", settings);
    // records_of is expected to throw invalid_argument for "gap" connectivity.
    EXPECT_THROW(records_of(*gap.structure), std::invalid_argument);
}

TEST(Molecules, OverConnectedFrameworkStopsAtTheOverloadTest) {
    RunSettings settings = molecule_settings();
    // No records are made. The single warning is graph_overload, and its detail begins with the
    // file name and composition.
    settings.dict_atomic_radii = {{"Si", 6.0}};  // every T atom bonded to every other within 12 A
    settings.dict_graph_tracing_keys.select = {"ring[6]"};
    Built built = build("sodalite_T_net_Im-3m.cif", settings);
    EXPECT_TRUE(records_of(*built.structure).empty());
    ASSERT_EQ(built.structure->warnings.size(), 1u);
    EXPECT_EQ(built.structure->warnings[0].key, WarningKey::graph_overload);
    EXPECT_TRUE(built.structure->warnings[0].detail.starts_with(
        "    filename: sodalite_T_net_Im-3m.cif | composition: Si"));
}

TEST(Molecules, VoronoiPolyhedronOfAMoleculeIsItsShareOfTheCell) {
    RunSettings settings = molecule_settings();
    // fit_voronoi adds the polyhedron's volume, surface area, vertices and edges to the record.
    settings.fit_voronoi = true;
    Built built = build("benzene_Pbca.cif", settings);
    const auto records = records_of(*built.structure);
    ASSERT_EQ(records.size(), 1u);
    const ArrangementRecord& record = records[0].record;
    const CellParameters& p = built.structure->cell_parameters;
    const double cell_volume = p[0] * p[1] * p[2];  // orthorhombic
    // Four molecules per cell: the joined cells of one molecule fill a quarter of it.
    EXPECT_NEAR(record.voronoi_volume, cell_volume / 4.0, 1e-6 * cell_volume);
    EXPECT_GT(record.voronoi_surface_area, 0.0);
    ASSERT_FALSE(record.voronoi_atoms.empty());
    EXPECT_EQ(record.voronoi_atoms[0]->name, "Vor1");
    EXPECT_EQ(record.voronoi_atoms[0]->element, "Vor");
    EXPECT_GE(record.voronoi_edges.size(), record.voronoi_atoms.size());
    // Each edge joins two vertex indices, smaller first, and both must lie within voronoi_atoms.
    for (const auto& [u, v] : record.voronoi_edges) {
        EXPECT_LT(u, v);
        EXPECT_LT(static_cast<std::size_t>(v), record.voronoi_atoms.size());
    }
}

TEST(Molecules, MoleculeFileIsTracedWithoutSymmetry) {
    // Every atom of the file is named "C": in a file without operators that makes no images.
    const struct {
        std::vector<std::string> select, reduce;
        std::size_t n_records, n_atoms;
    } cases[] = {
        {{"fullerenes"}, {}, 1, 60},
        {{"ring[6]"}, {}, 20, 6},
        {{"ring[5]"}, {}, 12, 5},
        {{}, {"ring[5]"}, 1, 12},  // the twelve pentagons reduced: an icosahedron of substituents
    };
    // The C60 cage has 20 hexagons and 12 pentagons, so each ring size gives one record per ring.
    for (const auto& c : cases) {
        RunSettings settings = molecule_settings();
        settings.dict_graph_tracing_keys.select = c.select;
        settings.dict_graph_tracing_keys.reduce = c.reduce;
        Built built = build("C60_buckminsterfullerene.xyz", settings);
        const auto records = records_of(*built.structure);
        ASSERT_EQ(records.size(), c.n_records);
        for (const MoleculeRecord& record : records) EXPECT_EQ(record.record.central_atoms.size(), c.n_atoms);
    }
    RunSettings settings = molecule_settings();
    settings.dict_graph_tracing_keys.reduce = {"ring[5]"};
    Built built = build("C60_buckminsterfullerene.xyz", settings);
    const auto records = records_of(*built.structure);
    ASSERT_EQ(records.size(), 1u);
    // After reduction every central atom is a pentagon substituent bonded to five others.
    for (const Atom* atom : records[0].record.central_atoms) {
        EXPECT_EQ(atom->element, "Sub");
        EXPECT_TRUE(atom->name.ends_with("_C5")) << atom->name;
        EXPECT_EQ(atom->neighbors.size(), 5u) << atom->name;
    }
}

TEST(Molecules, VoronoiFacesJoinMoleculesAboveTheThreshold) {
    // Every shared face joins all atoms into one framework (the whole block of 27 cells of four
    // molecules); only the large faces of the bonds inside a molecule keep it on its own.
    const struct {
        double omega_min;
        const char* composition;
    } cases[] = {{0.0, "C648H648"}, {120.0, "C6H6"}};
    // At omega_min 0 the block is 27 cells, each with 4 molecules of 6 C and 6 H: 27*4*6 = 648 of
    // each element. At 120 only a single molecule remains.
    for (const auto& c : cases) {
        RunSettings settings = molecule_settings();
        settings.connectivity = "voronoi";
        settings.omega_min = c.omega_min;
        Built built = build("benzene_Pbca.cif", settings);
        const auto records = records_of(*built.structure);
        ASSERT_EQ(records.size(), 1u) << c.omega_min;
        EXPECT_EQ(get_composition_of_atoms(records[0].record.central_atoms), c.composition) << c.omega_min;
    }
}
