// Careless and hostile structures: refused with a message before the work, or read with a
// warning, never a run that eats memory.

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "core/run/library_run_objects.hpp"
#include "core/structures/structure.hpp"

using namespace morphalyst;

namespace {

constexpr double RIGHT = std::numbers::pi / 2;

const std::vector<SymmetryMatrix> IDENTITY_ONLY{IDENTITY_SYMMETRY_MATRIX};

CellParameters cubic_cell(double a) { return {a, a, a, RIGHT, RIGHT, RIGHT}; }

std::string structure_error(const RunSettings& settings, const CellParameters& cell,
                            const std::vector<RawAtomRecord>& atoms, const std::vector<SymmetryMatrix>& operators) {
    try {
        RunStructure structure(settings, "hostile.cif", {operators, cell, atoms});
        structure.create_coordination_environments();
    } catch (const StructureError& error) {
        return error.what();
    }
    return "";
}

std::vector<std::string> warning_details(const std::vector<Warning>& warnings, WarningKey key) {
    std::vector<std::string> details;
    for (const Warning& warning : warnings) {
        if (warning.key == key) details.push_back(warning.detail);
    }
    return details;
}

}  // namespace

// A cell far too small, too large or flat is refused with a message that says so and what
// controls the limit, before a single atom is made.
TEST(StructureBounds, AbsurdCellsAreRefusedWithTheirReason) {
    const RunSettings settings = DICT_INPUT_DEFAULT();
    const std::vector<RawAtomRecord> one_atom{{"Na1", "Na", {0, 0, 0}}};
    const struct {
        CellParameters cell;
        std::vector<std::string> phrases;
    } cases[] = {
        {cubic_cell(0.1), {"too small for the generation radius", "about 2352637 atoms", "n_generated_atoms_max (2000000"}},
        // Dense enough for a few atoms but each within bonding distance of thousands.
        {cubic_cell(0.3), {"Cannot connect the atoms of hostile.cif", "about 2430", "bonds", "far too large"}},
        {{1e308, 3, 3, RIGHT, RIGHT, RIGHT}, {"the cell is huge"}},
        {{3, 3, 3, 2 * std::numbers::pi / 3, 2 * std::numbers::pi / 3, 2 * std::numbers::pi / 3},
         {"the three cell angles make the cell flat"}},
    };
    for (const auto& c : cases) {
        const std::string message = structure_error(settings, c.cell, one_atom, IDENTITY_ONLY);
        for (const std::string& phrase : c.phrases) EXPECT_NE(message.find(phrase), std::string::npos) << message;
    }
    // The limit is a setting: a lower one refuses an ordinary structure, with its counts.
    RunSettings low = settings;
    low.n_generated_atoms_max = 20;
    const std::string message = structure_error(low, cubic_cell(7.0), one_atom, IDENTITY_ONLY);
    EXPECT_NE(message.find("about 27 atoms would be generated (1 site in the unit cell x 27 cells)"), std::string::npos)
        << message;
    // A molecule file counts its atoms.
    const std::vector<RawAtomRecord> many(30, {"C1", "C", {0, 0, 0}});
    std::vector<RawAtomRecord> distinct;
    for (int i = 0; i < 30; ++i) distinct.push_back({"C" + std::to_string(i), "C", {2.0 * i, 0, 0}});
    EXPECT_NE(structure_error(low, BASIC_CELL_PARAMETERS, distinct, {}).find("it has 30 atoms at distinct positions"),
              std::string::npos);
    EXPECT_EQ(structure_error(low, BASIC_CELL_PARAMETERS, many, {}), "");  // one atom written 30 times
}

// Many species on one site give a label of bounded length that still counts them.
TEST(StructureBounds, CrowdedSitesAreSummarised) {
    std::vector<RawAtomRecord> crowded;
    for (int i = 1; i <= 6; ++i) crowded.push_back({"Na" + std::to_string(i), "Na", {0, 0, 0}});
    const Structure site(DICT_INPUT_DEFAULT(), "crowded.cif", IDENTITY_ONLY, cubic_cell(5.0), crowded);
    EXPECT_EQ(site.unique_atoms.front()->name, "(Na1,Na2,\u2026,6_sites)");
    EXPECT_EQ(site.unique_atoms.front()->element, "(Na,Na,\u2026,6_sites)");
    crowded.resize(4);  // a few parts are listed in full
    const Structure few(DICT_INPUT_DEFAULT(), "few.cif", IDENTITY_ONLY, cubic_cell(5.0), crowded);
    EXPECT_EQ(few.unique_atoms.front()->name, "(Na1,Na2,Na3,Na4)");
}

// Atoms closer than 0.5 Å that do not share a site (farther apart than the merge distance)
// are named in a warning, both of them.
TEST(StructureBounds, NearlyCoincidingAtomsAreWarnedAbout) {
    const double a = 5.0;
    const std::vector<RawAtomRecord> rows{{"Na1", "Na", {0, 0, 0}},
                                          {"Cl1", "Cl", {0.2 / a, 0, 0}},
                                          {"Cl2", "Cl", {0.5, 0.5, 0.5}}};
    const Structure close(DICT_INPUT_DEFAULT(), "close.cif", IDENTITY_ONLY, cubic_cell(a), rows);
    EXPECT_EQ(warning_details(close.warnings, WarningKey::coinciding_atoms),
              std::vector<std::string>{"    filename: close.cif | atoms: Na1, Cl1 | distance: 0.2000 Å"});
    // An atom off a mirror plane by more than the merge distance lies next to its own image.
    const SymmetryMatrix mirror{{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    const Structure off_mirror(DICT_INPUT_DEFAULT(), "mirror.cif", {IDENTITY_SYMMETRY_MATRIX, mirror}, cubic_cell(a),
                               {{"O1", "O", {0.02, 0.3, 0.3}}});
    EXPECT_EQ(warning_details(off_mirror.warnings, WarningKey::coinciding_atoms),
              std::vector<std::string>{"    filename: mirror.cif | atoms: O1, O1 | distance: 0.2000 Å"});
    const Structure apart(DICT_INPUT_DEFAULT(), "apart.cif", IDENTITY_ONLY, cubic_cell(a), {rows[0], rows[2]});
    EXPECT_TRUE(apart.warnings.empty());
}

// A coordination environment larger than any model is skipped with a warning instead of
// being built and measured.
TEST(StructureBounds, ArrangementsLargerThanAnyModelAreSkipped) {
    RunSettings settings = DICT_INPUT_DEFAULT();
    RunStructure structure(settings, "dense.cif", {IDENTITY_ONLY, cubic_cell(1.0), {{"Na1", "Na", {0, 0, 0}}}});
    structure.create_coordination_environments();
    EXPECT_TRUE(structure.arrangements.empty());
    const auto details = warning_details(structure.structure.warnings, WarningKey::oversized_arrangement);
    ASSERT_EQ(details.size(), 1u);
    EXPECT_NE(details[0].find("filename: dense.cif | central atoms: Na1 | number of atoms: "), std::string::npos);
    EXPECT_NE(details[0].find(" | largest model: 60 vertices"), std::string::npos) << details[0];
}
