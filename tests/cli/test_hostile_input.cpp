// Careless and hostile input on the command line: every case a clear message and the right
// exit status, or the right result.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../core/output/output_test_folder.hpp"
#include "cli/cli_app.hpp"
#include "cli_run.hpp"

namespace {

namespace fs = std::filesystem;
using morphalyst::cli::run_cli;
using morphalyst::testing::TemporaryFolder;
using morphalyst::testing::write_file;

// Folder named by the macro MORPHALYST_TEST_DATA, with a trailing slash so each test can append a
// bundled file name directly.
const std::string DATA = std::string(MORPHALYST_TEST_DATA) + "/";

using morphalyst::testing::CliRun;

// Returns the exit status and the text written to standard output and standard error of one run,
// so each test can check the status and the message together.
CliRun cli(const std::vector<std::string>& args) { return morphalyst::testing::run_cli_captured(args); }

// A CIF of one sodium atom in a cubic P1 cell of edge a.
std::string one_atom_cif(const std::string& a) {
    // The symmetry loop holds only the identity and the only atom sits at the origin, so the edge
    // a is the one thing that varies; the later tests pass "0.1" to get a cell far smaller than
    // any generation radius.
    return "data_test\n_cell_length_a " + a + "\n_cell_length_b " + a + "\n_cell_length_c " + a +
           "\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_symmetry_equiv_pos_as_xyz\n"
           "'x, y, z'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\nNa1 Na 0 0 0\n";
}

}  // namespace

