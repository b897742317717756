// The command line without options: the automatic connectivity chooses the environments a
// crystallographer expects, fits them, and says what it chose (method, thresholds, atoms).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/json_reader.hpp"
#include "cli_run.hpp"

namespace {

using morphalyst::cli::Json;

// Paths are built from MORPHALYST_TEST_DATA, which the build must define; name is relative to it.
std::string data(const std::string& name) { return std::string(MORPHALYST_TEST_DATA) + "/" + name; }

// Runs analyse with JSON on standard output and no files written, with the options placed before
// the file path; a nonzero status is recorded as a failure, but the output is still parsed.
Json analyse_json(const std::vector<std::string>& options, const std::string& file) {
    std::vector<std::string> args{"analyse", "--json", "--no-output"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(data(file));
    const auto run = morphalyst::testing::run_cli_captured(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return morphalyst::cli::parse_json(run.out);
}

// Looks only at the first file's arrangements and returns the first whose identifier starts with
// the prefix. When none matches, it records a failure and returns the arrangements array so that
// the caller still gets a reference.
const Json& arrangement_of(const Json& document, const std::string& centre_prefix) {
    const Json& arrangements = *document.find("files")->as_array()->front().find("arrangements");
    for (const Json& arrangement : *arrangements.as_array()) {
        if (arrangement.find("identifier")->as_string()->starts_with(centre_prefix)) return arrangement;
    }
    ADD_FAILURE() << "no arrangement of " << centre_prefix;
    return arrangements;
}

// The best fit's name and delta.
std::pair<std::string, double> best_fit(const Json& arrangement) {
    // The 1e9 starting value means that an arrangement with no fits yields an empty name and delta
    // 1e9, which fails both checks in the test below.
    std::pair<std::string, double> best{"", 1e9};
    for (const Json& fit : *arrangement.find("fits")->as_array()) {
        const double delta = *fit.find("delta")->as_number();
        // Strict less-than keeps the first of several equal deltas.
        if (delta < best.second) best = {*fit.find("full_name")->as_string(), delta};
    }
    return best;
}

TEST(AutomaticConnectivityCli, OctahedraAndPaddlewheelsWithoutOptions) {
    struct Case {
        std::string file, centre;
        std::size_t n_atoms;
        std::string best_model;
        double delta_below;
    };
    const std::vector<Case> cases{
        {"environments/YTiO3_Pnma.cif", "Ti", 7, "octahedron", 5.0},
        // The square pyramid of four O and the other Cu, the Cu near its base: an octahedron
        // with one vertex missing fits it best (the Cu-Cu bond is longer than Cu-O).
        {"environments/HKUST1_Cu_paddlewheel.cif", "Cu", 6, "psi-1_octahedron", 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Json document = analyse_json({"--only-best"}, c.file);
        const Json& arrangement = arrangement_of(document, c.centre);
        // For Ti, 7 is the octahedron's six vertices plus the centre, like the seven atoms listed
        // for Na in the next test.
        EXPECT_EQ(*arrangement.find("n_atoms_to_fit")->as_integer(), static_cast<std::int64_t>(c.n_atoms));
        const auto [name, delta] = best_fit(arrangement);
        // A substring check: "octahedron" also matches longer names that contain it, such as
        // psi-1_octahedron.
        EXPECT_NE(name.find(c.best_model), std::string::npos) << name;
        EXPECT_LT(delta, c.delta_below) << name;
    }
}

TEST(AutomaticConnectivityCli, EachArrangementSaysWhatChoseItsAtoms) {
    const Json document = analyse_json({"--only-best"}, "NaCl_rocksalt.cif");
    const Json& arrangement = arrangement_of(document, "Na");
    const std::string connectivity = *arrangement.find("connectivity")->as_string();
    // Substring checks: the method and both thresholds must be named, whatever text surrounds
    // them.
    EXPECT_NE(connectivity.find("automatic, ionic"), std::string::npos) << connectivity;
    EXPECT_NE(connectivity.find("1.4 x the shortest"), std::string::npos) << connectivity;
    EXPECT_NE(connectivity.find("0.3 x the largest"), std::string::npos) << connectivity;
    const auto& atoms = *arrangement.find("atoms")->as_array();
    ASSERT_EQ(atoms.size(), 7u);
    // The centre comes first in the atom list, followed by its six neighbours.
    EXPECT_TRUE(*atoms[0].find("central")->as_bool());
    EXPECT_EQ(*atoms[0].find("element")->as_string(), "Na");
    for (std::size_t k = 1; k < atoms.size(); ++k) {
        EXPECT_EQ(*atoms[k].find("element")->as_string(), "Cl");
        // Every Cl neighbour lies at half of 5.62, that is 2.81, within 1e-6.
        EXPECT_NEAR(*atoms[k].find("distance")->as_number(), 5.62 / 2, 1e-6);
        EXPECT_EQ(atoms[k].find("cartesian")->as_array()->size(), 3u);
    }
    // A method named on the command line is kept, and said.
    const Json radii = analyse_json({"--only-best", "--connectivity", "radii"}, "NaCl_rocksalt.cif");
    // With a method named explicitly, the whole sentence is compared exactly, not just a
    // substring.
    EXPECT_EQ(*arrangement_of(radii, "Na").find("connectivity")->as_string(),
              "radii: bonded when the distance is at most the sum of the atomic radii");
}

TEST(AutomaticConnectivityCli, BadMergeDistancesAreRefusedNamingTheKey) {
    // Zero and a negative value are both refused with status 2, and the error names the key
    // merge_distance rather than the flag spelling.
    for (const std::string bad : {"0", "-0.1"}) {
        const auto run = morphalyst::testing::run_cli_captured(
            {"analyse", "--no-output", "--merge-distance", bad, data("NaCl_rocksalt.cif")});
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("merge_distance"), std::string::npos) << run.err;
    }
}

}  // namespace
