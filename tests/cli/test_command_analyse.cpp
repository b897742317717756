#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/cli_app.hpp"

namespace {

using morphalyst::cli::run_cli;

std::string data(const std::string& name) { return std::string(MORPHALYST_TEST_DATA) + "/" + name; }

// The delta printed on the table line of a model under an arrangement, or -1 when it is not listed.
double listed_delta(const std::string& table, const std::string& arrangement, const std::string& model) {
    std::istringstream lines(table);
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (!line.starts_with("      ")) {
            inside = line.starts_with("  " + arrangement + "  ");
            continue;
        }
        std::istringstream words(line);
        std::string name, label;
        double value = 0.0;
        if (inside && words >> name >> label >> value && name == model) return value;
    }
    return -1.0;
}

TEST(CommandAnalyse, RockSaltOctahedraAndTheirJson) {
    std::ostringstream out, err;
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--connectivity", "distance", "--d-max", "3.0",
                       data("NaCl_rocksalt.cif")},
                      out, err),
              0)
        << err.str();
    EXPECT_DOUBLE_EQ(listed_delta(out.str(), "Na1_Cl6Na", "octahedron[platonic]"), 0.0);
    EXPECT_DOUBLE_EQ(listed_delta(out.str(), "Cl1_ClNa6", "octahedron[platonic]"), 0.0);
    EXPECT_GT(listed_delta(out.str(), "Na1_Cl6Na", "trigonal_prism[-6m2]"), 10.0);

    std::ostringstream json, json_err;
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--json", "--connectivity", "distance", "--d-max", "3.0",
                       data("NaCl_rocksalt.cif")},
                      json, json_err),
              0);
    for (const char* key : {"\"files\"", "\"identifier\": \"Na1_Cl6Na\"", "\"n_atoms_to_fit\": 7",
                            "\"delta_planar\"", "\"real_volume\"",
                            "\"adjusted_name\": \"octahedron[platonic]\"", "\"counts\"", "\"n_arrangements\": 2",
                            "\"unpopulated_number_of_vertices\"", "\"error\": null"}) {
        EXPECT_NE(json.str().find(key), std::string::npos) << key;
    }
}

TEST(CommandAnalyse, CaesiumChlorideCubeAndUnreadableFiles) {
    std::ostringstream out, err;
    EXPECT_EQ(run_cli({"analyse", "--no-output", "--connectivity", "distance", "--d-max", "3.7",
                       data("CsCl_ideal_P1.cif"), data("reader/bad_coordinate.cif")},
                      out, err),
              1);
    EXPECT_NEAR(listed_delta(out.str(), "Cs1_Cl8Cs", "cube[platonic]"), 0.0, 1e-3);
    EXPECT_NEAR(listed_delta(out.str(), "Cl1_ClCs8", "cube[platonic]"), 0.0, 1e-3);
    EXPECT_NE(out.str().find("error: "), std::string::npos);

    std::ostringstream bad_out, bad_err;
    EXPECT_EQ(run_cli({"analyse", "--no-output", "--d-max", "far", data("NaCl_rocksalt.cif")}, bad_out, bad_err), 2);
    EXPECT_NE(bad_err.str().find("--d-max needs a number"), std::string::npos);
}

TEST(CommandShape, ElongatedOctahedronFitsAChildBetterThanTheOctahedron) {
    std::ostringstream out, err;
    ASSERT_EQ(run_cli({"shape", "--center", "Fe1", data("elongated_octahedron.xyz")}, out, err), 0) << err.str();
    const double octahedron = listed_delta(out.str(), "Fe1_FeO6", "octahedron[platonic]");
    EXPECT_GT(octahedron, 1.0);
    EXPECT_LT(listed_delta(out.str(), "Fe1_FeO6", "tetragonal_bipyramid[4/mmm]"), octahedron);
    EXPECT_GE(listed_delta(out.str(), "Fe1_FeO6", "tetragonal_bipyramid[4/mmm]"), 0.0);

    std::ostringstream missing, missing_err;
    EXPECT_EQ(run_cli({"shape", "--center", "Xx9", data("elongated_octahedron.xyz")}, missing, missing_err), 1);
    EXPECT_NE(missing.str().find("no atom labelled Xx9"), std::string::npos);
}

}  // namespace

namespace {

TEST(CommandAnalyse, PerovskiteAndNickelArsenideEnvironments) {
    std::ostringstream out, err;
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--central", "Ca,Ti", "--ligands", "O", "--connectivity", "gap",
                       data("CaTiO3_cubic_perovskite.cif")},
                      out, err),
              0);
    EXPECT_NEAR(listed_delta(out.str(), "Ti1_O6Ti", "octahedron[platonic]"), 0.0, 1e-3);
    EXPECT_NEAR(listed_delta(out.str(), "Ca1_CaO12", "cuboctahedron[archimedean]"), 0.0, 1e-3);

    std::ostringstream prism, prism_err;
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--central", "As", "--ligands", "Ni", "--connectivity", "distance",
                       "--d-max", "2.7", data("NiAs_ideal_P1.cif")},
                      prism, prism_err),
              0);
    EXPECT_NEAR(listed_delta(prism.str(), "As1_AsNi6", "trigonal_prism[-6m2]"), 0.0, 1e-3);
    EXPECT_GT(listed_delta(prism.str(), "As1_AsNi6", "trigonal_prism[uniform]"), 10.0);
}

}  // namespace