// Each bad value of a settings file stops the run with exit status 2 and names the line,
// the key and the value; options go through the same check.
TEST(HostileInput, InvalidSettingsAreRefusedWhereverTheyComeFrom) {
    TemporaryFolder folder;
    const std::string file = (folder.path() / "settings.cfg").string();
    // Each case pairs the content of a settings file with a piece of the expected error text; the
    // first two expect the full sentence with the file path, and the last checks that a clash
    // between two valid lines names both lines.
    const struct {
        std::string lines;
        std::string message;
    } cases[] = {
        {"'connectivity';'bogus'\n", "Line 1 of the settings file " + file +
                                         " cannot be applied: 'bogus' is not a valid entry for 'connectivity'"},
        {"'d_min';0.5\n'coordination_spheres';(0,)\n", "Line 2 of the settings file " + file +
                                                          " cannot be applied: (0,) is not a valid entry for 'coordination_spheres'"},
        {"'n_ligands';-1\n", "-1 is not a valid entry for 'n_ligands', which needs a whole number of at least 1"},
        {"'dict_atomic_radii';{'Na': -1.0}\n", "{'Na': -1.0} is not a valid entry for 'dict_atomic_radii'"},
        {"'dummy_coordinates';[(1e999, 0, 0)]\n", "[(inf, 0, 0)] is not a valid entry for 'dummy_coordinates'"},
        {"'delta_max';-5\n", "-5 is not a valid entry for 'delta_max', which needs a number of at least 0"},
        {"'omega_min';721\n", "721 is not a valid entry for 'omega_min'"},
        {"'fit_ligands';'yes'\n", "'yes' is not a valid entry for 'fit_ligands', which needs True or False"},
        {"'d_min';3\n'd_max';1\n", "d_min (3.0) is above d_max (1.0): no distance lies between them (d_min from line 1 of "
                                   "the settings file " + file + ", d_max from line 2 of the settings file " + file + ")."},
    };
    // The same file is overwritten for every case, so each run sees only that case's lines.
    for (const auto& c : cases) {
        write_file(file, c.lines);
        // Both commands must reject a file in the same way and with the same message.
        for (const char* command : {"analyse", "batch"}) {
            const CliRun run = cli({command, "--settings", file, DATA + "NaCl_rocksalt.cif"});
            EXPECT_EQ(run.status, 2) << c.lines;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        }
    }
    // The same checks reached through options: the message names the option instead of a line, and
    // in the d_min/d_max clash both sources are options.
    const struct {
        std::vector<std::string> options;
        std::string message;
    } option_cases[] = {
        {{"--omega-min", "1000"}, "The option --omega-min needs a number from 0 to 720 (a solid angle; 720 is the full "
                                  "sphere) for omega_min, not '1000'."},
        {{"--d-min", "3", "--d-max", "1"}, "d_min (3.0) is above d_max (1.0): no distance lies between them (d_min "
                                            "from option --d-min, d_max from option --d-max)."},
        {{"--n-ligands", "0"}, "--n-ligands needs a whole number of at least 1 for n_ligands, not '0'"},
        {{"--connectivity", "bonds"}, "--connectivity needs one of automatic, radii, distance, voronoi, gap or fixed_number"},
        {{"--max-atoms", "-3"}, "--max-atoms needs a whole number of at least 1 for n_generated_atoms_max"},
    };
    for (const auto& c : option_cases) {
        // --no-output keeps these runs from writing result files; only the status and the message
        // are checked.
        std::vector<std::string> args{"analyse", "--no-output"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(DATA + "NaCl_rocksalt.cif");
        const CliRun run = cli(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // An unknown key is named in a warning; the run goes on.
    write_file(file, "'d_max';3.0\n'bogus_key';1\n");
    // An unknown key only draws a warning: with the valid d_max line and distance connectivity the
    // analysis finishes with status 0.
    const CliRun run = cli({"analyse", "--no-output", "--connectivity", "distance", "--settings", file,
                            DATA + "NaCl_rocksalt.cif"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("warning: Line 2 of the settings file " + file + ": unknown setting 'bogus_key'"),
              std::string::npos)
        << run.err;
    // The NaCl environment still appears on standard output, so the analysis went on after the
    // warning.
    EXPECT_NE(run.out.find("Na1_Cl6Na"), std::string::npos);
}

// A structure refused by the bounds costs its own file only; the others are analysed.
TEST(HostileInput, ATinyCellIsRefusedAndTheOtherFilesAnalysed) {
    TemporaryFolder folder;
    write_file(folder.path() / "tiny.cif", one_atom_cif("0.1"));
    // The tiny file comes first, so the NaCl file is analysed after a failure rather than before
    // it.
    const CliRun run = cli({"analyse", "--no-output", "--connectivity", "distance", "--d-max", "3.0",
                            (folder.path() / "tiny.cif").string(), DATA + "NaCl_rocksalt.cif"});
    // Status 1, not the 2 of invalid settings: the command line is valid and one file failed; its
    // message is looked for on standard output, not standard error.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("error: Cannot build the structure of tiny.cif: its cell is too small for the generation "
                           "radius"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Na1_Cl6Na"), std::string::npos);
}

// Files from a neighbouring folder get visible output names ("up_..."), never hidden ones.
TEST(HostileInput, OutputNamesOfFilesInOtherFoldersAreVisible) {
    TemporaryFolder folder;
    fs::create_directories(folder.path() / "a");
    fs::create_directories(folder.path() / "b");
    // Two copies of one structure in sibling folders; the second path climbs out of a through ".."
    // into b.
    fs::copy_file(DATA + "NaCl_rocksalt.cif", folder.path() / "a" / "x.cif");
    fs::copy_file(DATA + "NaCl_rocksalt.cif", folder.path() / "b" / "y.cif");
    const fs::path out = folder.path() / "out";
    const CliRun run = cli({"analyse", "--connectivity", "distance", "--d-max", "3.0", "--output-dir", out.string(),
                            (folder.path() / "a" / "x.cif").string(),
                            (folder.path() / "a" / ".." / "b" / "y.cif").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    int n_up = 0;
    // Every produced name is checked: none may begin with a dot, which would hide it, and at least
    // one must carry the prefix up_b_y_ built from the path that leaves a.
    for (const auto& entry : fs::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.front(), '.') << name;
        if (name.starts_with("up_b_y_")) ++n_up;
    }
    EXPECT_GT(n_up, 0);
    // One full expected name: the prefix up_b_y_, the environment label Na1_Cl6Na and the
    // extension .out.
    EXPECT_TRUE(fs::exists(out / "up_b_y_Na1_Cl6Na.out"));
}

// A molecule far from the origin: its Voronoi faces are found around itself.
TEST(HostileInput, AMoleculeFarFromTheOriginHasItsVoronoiBonds) {
    TemporaryFolder folder;
    // A carbon at x = 400 with four hydrogens about 1.089 from it, so every coordinate carries a
    // large offset from the origin.
    write_file(folder.path() / "far.xyz",
               "5\nmethane 400 A from the origin\nC 400.0 0.0 0.0\nH 400.0 0.0 1.089\nH 401.02672 0.0 -0.363\n"
               "H 399.48664 -0.88916 -0.363\nH 399.48664 0.88916 -0.363\n");
    const CliRun run = cli({"analyse", "--no-output", "--connectivity", "voronoi", (folder.path() / "far.xyz").string()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // All five atoms form one arrangement to fit, and it must match the tetrahedron exactly (delta
    // 0.000) despite the offset.
    EXPECT_NE(run.out.find("C_CH4  (5 atoms to fit)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("tetrahedron[platonic]                            delta 0.000"), std::string::npos)
        << run.out;
}

// Running out of memory is reported per structure, and the other files are still analysed.
TEST(HostileInput, RunningOutOfMemoryIsAMessageForThatFile) {
    TemporaryFolder folder;
    write_file(folder.path() / "tiny.cif", one_atom_cif("0.1"));
    // The run happens in a forked child so that the lowered memory limit never touches the test
    // process; the pipe carries the child's status and output back.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        // Room for the program and an ordinary structure, not for millions of atoms.
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        // The first field of /proc/self/statm is the total program size in pages; times the page
        // size it gives the bytes already mapped.
        std::ifstream status("/proc/self/statm");
        std::size_t pages = 0;
        status >> pages;
        // The cap is that size plus 300 MiB (300 << 20 = 314 572 800 bytes), so 200 MiB already
        // mapped gives a cap of 500 MiB; the hard limit read by getrlimit is passed back
        // unchanged.
        limit.rlim_cur = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + (300u << 20);
        ::setrlimit(RLIMIT_AS, &limit);
        // --max-atoms 100000000 lifts the atom cap, so the tiny cell fails on memory instead of
        // the refusal seen in the earlier test.
        const CliRun run = cli({"analyse", "--no-output", "--connectivity", "distance", "--d-max", "3.0",
                                "--max-atoms", "100000000", (folder.path() / "tiny.cif").string(),
                                DATA + "NaCl_rocksalt.cif"});
        // The status leads on its own line so the parent can test it with starts_with.
        const std::string report = std::to_string(run.status) + "\n" + run.out;
        // _exit below ends the child without running exit handlers or the destructors of the
        // copied test process.
        [[maybe_unused]] const auto n = ::write(channel[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    // Reads until read returns 0 or an error; end of file comes once the child's write end closes
    // at its exit, which is why the parent closed its own copy first.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal fails here rather than as a wrong message.
    ASSERT_TRUE(WIFEXITED(status)) << report;
    // Status 1 as in the tiny-cell test: one file failed and the other succeeded.
    EXPECT_TRUE(report.starts_with("1\n")) << report;
    EXPECT_NE(report.find("error: Not enough memory to build the structure of tiny.cif (about 2352637 atoms)."),
              std::string::npos)
        << report;
    // The NaCl file is still analysed under the same memory cap after the failure.
    EXPECT_NE(report.find("Na1_Cl6Na"), std::string::npos) << report;
}
