/*
 * Builds small structures from raw atom records or from test data files and checks which ligand
 * sets the coordination sphere generator yields, and which environments
 * create_coordination_environments reports, under the gap, fixed_number, distance, voronoi and
 * radii connectivities. The helpers fix Fe as the central atom and O as the ligand unless a case
 * overrides them. They build a Structure and then either walk the spheres of its first central
 * atom or collect every environment through a callback. Further cases cover ring reduction, select
 * and block instructions, Voronoi bond thresholds and vertices, the error for atoms spread too far
 * apart, and inclusive radii bonds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/structures/coordination_environments.hpp"
#include "core/structures/input_file_parser.hpp"

namespace morphalyst {
namespace {

// The central and ligand criteria become one-element OR lists, Fe and O, so each test only has to
// choose how atoms are connected.
RunSettings settings_for(const std::string& connectivity) {
    RunSettings settings;
    settings.connectivity = connectivity;
    settings.central_atom_criteria.or_criteria = std::vector<std::string>{"Fe"};
    settings.ligand_atom_criteria.or_criteria = std::vector<std::string>{"O"};
    return settings;
}

// Test files are named relative to this directory, and the trailing slash lets a relative name be
// appended directly.
const std::string DATA = std::string(MORPHALYST_TEST_DATA) + "/";

// The one file name serves as the structure's label and, after DATA, as the path the parser reads.
// The parser's symmetry matrices, cell parameters and atoms are handed to the Structure unchanged.
Structure from_file(const RunSettings& settings, const std::string& file) {
    const InputFileParser parser(file, DATA + file);
    return Structure(settings, file, parser.symmetry_matrices, parser.cell_parameters, parser.atom_data);
}

// Reuses the single-argument version for the connectivity and then overwrites both criteria lists,
// so the Fe and O defaults do not survive.
RunSettings settings_for(const std::string& connectivity, const std::vector<std::string>& central,
                         const std::vector<std::string>& ligands) {
    RunSettings settings = settings_for(connectivity);
    settings.central_atom_criteria.or_criteria = central;
    settings.ligand_atom_criteria.or_criteria = ligands;
    return settings;
}

// Every environment passed to the callback is moved into the vector in the order it arrives. The
// caller owns the tracing state, so it can reuse or inspect that state afterwards.
std::vector<RawCoordinationEnvironment> environments_of(Structure& structure, StructureTracingState& state) {
    std::vector<RawCoordinationEnvironment> environments;
    create_coordination_environments(structure, state,
                                     [&](RawCoordinationEnvironment raw) { environments.push_back(std::move(raw)); });
    return environments;
}

// Keeps the order of the input pointers, and every pointer must be non-null.
std::vector<std::string> names_of(const std::vector<const Atom*>& atoms) {
    std::vector<std::string> names;
    for (const Atom* atom : atoms) names.push_back(atom->name);
    return names;
}

// The ligand names of every set the generator yields for the first central atom.
std::vector<std::vector<std::string>> spheres_of(Structure& structure) {
    StructureTracingState state;
    std::vector<std::vector<std::string>> spheres;
    // at(0) throws if the structure kept no central atom. The callback records each set's names in
    // the order the generator yields the sets, and it returns true every time.
    get_coordination_sphere_generator(structure, state)(*structure.unique_central_atoms.at(0), [&](LigandSet set) {
        std::vector<std::string>& names = spheres.emplace_back();
        for (const Atom* atom : set.ligands) names.push_back(atom->name);
        return true;
    });
    return spheres;
}

// The distances from Fe are 2.0, 2.1, 2.2 and 3.0. The steps between the first three are about 5%,
// while the step from 2.2 to 3.0 is at least 26% however it is measured, so only that step exceeds
// a gap ratio of 0.2 and the shell ends after O3.
TEST(CoordinationEnvironments, GapSplitsDistanceShells) {
    const std::vector<RawAtomRecord> atoms{{"Fe1", "Fe", {0, 0, 0}},   {"O1", "O", {2.0, 0, 0}},
                                           {"O2", "O", {0, 2.1, 0}},   {"O3", "O", {0, 0, 2.2}},
                                           {"O4", "O", {-3.0, 0, 0}}};
    RunSettings settings = settings_for("gap");
    settings.gap_ratio = 0.2;
    Structure first_only(settings, "gap.xyz", {}, BASIC_CELL_PARAMETERS, atoms);
    EXPECT_EQ(spheres_of(first_only),
              (std::vector<std::vector<std::string>>{{"O1", "O2", "O3"}}));
    // Asking for spheres 1 and 2 yields the second shell as a separate set, {O4}, rather than a
    // set that adds O4 to the first shell.
    settings.coordination_spheres = {1, 2};
    Structure both(settings, "gap.xyz", {}, BASIC_CELL_PARAMETERS, atoms);
    EXPECT_EQ(spheres_of(both),
              (std::vector<std::vector<std::string>>{{"O1", "O2", "O3"}, {"O4"}}));
}

// The oxygens lie at x = 1.9, 2.0, up to 2.6. With d_min 2.0, O1 at 1.9 is skipped, and the six
// nearest of the rest, O2 to O7 (2.0 to 2.5), form the set.
TEST(CoordinationEnvironments, FixedNumberSkipsLigandsCloserThanTheMinimum) {
    std::vector<RawAtomRecord> atoms{{"Fe1", "Fe", {0, 0, 0}}};
    for (int i = 0; i < 8; ++i) atoms.push_back({"O" + std::to_string(i + 1), "O", {1.9 + 0.1 * i, 0.0, 0.0}});
    RunSettings settings = settings_for("fixed_number");
    settings.n_ligands = 6;
    settings.d_min = 2.0;
    Structure structure(settings, "fixed.xyz", {}, BASIC_CELL_PARAMETERS, atoms);
    EXPECT_EQ(spheres_of(structure),
              (std::vector<std::vector<std::string>>{{"O2", "O3", "O4", "O5", "O6", "O7"}}));
    // There are only eight oxygens in all, so nine ligands can never be found and the generator
    // yields nothing.
    settings.n_ligands = 9;
    Structure too_few(settings, "fixed.xyz", {}, BASIC_CELL_PARAMETERS, atoms);
    EXPECT_TRUE(spheres_of(too_few).empty());
}

// N1 at 1.5 lies within d_max but is no ligand, and O1 lies 3.0 from Fe. O1 is reached only
// through the N1–O1 bond of 1.5, so the shell holding only N1 is walked through to reach the O1
// shell.
TEST(CoordinationEnvironments, ShellWithoutLigandsIsPassedThrough) {
    const std::vector<RawAtomRecord> atoms{{"Fe1", "Fe", {0, 0, 0}}, {"N1", "N", {1.5, 0, 0}}, {"O1", "O", {3.0, 0, 0}}};
    RunSettings settings = settings_for("distance");
    settings.d_max = 1.6;
    Structure structure(settings, "shells.xyz", {}, BASIC_CELL_PARAMETERS, atoms);
    connect_atoms(structure);
    EXPECT_EQ(spheres_of(structure),
              (std::vector<std::vector<std::string>>{{"O1"}}));
}

// An empty condition holds. Adding a second entry, N, makes it fail, because no atom in the list
// is nitrogen.
TEST(CoordinationEnvironments, AndConditionIgnoresLetterCase) {
    Atom oxygen;
    oxygen.name = "O1";
    oxygen.element = "O";
    const std::vector<const Atom*> atoms{&oxygen};
    EXPECT_TRUE(check_and_condition(atoms, {{"o"}}));
    EXPECT_TRUE(check_and_condition(atoms, {}));
    EXPECT_FALSE(check_and_condition(atoms, {{"O"}, {"N"}}));
}


// An iron atom under a flat six-membered carbon ring with three oxygen atoms below: a
// half-sandwich ("piano stool") complex. Bonds by distance join the ring and the iron atom.
std::vector<RawAtomRecord> half_sandwich(bool with_oxygen) {
    // The ring has radius 1.4 at height 1.6. Each Fe–C distance is sqrt(1.96 + 2.56) ≈ 2.13, and
    // adjacent carbons are 1.4 apart, while carbons across the ring are 1.4·√3 ≈ 2.42 apart. The
    // oxygens at radius 1.732 and z = −1 lie about 2.0 from Fe, about 3.0 from each other, and
    // more than 2.6 from any carbon.
    std::vector<RawAtomRecord> atoms{{"Fe1", "Fe", {0, 0, 0}}};
    for (int k = 0; k < 6; ++k) {
        const double angle = k * std::numbers::pi / 3;
        atoms.push_back({"C" + std::to_string(k + 1), "C", {1.4 * std::cos(angle), 1.4 * std::sin(angle), 1.6}});
    }
    for (int k = 0; with_oxygen && k < 3; ++k) {
        const double angle = std::numbers::pi / 6 + k * 2 * std::numbers::pi / 3;
        atoms.push_back({"O" + std::to_string(k + 1), "O", {1.732 * std::cos(angle), 1.732 * std::sin(angle), -1.0}});
    }
    return atoms;
}

// A d_max of 2.3 takes in the Fe–C, Fe–O and adjacent C–C distances, but not the 2.42 across the
// ring or any O–C distance.
RunSettings half_sandwich_settings() {
    RunSettings settings = settings_for("distance");
    settings.ligand_atom_criteria.or_criteria = std::vector<std::string>{"C", "O"};
    settings.d_max = 2.3;
    return settings;
}

TEST(CoordinationEnvironments, ReducedLigandRingBecomesOneSubstituent) {
    RunSettings settings = half_sandwich_settings();
    Structure plain(settings, "stool.xyz", {}, BASIC_CELL_PARAMETERS, half_sandwich(true));
    StructureTracingState plain_state;
    const auto unreduced = environments_of(plain, plain_state);
    ASSERT_EQ(unreduced.size(), 1u);
    // The nine ligands are the six carbons and the three oxygens.
    EXPECT_EQ(unreduced[0].record.ligand_atoms.size(), 9u);

    // With the reduction, the six ring carbons are replaced by one ligand of element "Sub",
    // leaving four ligands.
    settings.dict_graph_tracing_keys.reduce = {"ring[6]"};
    Structure structure(settings, "stool.xyz", {}, BASIC_CELL_PARAMETERS, half_sandwich(true));
    StructureTracingState state;
    const auto environments = environments_of(structure, state);
    ASSERT_EQ(environments.size(), 1u);
    std::vector<std::string> names = names_of(environments[0].record.ligand_atoms);
    std::sort(names.begin(), names.end());
    // The names are sorted so that the check does not depend on the order of the ligands.
    EXPECT_EQ(names, (std::vector<std::string>{"O1", "O2", "O3", "Sub1_C6"}));
    for (const Atom* ligand : environments[0].record.ligand_atoms) {
        if (ligand->element != "Sub") continue;
        EXPECT_NEAR(get_distance(ligand->vec_cart, Vec3{0, 0, 1.6}), 0.0, 1e-9);  // the ring's centroid
    }
    // The structure's own atoms keep their bonds: the reduction worked on copies.
    EXPECT_EQ(structure.unique_central_atoms.at(0)->neighbors.size(), 9u);
}

TEST(CoordinationEnvironments, TracingInstructionsAcceptOrRejectLigandShells) {
    // Each case lists select and block instructions and the number of environments expected.
    // Without oxygen the ligand shell is exactly the six-membered ring.
    const struct {
        bool with_oxygen;
        std::vector<std::string> select, block;
        std::size_t n_environments;
    } cases[] = {
        {false, {"ring[6]"}, {}, 1},           // the shell is the ring
        {false, {}, {"ring[6]"}, 0},           // ... and is blocked
        {false, {"ring[6]"}, {"ring[6]"}, 0},  // blocking is tested first
        {true, {"ring[6]"}, {}, 0},            // nine atoms: no instruction of that size decides
        {true, {}, {"ring[6]"}, 1},
    };
    // Every case builds a fresh Structure and tracing state, so no case sees another's results.
    for (const auto& c : cases) {
        RunSettings settings = half_sandwich_settings();
        settings.dict_graph_tracing_keys.select = c.select;
        settings.dict_graph_tracing_keys.block = c.block;
        Structure structure(settings, "stool.xyz", {}, BASIC_CELL_PARAMETERS, half_sandwich(c.with_oxygen));
        StructureTracingState state;
        // The last two rows show the contrast. When select instructions are given, a nine-atom
        // shell that none of them matches is dropped. When only block instructions are given, the
        // same unmatched shell is kept.
        EXPECT_EQ(environments_of(structure, state).size(), c.n_environments)
            << c.with_oxygen << " " << c.select.size() << " " << c.block.size();
    }
}

TEST(CoordinationEnvironments, VoronoiFacesBondNeighboursFromTheSolidAngleOn) {
    const struct {
        const char* file;
        std::vector<std::string> central, ligands;
        double omega_min;
        std::size_t n_ligands;
    } cases[] = {
        {"Fe_bcc_alpha.cif", {"Fe"}, {"Fe"}, 0.0, 14},  // hexagons and squares of the truncated octahedron
        {"Fe_bcc_alpha.cif", {"Fe"}, {"Fe"}, 30.0, 8},  // the squares subtend about 22 of 720
        // Faces of no extent between the cospherical atoms of each small cube bond nothing.
        {"NaCl_rocksalt.cif", {"Na", "Cl"}, {"Na", "Cl"}, 0.0, 6},
        {"NaCl_rocksalt.cif", {"Na"}, {"Cl"}, 119.9, 6},  // each face is a sixth of the sphere: 120
        {"NaCl_rocksalt.cif", {"Na"}, {"Cl"}, 120.1, 0},
        {"CsCl_ideal_P1.cif", {"Cs"}, {"Cl"}, 0.0, 8},  // the six Cs beside carry the walk, they are no ligands
    };
    // On this scale the full sphere is 720, so a face covering a sixth of it measures 120. The
    // limits 119.9 and 120.1 therefore fall either side of the NaCl faces.
    for (const auto& c : cases) {
        RunSettings settings = settings_for("voronoi", c.central, c.ligands);
        settings.omega_min = c.omega_min;
        Structure structure = from_file(settings, c.file);
        StructureTracingState state;
        const auto environments = environments_of(structure, state);
        const std::string label = std::string(c.file) + " " + std::to_string(c.omega_min);
        // An expected count of zero means that no environment may be reported at all, rather than
        // environments with empty ligand sets.
        if (c.n_ligands == 0) {
            EXPECT_TRUE(environments.empty()) << label;
            continue;
        }
        ASSERT_FALSE(environments.empty()) << label;
        for (const auto& environment : environments) {
            const auto& ligands = environment.record.ligand_atoms;
            EXPECT_EQ(ligands.size(), c.n_ligands) << label;
            const Atom* centre = environment.record.central_atoms.at(0);
            for (const Atom* ligand : ligands) {
                // Bonds are recorded on both sides.
                const auto& back = structure.atoms;
                // The ligand is matched back to the structure's atom by index, and that atom's
                // neighbours must then contain the centre pointer itself.
                const auto original = std::find_if(back.begin(), back.end(), [&](const Atom* a) { return a->index == ligand->index; });
                ASSERT_NE(original, back.end());
                EXPECT_NE(std::find((*original)->neighbors.begin(), (*original)->neighbors.end(), centre),
                          (*original)->neighbors.end())
                    << label;
            }
        }
    }
}

TEST(CoordinationEnvironments, VoronoiThresholdIncludesItsOwnValue) {
    // 20 × 4π / 720 ≈ 0.349 steradians, which matches the 720 scale used for omega_min above.
    EXPECT_NEAR(get_voronoi_bond_threshold(20.0), 0.349, 1e-3);
    VoronoiFace face;
    face.solid_angle = get_voronoi_bond_threshold(20.0);
    // A face exactly at the threshold counts as a bond, but the same face falls short of the
    // threshold for 20.0001.
    EXPECT_TRUE(is_voronoi_bond(face, get_voronoi_bond_threshold(20.0)));
    EXPECT_FALSE(is_voronoi_bond(face, get_voronoi_bond_threshold(20.0001)));
    face.solid_angle = 0.0;
    // Even with a threshold of 0, a face of zero solid angle, a NaN solid angle or
    // ZERO_VORONOI_FACE never bonds.
    EXPECT_FALSE(is_voronoi_bond(face, 0.0));
    face.solid_angle = std::nan("");
    EXPECT_FALSE(is_voronoi_bond(face, 0.0));
    EXPECT_FALSE(is_voronoi_bond(ZERO_VORONOI_FACE, 0.0));
}

TEST(CoordinationEnvironments, VoronoiPolyhedronVerticesBecomeVorAtoms) {
    // The radii connectivity is used with only the Voronoi fit enabled, so the record carries
    // Voronoi data and no ligands.
    RunSettings settings = settings_for("radii", {"Na"}, {"Cl"});
    settings.fit_voronoi = true;
    settings.fit_ligands = false;
    Structure structure = from_file(settings, "NaCl_rocksalt.cif");
    const double a = structure.cell_parameters[0];
    StructureTracingState state;
    const auto environments = environments_of(structure, state);
    ASSERT_EQ(environments.size(), 1u);  // without fitted ligands, one per central atom
    const ArrangementRecord& record = environments[0].record;
    EXPECT_TRUE(record.ligand_atoms.empty());
    // A Na cell is a cube of edge a/2. Its vertices lie half a space diagonal away, (a/2)·√3/2 =
    // a·√3/4, with 12 edges, volume (a/2)³ = a³/8 and surface area 6·(a/2)².
    ASSERT_EQ(record.voronoi_atoms.size(), 8u);  // the cell of a rock salt atom is a cube
    for (std::size_t c = 0; c < record.voronoi_atoms.size(); ++c) {
        const Atom& vertex = *record.voronoi_atoms[c];
        // Names count from 1 while indices count from 0, so Vor1 has index 0.
        EXPECT_EQ(vertex.name, "Vor" + std::to_string(c + 1));
        EXPECT_EQ(vertex.element, "Vor");
        EXPECT_EQ(vertex.index, static_cast<int>(c));
        EXPECT_EQ(vertex.radius, 0.0);
        EXPECT_NEAR(get_distance(vertex.vec_cart, record.central_atoms[0]->vec_cart), a * std::sqrt(3.0) / 4, 1e-9);
        // Fractional times a equals Cartesian on every axis, which holds only because the rock
        // salt cell is cubic.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(vertex.vec_fract[k] * a, vertex.vec_cart[k], 1e-9);
    }
    EXPECT_EQ(record.voronoi_edges.size(), 12u);
    EXPECT_NEAR(record.voronoi_volume, a * a * a / 8, 1e-9);
    EXPECT_NEAR(record.voronoi_surface_area, 6 * (a / 2) * (a / 2), 1e-9);

    // Without Voronoi data the keys keep their empty defaults.
    settings.fit_voronoi = false;
    Structure plain = from_file(settings, "NaCl_rocksalt.cif");
    // The tracing state from the first run is reused here for a new structure.
    const auto without = environments_of(plain, state);
    ASSERT_EQ(without.size(), 1u);
    EXPECT_TRUE(without[0].record.voronoi_atoms.empty());
    EXPECT_EQ(without[0].record.voronoi_volume, 0.0);
}


// Only the spread of the atoms limits the diagram, not their distance from the origin.
TEST(CoordinationEnvironments, VoronoiDiagramOfAtomsSpreadTooFarIsAMessageForTheFile) {
    RunSettings settings = settings_for("voronoi");
    settings.central_atom_criteria.or_criteria = std::vector<std::string>{"Fe", "O"};  // both are kept
    const std::vector<RawAtomRecord> atoms{{"Fe1", "Fe", {-1500, 0, 0}}, {"O1", "O", {1500, 0, 0}}};
    // The error is expected while the Structure is being constructed, before any environment is
    // requested. The atoms are 3000 apart but centred on the origin.
    try {
        Structure structure(settings, "far.xyz", {}, BASIC_CELL_PARAMETERS, atoms);
        FAIL() << "no error";
    } catch (const StructureError& error) {
        EXPECT_NE(std::string(error.what()).find("Voronoi diagram of far.xyz"), std::string::npos) << error.what();
    }
}


// The radii sum to 1.25 + 0.75 = 2.0. O1 at exactly 2.0 bonds, O2 at 2.0000001 does not, and O3 at
// 1.5 does.
TEST(CoordinationEnvironments, RadiiBondIncludesTheSumOfTheRadii) {
    RunSettings settings = settings_for("radii");
    settings.dict_atomic_radii = {{"Fe", 1.25}, {"O", 0.75}};
    const std::vector<RawAtomRecord> atoms{{"Fe1", "Fe", {0, 0, 0}}, {"O1", "O", {2.0, 0, 0}},
                                           {"O2", "O", {0, -2.0000001, 0}}, {"O3", "O", {0, 0, 1.5}}};
    Structure structure(settings, "radii.xyz", {}, BASIC_CELL_PARAMETERS, atoms);
    connect_atoms(structure);
    // The neighbours are copied into a vector of pointers for names_of and then sorted, so that
    // their order does not matter.
    std::vector<std::string> bonded = names_of({structure.unique_central_atoms.at(0)->neighbors.begin(),
                                               structure.unique_central_atoms.at(0)->neighbors.end()});
    std::sort(bonded.begin(), bonded.end());
    EXPECT_EQ(bonded, (std::vector<std::string>{"O1", "O3"}));
}

}  // namespace
}  // namespace morphalyst
