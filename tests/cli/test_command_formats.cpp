/*
 * Tests that analyse reads POSCAR, SHELX, extended XYZ and PDB files and gives the same sites and
 * fits as for a CIF, and that bad files and a periodic XYZ given to shape are refused with clear
 * messages. Each test runs run_cli in this process, captures its status and both streams, and
 * reads the printed table. Headings start with two spaces and the arrangement identifier. Model
 * lines start with six spaces and hold the model name, a label and the delta. The helpers below
 * pick blocks, deltas and best models out of that layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "cli/cli_app.hpp"

namespace {

using morphalyst::cli::run_cli;

// Ends with a slash, so file names are appended directly.
const std::string DATA = std::string(MORPHALYST_TEST_DATA) + "/";
const std::string FORMATS = DATA + "formats/";

struct CliRun {
    int status;
    std::string out, err;
};

CliRun cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = run_cli(args, out, err);
    return {status, out.str(), err.str()};
}

// The table block of one arrangement: its heading and its model lines, as printed.
std::string arrangement_block(const std::string& table, const std::string& identifier) {
    std::istringstream lines(table);
    std::string line, block;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (!line.starts_with("      ")) inside = line.starts_with("  " + identifier + "  ");
        if (inside) block += line + "\n";
    }
    return block;
}

// The delta printed for a model under an arrangement, or -1 when it is not listed.
double listed_delta(const std::string& table, const std::string& identifier, const std::string& model) {
    std::istringstream lines(arrangement_block(table, identifier));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, label;
        double value = 0.0;
        if (words >> name >> label >> value && name == model) return value;
    }
    return -1.0;
}

// The first model listed under an arrangement: the best fit.
std::string best_model(const std::string& table, const std::string& identifier) {
    std::istringstream lines(arrangement_block(table, identifier));
    std::string heading, line, name;
    std::getline(lines, heading);
    std::getline(lines, line);
    std::istringstream(line) >> name;
    return name;
}

// Counts headings that begin with two spaces and the prefix. Model lines have six spaces and never
// match a prefix that starts with a letter.
std::size_t count_arrangements(const std::string& table, const std::string& prefix) {
    std::istringstream lines(table);
    std::string line;
    std::size_t n = 0;
    while (std::getline(lines, line)) n += line.starts_with("  " + prefix) ? 1 : 0;
    return n;
}

std::vector<std::string> sorted_lines(const std::string& text) {
    std::istringstream lines(text);
    std::vector<std::string> sorted;
    for (std::string line; std::getline(lines, line);) sorted.push_back(line);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Explicit criteria keep these checks independent of the default connectivity.
const std::vector<std::string> TI_O = {"--central", "Ti", "--ligands", "O", "--connectivity", "distance", "--d-max", "2.2"};

// Puts analyse and --no-output before the options and the files after them.
std::vector<std::string> analyse(std::vector<std::string> options, const std::vector<std::string>& files) {
    options.insert(options.begin(), {"analyse", "--no-output"});
    options.insert(options.end(), files.begin(), files.end());
    return options;
}

}  // namespace

TEST(CommandAnalyseFormats, RutileFromPoscarEqualsRutileFromCif) {
    const CliRun poscar = cli(analyse(TI_O, {FORMATS + "rutile.POSCAR"}));
    const CliRun cif = cli(analyse(TI_O, {FORMATS + "rutile_P42mnm.cif"}));
    ASSERT_EQ(poscar.status, 0) << poscar.err;
    ASSERT_EQ(cif.status, 0) << cif.err;
    const std::string block = arrangement_block(poscar.out, "Ti1_O6Ti");
    EXPECT_TRUE(contains(block, "(7 atoms to fit)")) << poscar.out;
    EXPECT_TRUE(contains(block, "octahedron[platonic]")) << block;
    // The same lines; siblings of one δ to the printed digits may come in either order.
    EXPECT_EQ(sorted_lines(block), sorted_lines(arrangement_block(cif.out, "Ti1_O6Ti"))) << block;
    // One Ti site of the two in the cell.
    EXPECT_EQ(count_arrangements(poscar.out, "Ti"), 1u) << poscar.out;
    // The message reports the space group found and how many atoms each kept site stands for.
    EXPECT_TRUE(contains(poscar.err, "space group P4_2/mnm (136) found; one site per orbit: O1 x4, Ti1 x2")) << poscar.err;
}

TEST(CommandAnalyseFormats, CorundumPoscarGivesOneEnvironmentPerOrbit) {
    const CliRun run = cli(analyse({"--central", "Al", "--ligands", "O", "--connectivity", "distance", "--d-max", "2.1"},
                                   {FORMATS + "corundum-conventional.POSCAR"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count_arrangements(run.out, "Al"), 1u) << run.out;
    EXPECT_TRUE(contains(run.out, "  Al1_AlO6  (7 atoms to fit)")) << run.out;
    EXPECT_TRUE(contains(run.err, "one site per orbit: O1 x18, Al1 x12")) << run.err;

    const CliRun every_atom =
        cli(analyse({"--central", "Al", "--ligands", "O", "--connectivity", "distance", "--d-max", "2.1",
                     "--no-symmetry-orbits"},
                    {FORMATS + "corundum-conventional.POSCAR"}));
    // With orbits off, each of the 12 Al atoms in the conventional cell gets its own arrangement.
    EXPECT_EQ(count_arrangements(every_atom.out, "Al"), 12u) << every_atom.out;

    const CliRun inspect = cli({"inspect", "--json", FORMATS + "corundum-conventional.POSCAR"});
    ASSERT_EQ(inspect.status, 0) << inspect.err;
    EXPECT_TRUE(contains(inspect.out, "\"reader\": \"poscar\"")) << inspect.out;
    EXPECT_TRUE(contains(inspect.out, "\"space_group_found\": \"R-3c (167)\"")) << inspect.out;
    EXPECT_TRUE(contains(inspect.out, "\"multiplicity\": 12")) << inspect.out;
    // The grouped sites build the whole cell again.
    EXPECT_TRUE(contains(inspect.out, "\"n_atoms_in_unit_cell\": 30")) << inspect.out;
}

TEST(CommandAnalyseFormats, RockSaltFromShelx) {
    const CliRun run = cli(analyse({"--connectivity", "distance", "--d-max", "3.0"}, {FORMATS + "NaCl.res"}));
    ASSERT_EQ(run.status, 0) << run.err;
    // Requires exactly zero. A missing entry gives -1 and fails too. The identifiers keep the
    // upper-case atom labels of the .res file.
    EXPECT_DOUBLE_EQ(listed_delta(run.out, "NA1_Cl6Na", "octahedron[platonic]"), 0.0) << run.out;
    EXPECT_DOUBLE_EQ(listed_delta(run.out, "CL1_ClNa6", "octahedron[platonic]"), 0.0) << run.out;
}

// The Al of the aluminate anion is bound by four O (one of them in a disordered group, PART 1
// analysed); the Ga cation sits between arene rings, ten C within 3 Å.
TEST(CommandAnalyseFormats, GalliumAndAluminiumSitesOfADisorderedShelxFile) {
    const CliRun aluminium = cli(analyse({"--central", "Al", "--ligands", "O", "--connectivity", "distance",
                                          "--d-max", "2.1"},
                                         {FORMATS + "p21c_final.res"}));
    ASSERT_EQ(aluminium.status, 0) << aluminium.err;
    // Only the part of the disorder kept is analysed, and the count of atoms left out is reported.
    EXPECT_TRUE(contains(aluminium.err, "28 atoms of disorder PART 2 (occupancy 0.507) left out")) << aluminium.err;
    EXPECT_EQ(count_arrangements(aluminium.out, "AL1_"), 1u) << aluminium.out;
    EXPECT_EQ(best_model(aluminium.out, "AL1_AlO4"), "tetrahedron[platonic]") << aluminium.out;

    const CliRun gallium = cli(analyse({"--central", "Ga", "--ligands", "C", "--connectivity", "distance",
                                        "--d-max", "3.0"},
                                       {FORMATS + "p21c_final.res"}));
    ASSERT_EQ(gallium.status, 0) << gallium.err;
    // Ten C ligands plus the Ga centre make the 11 atoms to fit.
    EXPECT_TRUE(contains(gallium.out, "  GA1_C10Ga  (11 atoms to fit)")) << gallium.out;
}

TEST(CommandAnalyseFormats, MoganiteFromExtendedXyzGivesSiO4Tetrahedra) {
    const CliRun run = cli(analyse({"--central", "Si", "--ligands", "O", "--connectivity", "distance", "--d-max", "1.9"},
                                   {FORMATS + "Moganite_extended.xyz"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(count_arrangements(run.out, "Si"), 2u) << run.out;
    for (const char* site : {"Si1_O4Si", "Si5_O4Si"}) {
        EXPECT_EQ(best_model(run.out, site), "tetrahedron[platonic]") << run.out;
        // The tetrahedron must be both first in the list and below a delta of 5.
        EXPECT_LT(listed_delta(run.out, site, "tetrahedron[platonic]"), 5.0) << run.out;
    }
}

TEST(CommandAnalyseFormats, HaemoglobinGivesFourIronSitesOfFiveNitrogens) {
    const CliRun run =
        cli(analyse({"--ligands", "N", "--connectivity", "distance", "--d-max", "2.6"}, {FORMATS + "4hhb.pdb"}));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* site : {"FE_A142_FeN5", "FE_B148_FeN5", "FE_C142_FeN5", "FE_D148_FeN5"}) {
        EXPECT_TRUE(contains(arrangement_block(run.out, site), "(6 atoms to fit)")) << site << "\n" << run.out;
        // The square pyramid, in whichever of its variants fits best.
        EXPECT_TRUE(best_model(run.out, site).starts_with("tetragonal_pyramid[")) << run.out;
    }
    // Exactly four Fe sites, none besides those checked above.
    EXPECT_EQ(count_arrangements(run.out, "FE_"), 4u) << run.out;
}

// A bad file gets its message, naming file and line; the other files of the run go on.
TEST(CommandAnalyseFormats, BadFilesAreNamedAndTheOthersGoOn) {
    const CliRun run = cli(analyse({"--connectivity", "distance", "--d-max", "3.0"},
                                   {FORMATS + "bad/counts_mismatch.POSCAR", FORMATS + "bad/sfac_out_of_range.res",
                                    FORMATS + "bad/undefined_free_variable.res",
                                    FORMATS + "bad/properties_mismatch.xyz", FORMATS + "bad/no_metal.pdb",
                                    FORMATS + "NaCl.res"}));
    // One or more unreadable files make the status 1 even though NaCl.res was analysed.
    EXPECT_EQ(run.status, 1);
    EXPECT_DOUBLE_EQ(listed_delta(run.out, "NA1_Cl6Na", "octahedron[platonic]"), 0.0) << run.out;
    for (const std::string part :
         {"counts_mismatch.POSCAR: the counts on line 7 announce 6 atoms",
          "sfac_out_of_range.res at line 9: atom NA1 has scattering factor number 3",
          "undefined_free_variable.res at line 10: it refers to free variable 3",
          "properties_mismatch.xyz at line 4: Properties announces 7 columns",
          "no_metal.pdb holds no atom of *M"}) {
        // Looks in both streams, so the check does not depend on which one carries each message.
        EXPECT_TRUE(contains(run.out + run.err, part)) << part << "\n" << run.out << run.err;
    }
}

TEST(CommandShapeFormats, PeriodicExtendedXyzIsNoSetOfCartesianPoints) {
    const CliRun run = cli({"shape", FORMATS + "Moganite_extended.xyz"});
    EXPECT_NE(run.status, 0);
    // shape refuses a periodic file with a non-zero status and says why.
    EXPECT_TRUE(contains(run.out + run.err, "is a periodic crystal (extended XYZ with a lattice)")) << run.out << run.err;
}
