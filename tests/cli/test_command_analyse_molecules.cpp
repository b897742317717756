/*
 * Runs analyse with --molecules, where --select, --reduce and --block take tracing instructions. A
 * C60 cage is selected and fitted close to the truncated icosahedron. Misspelt or malformed
 * instruction names are rejected with status 2 and a specific message. Gap connectivity is refused
 * for molecules with status 1.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/cli_app.hpp"

namespace {

using morphalyst::cli::run_cli;

// Test inputs are looked up by name under the folder given by MORPHALYST_TEST_DATA.
std::string data(const std::string& name) { return std::string(MORPHALYST_TEST_DATA) + "/" + name; }

// The number after `"key": ` following the first occurrence of `anchor`, or -1.
double number_after(const std::string& text, const std::string& anchor, const std::string& key) {
    const std::size_t at = text.find(anchor);
    if (at == std::string::npos) return -1.0;
    // The key is searched only after the anchor, so a value belonging to an earlier entry is never
    // read.
    const std::size_t value = text.find("\"" + key + "\": ", at);
    if (value == std::string::npos) return -1.0;
    // The offset skips the key's two quotes, the colon and the space. For "delta": 0.12, this is 5
    // + 4 = 9 characters, and stod then reads the leading number and ignores what follows it.
    return std::stod(text.substr(value + key.size() + 4));
}

TEST(CommandAnalyseMolecules, FullereneCageIsSelectedAndFitted) {
    std::ostringstream out, err;
    // --no-ligands with --select fullerenes makes the whole C60 molecule a single arrangement.
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--json", "--molecules", "--central", "C", "--no-ligands", "--select", "fullerenes",
                       data("C60_buckminsterfullerene.xyz")},
                      out, err),
              0)
        << err.str() << out.str().substr(0, 3000);
    const std::string json = out.str();
    EXPECT_NE(json.find("\"identifier\": \"Mol_C60\""), std::string::npos) << json.substr(0, 2000);
    EXPECT_NE(json.find("\"n_arrangements\": 1"), std::string::npos);
    // The delta is read from the entry that follows the truncated icosahedron's adjusted_name in
    // the JSON.
    const double delta = number_after(json, "\"adjusted_name\": \"truncated_icosahedron[archimedean]\"", "delta");
    EXPECT_GE(delta, 0.0);
    EXPECT_LT(delta, 1.0);
}

TEST(CommandAnalyseMolecules, TracingNamesAreCheckedAndSynonymsFollowed) {
    // Each case gives an option, its names, the expected status and an err fragment. An empty
    // fragment matches any output.
    const struct {
        const char* option;
        const char* names;
        int status;
        const char* message;
    } cases[] = {
        {"--select", "Buckminsterfullerene", 0, ""},  // the synonym of truncated_icosahedron
        {"--reduce", "ring[6],bond", 0, ""},
        {"--block", "fulerenes", 2, "Did not recognize tracing instruction 'fulerenes'."},
        {"--select", "ring[2]", 2, "Generic tracing instructions of type 'ring' require one integer >= 3"},
        {"--select", "flower[4]", 2, "require two integers in square brackets separated by '-'"},
        {"--select", ",", 2, "needs at least one tracing instruction"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        // A structure with no carbon: every accepted option runs and finds nothing to fit.
        EXPECT_EQ(run_cli({"analyse", "--no-output", "--molecules", "--central", "Na", c.option, c.names, data("NaCl_rocksalt.cif")},
                          out, err),
                  c.status)
            << c.names << ": " << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }

    // --help under analyse returns 0 even alongside another option, and the listing must include
    // each molecule option.
    std::ostringstream help, help_err;
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--help"}, help, help_err), 0);
    for (const char* option : {"--molecules", "--select NAMES", "--reduce NAMES", "--block NAMES"}) {
        EXPECT_NE(help.str().find(option), std::string::npos) << option;
    }
}

TEST(CommandAnalyseMolecules, GapConnectivityCannotJoinMolecules) {
    std::ostringstream out, err;
    // Gap connectivity cannot join atoms into molecules, so the run fails with status 1 and the
    // reason is printed on out.
    EXPECT_EQ(run_cli({"analyse", "--no-output", "--molecules", "--connectivity", "gap", data("benzene_Pbca.cif")}, out, err), 1);
    EXPECT_NE(out.str().find("connectivity 'gap'"), std::string::npos) << out.str();
}

}  // namespace
