// Atoms merged as crystallographers mean them (symmetry images within the merge distance),
// operator lists completed to their group, and the automatic connectivity on real files:
// the coordination numbers a crystallographer expects, without options.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "core/settings/settings_validation.hpp"
#include "core/structures/automatic_bonding.hpp"
#include "core/structures/coordination_environments.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/symmetry_group_completion.hpp"

namespace morphalyst {
namespace {

// The trailing slash lets a relative path, including a subdirectory, be appended directly.
const std::string DATA = std::string(MORPHALYST_TEST_DATA) + "/";
constexpr double RIGHT = std::numbers::pi / 2;

// A structure reads its settings for as long as it lives: they must outlive it.
const RunSettings& automatic_settings() {
    // These settings are the automatic-bonding configuration that the connectivity tests compare
    // against DICT_INPUT_DEFAULT, the bonding by radii.
    static const RunSettings settings = user_settings_default();
    return settings;
}

Structure from_file(const RunSettings& settings, const std::string& file) {
    const InputFileParser parser(file, DATA + file);
    // The Structure keeps a reference to settings, which the caller must keep alive.
    return Structure(settings, file, parser.symmetry_matrices, parser.cell_parameters, parser.atom_data);
}

std::size_t count_in_unit_cell(const Structure& structure, const std::string& element) {
    // atoms_in_unit_cell holds pointers, and this counts those with the given element string.
    return static_cast<std::size_t>(std::count_if(structure.atoms_in_unit_cell.begin(), structure.atoms_in_unit_cell.end(),
                                                  [&](const Atom* atom) { return atom->element == element; }));
}

// The ligand counts of the environments of every central atom of an element, as
// "count x element list" keyed by the central atom's label.
std::map<std::string, std::vector<std::string>> ligands_by_centre(Structure& structure, const std::string& element) {
    // A fresh tracing state is used per call. The callback skips environments whose first central
    // atom is of another element and appends each ligand's element in the order listed.
    StructureTracingState state;
    std::map<std::string, std::vector<std::string>> result;
    create_coordination_environments(structure, state, [&](RawCoordinationEnvironment raw) {
        const Atom* centre = raw.record.central_atoms.front();
        if (centre->element != element) return;
        std::vector<std::string>& ligands = result[centre->name];
        for (const Atom* ligand : raw.record.ligand_atoms) ligands.push_back(ligand->element);
    });
    return result;
}

TEST(SiteMerging, ImagesOfRoundedSpecialPositionsAreOneAtom) {
    struct Case {
        std::string file;
        std::string element;
        std::size_t n_in_cell;
    };
    // Spinel O written 0.26376, 0.26376, 0.26377 (32e); HKUST-1 Cu 1e-5 off its mirrors.
    const std::vector<Case> cases{{"environments/spinel_mixed_sites.cif", "O", 32},
                                  {"environments/HKUST1_Cu_paddlewheel.cif", "Cu", 48},
                                  {"environments/Cu_fcc_minimal.cif", "Cu", 4}};
    // The expected counts are 32 O in spinel, 48 Cu in HKUST-1 and 4 Cu in fcc copper. Each needs
    // the rounded images of a special position to collapse into one atom.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Structure structure = from_file(DICT_INPUT_DEFAULT(), c.file);
        EXPECT_EQ(count_in_unit_cell(structure, c.element), c.n_in_cell);
        // Merged images are no "coinciding atoms".
        EXPECT_TRUE(std::none_of(structure.warnings.begin(), structure.warnings.end(),
                                 [](const Warning& w) { return w.key == WarningKey::coinciding_atoms; }));
    }
}

// Images closer than the merge distance merge; farther ones stay and are warned about
// up to 0.5 Å.
TEST(SiteMerging, TheMergeDistanceDecides) {
    const double a = 5.0;
    // This mirror maps x to -x, with no translation.
    const SymmetryMatrix mirror{{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    const auto build = [&](double merge_distance, double offset) {
        RunSettings settings = DICT_INPUT_DEFAULT();
        settings.merge_distance = merge_distance;
        // The atom sits at x = offset/(2a), and its mirror image at -offset/(2a). They are
        // therefore offset Å apart in Cartesian space: 0.05 Å for the first case.
        return Structure(settings, "mirror.cif", {IDENTITY_SYMMETRY_MATRIX, mirror}, {a, a, a, RIGHT, RIGHT, RIGHT},
                         {{"O1", "O", {offset / (2 * a), 0.3, 0.3}}});
    };
    struct Case {
        double merge_distance, offset;
        std::size_t n_atoms;
        bool is_warned;
    };
    // Each case reads as merge distance, separation, atoms, warning. 0.05 < 0.1 merges into one
    // atom. 0.2 > 0.1 leaves two and warns. 0.05 > 0.01 leaves two and warns. 0.6 is beyond 0.5 Å,
    // so two stay with no warning.
    for (const Case& c : {Case{0.1, 0.05, 1, false}, Case{0.1, 0.2, 2, true}, Case{0.01, 0.05, 2, true},
                          Case{0.1, 0.6, 2, false}}) {
        SCOPED_TRACE(std::to_string(c.merge_distance) + " " + std::to_string(c.offset));
        const Structure structure = build(c.merge_distance, c.offset);
        EXPECT_EQ(structure.atoms_in_unit_cell.size(), c.n_atoms);
        const bool is_warned = std::any_of(structure.warnings.begin(), structure.warnings.end(),
                                           [](const Warning& w) { return w.key == WarningKey::coinciding_atoms; });
        EXPECT_EQ(is_warned, c.is_warned);
    }
    // Records of different labels closer than the merge distance share one site.
    const Structure shared(DICT_INPUT_DEFAULT(), "shared.cif", {IDENTITY_SYMMETRY_MATRIX},
                           {a, a, a, RIGHT, RIGHT, RIGHT},
                           {{"Fe1", "Fe", {0.5, 0.5, 0.5}}, {"Ni1", "Ni", {0.5 + 0.03 / a, 0.5, 0.99999 + 0.5}}});
    ASSERT_EQ(shared.atoms_in_unit_cell.size(), 1u);
    // A shared site lists its labels in parentheses. The spinel connectivity case below selects by
    // the element string "(Mg,Al)", so the element is combined the same way.
    EXPECT_EQ(shared.atoms_in_unit_cell.front()->name, "(Fe1,Ni1)");
}

TEST(SiteMerging, TheMergeDistanceMustBeAPhysicalTolerance) {
    // Zero, negative, 0.5 and 2.0 are all refused, while 0.05 is accepted.
    for (const double bad : {0.0, -0.1, 0.5, 2.0}) {
        EXPECT_TRUE(find_setting_value_fault("merge_distance", Value(bad)).has_value()) << bad;
    }
    EXPECT_FALSE(find_setting_value_fault("merge_distance", Value(0.05)).has_value());
    // The fault text for 0 states the lower bound.
    EXPECT_NE(find_setting_value_fault("merge_distance", Value(0.0))->find("above 0"), std::string::npos);
}

TEST(OperatorCompletion, PartialListsAreCompletedAndCheckedAgainstTheName) {
    const InputFileParser fcc("Cu_fcc_minimal.cif", DATA + "environments/Cu_fcc_minimal.cif");
    const InputFileData data = fcc.get_file_data();
    // "loop" means the operators came from the file's operator list and not from the space-group
    // name.
    EXPECT_EQ(data.operator_source, "loop");
    EXPECT_EQ(data.symmetry_matrices.size(), 192u);  // the whole of Fm-3m, the listed 4 being part of it
    ASSERT_EQ(data.warnings.size(), 1u);
    // The warning names the fact that the listed operators are not a group, the space-group name,
    // and the line where the loop starts.
    EXPECT_NE(data.warnings[0].find("are not a group"), std::string::npos) << data.warnings[0];
    EXPECT_NE(data.warnings[0].find("F m -3 m"), std::string::npos) << data.warnings[0];
    EXPECT_NE(data.warnings[0].find("loop at line 32"), std::string::npos) << data.warnings[0];

    // Without a name, the generated group itself: a mirror and a 2-fold axis give 4 operators.
    const SymmetryMatrix mirror{{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    // This is a 2-fold axis along x combined with a half translation along z.
    const SymmetryMatrix axis{{{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0.5}}};
    const auto group = complete_symmetry_group({IDENTITY_SYMMETRY_MATRIX, mirror, axis});
    ASSERT_TRUE(group.has_value());
    // Identity, mirror, axis and their product make the 4 operators of the closed group.
    EXPECT_EQ(group->size(), 4u);
    // A translation no lattice centring has, or more operators than any space group has.
    const SymmetryMatrix quarter{{{1, 0, 0, 0.25}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    // Repeating the quarter translation gives translations of 1/4, 1/2 and 3/4 along a, so no
    // group is returned.
    EXPECT_FALSE(complete_symmetry_group({IDENTITY_SYMMETRY_MATRIX, quarter}).has_value());
    const SymmetryMatrix half{{{1, 0, 0, 0.5}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    const SymmetryMatrix three_fold{{{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}};
    const SymmetryMatrix four_fold{{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}}};
    const SymmetryMatrix inversion{{{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}}};
    // m-3m with the half translations along the three axes: 48 x 8 = 384 operators.
    EXPECT_FALSE(complete_symmetry_group({IDENTITY_SYMMETRY_MATRIX, three_fold, four_fold, inversion, half}).has_value());
    // Without the half translation, the same generators close to the 48 operators of m-3m.
    EXPECT_EQ(complete_symmetry_group({IDENTITY_SYMMETRY_MATRIX, three_fold, four_fold, inversion})->size(), 48u);
}

TEST(OperatorCompletion, InconsistentOperatorsAreRefusedNamingFileAndLine) {
    try {
        // Constructing the parser alone must throw. The message must give the file with its loop
        // line and the offending operator line.
        InputFileParser("inconsistent_operators.cif", DATA + "reader/inconsistent_operators.cif");
        FAIL() << "read";
    } catch (const InputFileError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("inconsistent_operators.cif (loop at line 10)"), std::string::npos) << message;
        EXPECT_NE(message.find("(line 13)"), std::string::npos) << message;
        EXPECT_NE(message.find("do not generate a space group of at most 192 operators"), std::string::npos) << message;
    }
}

TEST(OperatorCompletion, SubscriptSpellingsOfNamesAreRead) {
    const InputFileParser parser("AlPO4-15.cif", DATA + "environments/sg_with_underscore_AlPO4-15.cif");
    // "hm" means the 4 operators were generated from the space-group name, here written with an
    // underscore for a subscript.
    EXPECT_EQ(parser.get_file_data().operator_source, "hm");
    EXPECT_EQ(parser.symmetry_matrices.size(), 4u);
}

TEST(AutomaticBondingChoice, KindsCentresAndLigands) {
    struct Case {
        std::vector<std::string> elements;
        bool has_cell;
        BondingKind kind;
        std::vector<std::string> centres, ligands;
    };
    // Without a cell, even Na and Cl give molecular bonding. In the ionic cases, H is neither a
    // centre nor a ligand.
    const std::vector<Case> cases{
        {{"Cu"}, true, BondingKind::metallic, {}, {}},            // one element, no anion-former
        {{"Mg", "B"}, true, BondingKind::metallic, {}, {}},       // intermetallic boride
        {{"Na", "Cl"}, true, BondingKind::ionic, {"Na"}, {"Cl"}},
        {{"K", "S", "O"}, true, BondingKind::ionic, {"K", "S"}, {"O"}},  // sulfate: S a centre beside O
        {{"Ca", "O", "H"}, true, BondingKind::ionic, {"Ca"}, {"O"}},     // hydroxide: H neither
        {{"C", "H", "O", "Cu"}, true, BondingKind::molecular, {}, {}},   // metal-organic
        {{"C"}, true, BondingKind::molecular, {}, {}},                   // diamond, fullerite
        {{"S"}, true, BondingKind::molecular, {}, {}},                   // sulfur rings
        {{"Na", "Cl"}, false, BondingKind::molecular, {}, {}},           // an .xyz molecule
    };
    for (const Case& c : cases) {
        std::vector<RawAtomRecord> atoms;
        // All atoms sit at the origin, so these cases exercise the choice by element set and cell
        // presence.
        for (const std::string& element : c.elements) atoms.push_back({element + "1", element, {0, 0, 0}});
        const AutomaticBonding choice = choose_automatic_bonding(atoms, c.has_cell);
        SCOPED_TRACE(choice.summary());
        EXPECT_EQ(choice.kind, c.kind);
        std::vector<std::string> centres = c.centres, ligands = c.ligands;
        // The choice's lists are compared without sorting, so they must already come back sorted.
        std::sort(centres.begin(), centres.end());
        std::sort(ligands.begin(), ligands.end());
        EXPECT_EQ(choice.centre_elements, centres);
        EXPECT_EQ(choice.ligand_elements, ligands);
    }
}

// Without options: the coordination numbers of the common structure types.
TEST(AutomaticConnectivity, CoordinationNumbersOfRealStructures) {
    struct Case {
        std::string file;
        std::string centre;
        std::string ligand;  // "" for any element
        std::size_t n_ligands;
    };
    // Fe_bcc expects 14, the 8 nearest and 6 next-nearest neighbours of body-centred iron.
    const std::vector<Case> cases{
        {"environments/YTiO3_Pnma.cif", "Ti", "O", 6},
        {"environments/YTiO3_Pnma.cif", "Y", "O", 8},
        {"NaCl_rocksalt.cif", "Na", "Cl", 6},
        {"environments/MnTe_wurtzite_P63mc.cif", "Mn", "Te", 4},
        {"Al2O3_corundum.cif", "Al", "O", 6},
        {"environments/pyrope_garnet.cif", "Mg", "O", 8},
        {"environments/pyrope_garnet.cif", "Al", "O", 6},
        {"environments/pyrope_garnet.cif", "Si", "O", 4},
        {"CaTiO3_cubic_perovskite.cif", "Ti", "O", 6},
        {"CaTiO3_cubic_perovskite.cif", "Ca", "O", 12},
        {"MgAl2O4_spinel.cif", "(Mg,Al)", "", 4},
        {"Ti_hcp.cif", "Ti", "Ti", 12},
        {"Fe_bcc_alpha.cif", "Fe", "Fe", 14},
        {"environments/Cu_fcc_minimal.cif", "Cu", "Cu", 12},
        {"C_diamond_origin1.cif", "C", "C", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.centre);
        Structure structure = from_file(automatic_settings(), c.file);
        const auto environments = ligands_by_centre(structure, c.centre);
        ASSERT_FALSE(environments.empty());
        for (const auto& [label, ligands] : environments) {
            SCOPED_TRACE(label);
            EXPECT_EQ(ligands.size(), c.n_ligands);
            // An empty ligand, as in the spinel mixed site, checks only the count.
            if (!c.ligand.empty()) {
                // All ligands must be of the given element.
                EXPECT_EQ(std::count(ligands.begin(), ligands.end(), c.ligand), static_cast<long>(ligands.size()));
            }
        }
    }
}

// Molecules keep the covalent bonds of the atomic radii: the same environments as "radii".
TEST(AutomaticConnectivity, MoleculesAreBondedByRadiiAsBefore) {
    // DICT_INPUT_DEFAULT is the bonding by radii. The automatic choice must be molecular for all
    // three files, including the HKUST-1 cif, which has a cell.
    for (const std::string file : {"methane.xyz", "C60_buckminsterfullerene.xyz", "environments/HKUST1_Cu_paddlewheel.cif"}) {
        SCOPED_TRACE(file);
        RunSettings radii = DICT_INPUT_DEFAULT();
        Structure by_radii = from_file(radii, file);
        Structure automatic = from_file(automatic_settings(), file);
        EXPECT_EQ(automatic.automatic_bonding.kind, BondingKind::molecular);
        std::vector<std::string> elements;
        // Every distinct element among the radii structure's unique atoms is used in turn as the
        // centre for comparison.
        for (const Atom* atom : by_radii.unique_atoms) elements.push_back(atom->element);
        std::sort(elements.begin(), elements.end());
        elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
        for (const std::string& element : elements) {
            EXPECT_EQ(ligands_by_centre(automatic, element), ligands_by_centre(by_radii, element)) << element;
        }
    }
    // The paddlewheel: Cu bonded to four O and the other Cu.
    Structure hkust = from_file(automatic_settings(), "environments/HKUST1_Cu_paddlewheel.cif");
    for (auto [label, ligands] : ligands_by_centre(hkust, "Cu")) {
        // Ligands are sorted because the comparison ignores order. Four O plus the neighbouring Cu
        // make 5.
        std::sort(ligands.begin(), ligands.end());
        EXPECT_EQ(ligands, (std::vector<std::string>{"Cu", "O", "O", "O", "O"})) << label;
    }
}

}  // namespace
}  // namespace morphalyst
