/*
 * Runs the analyse and shape commands through run_cli on bundled structures and reads each fitted
 * model's delta back from the printed table with listed_delta. An exact polyhedron must come out
 * near zero and a poorly matching model well above it. The JSON form is checked by searching for
 * key substrings. Exit statuses are checked too: 0 for a clean run, 1 when a file or atom fails
 * while the rest is still reported, and 2 for options or settings that cannot be read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>
#include <string>

#include "cli/cli_app.hpp"

namespace {

using morphalyst::cli::run_cli;

// Test inputs are looked up by name under the folder given by MORPHALYST_TEST_DATA.
std::string data(const std::string& name) { return std::string(MORPHALYST_TEST_DATA) + "/" + name; }

// The delta printed on the table line of a model under an arrangement, or -1 when it is not listed.
double listed_delta(const std::string& table, const std::string& arrangement, const std::string& model) {
    std::istringstream lines(table);
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        // Lines without the six-space indent are headers. Only a header of the form "  NAME  "
        // opens the wanted arrangement, and any other unindented line closes it, so a model is
        // never read from another arrangement's block.
        if (!line.starts_with("      ")) {
            inside = line.starts_with("  " + arrangement + "  ");
            continue;
        }
        std::istringstream words(line);
        std::string name, label;
        double value = 0.0;
        // The delta is the third word of a model line, after the model name and its label. Lines
        // whose third word is not a number are skipped rather than stopping the search.
        if (inside && words >> name >> label >> value && name == model) return value;
    }
    // The deltas these tests check are never negative, so -1 can only mean the model was not
    // listed.
    return -1.0;
}

TEST(CommandAnalyse, RockSaltOctahedraAndTheirJson) {
    std::ostringstream out, err;
    // With distance connectivity and d-max 3.0, Na and Cl each gather six neighbours of the other
    // kind, which makes both environments exact octahedra.
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--connectivity", "distance", "--d-max", "3.0",
                       data("NaCl_rocksalt.cif")},
                      out, err),
              0)
        << err.str();
    EXPECT_DOUBLE_EQ(listed_delta(out.str(), "Na1_Cl6Na", "octahedron[platonic]"), 0.0);
    EXPECT_DOUBLE_EQ(listed_delta(out.str(), "Cl1_ClNa6", "octahedron[platonic]"), 0.0);
    // The trigonal prism is the contrasting model: for a true octahedron its delta must stay well
    // above 10.
    EXPECT_GT(listed_delta(out.str(), "Na1_Cl6Na", "trigonal_prism[-6m2]"), 10.0);

    std::ostringstream json, json_err;
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--json", "--connectivity", "distance", "--d-max", "3.0",
                       data("NaCl_rocksalt.cif")},
                      json, json_err),
              0);
    // Keys are matched as raw substrings, so the spacing after each colon must be exactly as
    // written. "n_arrangements": 2 counts the Na and Cl environments, and "error": null marks a
    // file read without failure.
    for (const char* key : {"\"files\"", "\"identifier\": \"Na1_Cl6Na\"", "\"n_atoms_to_fit\": 7",
                            "\"delta_planar\"", "\"real_volume\"",
                            "\"adjusted_name\": \"octahedron[platonic]\"", "\"counts\"", "\"n_arrangements\": 2",
                            "\"unpopulated_number_of_vertices\"", "\"error\": null"}) {
        EXPECT_NE(json.str().find(key), std::string::npos) << key;
    }
}

TEST(CommandAnalyse, CaesiumChlorideCubeAndUnreadableFiles) {
    std::ostringstream out, err;
    // A good file passed together with an unreadable one gives status 1. The good file's cube fits
    // are still listed, and the error is printed on out, not err.
    EXPECT_EQ(run_cli({"analyse", "--no-output", "--connectivity", "distance", "--d-max", "3.7",
                       data("CsCl_ideal_P1.cif"), data("reader/bad_coordinate.cif")},
                      out, err),
              1);
    EXPECT_NEAR(listed_delta(out.str(), "Cs1_Cl8Cs", "cube[platonic]"), 0.0, 1e-3);
    EXPECT_NEAR(listed_delta(out.str(), "Cl1_ClCs8", "cube[platonic]"), 0.0, 1e-3);
    EXPECT_NE(out.str().find("error: "), std::string::npos);

    std::ostringstream bad_out, bad_err;
    // A non-numeric d-max is a usage error with status 2, and the message names the option.
    EXPECT_EQ(run_cli({"analyse", "--no-output", "--d-max", "far", data("NaCl_rocksalt.cif")}, bad_out, bad_err), 2);
    EXPECT_NE(bad_err.str().find("--d-max needs a number"), std::string::npos);
}

// Numeric options and settings files follow the rules of the window's entries.
TEST(CommandAnalyse, OptionsAndSettingsFilesReadLikeTheWindowsEntries) {
    std::ostringstream out, err;
    // "37/10" is read as 3.7 and "(1)" as one sphere, so the result matches the plain --d-max 3.7
    // run.
    EXPECT_EQ(run_cli({"analyse", "--no-output", "--connectivity", "distance", "--d-max", "37/10", "--spheres", "(1)",
                       data("CsCl_ideal_P1.cif")},
                      out, err),
              0)
        << err.str();
    EXPECT_NEAR(listed_delta(out.str(), "Cs1_Cl8Cs", "cube[platonic]"), 0.0, 1e-3);

    const std::string settings = testing::TempDir() + "spheres_settings.cfg";
    // Each settings line is 'key';value. A one-item tuple, a two-number axis and a fractional
    // ligand count are each rejected with status 2.
    const std::pair<const char*, const char*> cases[] = {
        {"'coordination_spheres';(0,)\n", "(0,) is not a valid entry for 'coordination_spheres'"},
        {"'raw_custom_axis';(1.0, 2.0)\n", "(1.0, 2.0) is not a valid entry for 'raw_custom_axis'"},
        {"'n_ligands';1.5\n", "cannot be applied"},
    };
    for (const auto& [line, message] : cases) {
        // The temporary ofstream is closed at the end of this statement, so the file is complete
        // before run_cli reads it. Each case overwrites the previous one.
        std::ofstream(settings) << line;
        std::ostringstream bad_out, bad_err;
        EXPECT_EQ(run_cli({"analyse", "--no-output", "--settings", settings, data("NaCl_rocksalt.cif")}, bad_out, bad_err), 2)
            << line;
        EXPECT_NE(bad_err.str().find(message), std::string::npos) << bad_err.str();
    }
    std::ostringstream spheres_out, spheres_err;
    // 0 is not a whole number of at least 1, so it is rejected just like the malformed settings
    // entries.
    EXPECT_EQ(run_cli({"analyse", "--no-output", "--spheres", "0", data("NaCl_rocksalt.cif")}, spheres_out, spheres_err), 2);
    EXPECT_NE(spheres_err.str().find("--spheres needs whole numbers of at least 1"), std::string::npos);
}

TEST(CommandShape, ElongatedOctahedronFitsAChildBetterThanTheOctahedron) {
    std::ostringstream out, err;
    // shape fits only the environment of the atom named by --center.
    ASSERT_EQ(run_cli({"shape", "--center", "Fe1", data("elongated_octahedron.xyz")}, out, err), 0) << err.str();
    const double octahedron = listed_delta(out.str(), "Fe1_FeO6", "octahedron[platonic]");
    // The elongation pushes the octahedron's delta above 1, while the tetragonal bipyramid fits
    // better but still not below zero.
    EXPECT_GT(octahedron, 1.0);
    EXPECT_LT(listed_delta(out.str(), "Fe1_FeO6", "tetragonal_bipyramid[4/mmm]"), octahedron);
    EXPECT_GE(listed_delta(out.str(), "Fe1_FeO6", "tetragonal_bipyramid[4/mmm]"), 0.0);

    std::ostringstream missing, missing_err;
    // An unknown label is a failure of the run (status 1), not a usage error, and its message
    // appears on out.
    EXPECT_EQ(run_cli({"shape", "--center", "Xx9", data("elongated_octahedron.xyz")}, missing, missing_err), 1);
    EXPECT_NE(missing.str().find("no atom labelled Xx9"), std::string::npos);
}

}  // namespace

namespace {

TEST(CommandAnalyse, PerovskiteAndNickelArsenideEnvironments) {
    std::ostringstream out, err;
    // With gap connectivity and O as the only ligand, Ti gets six oxygens and Ca gets twelve.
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
    // The bracketed variant matters: the same prism shape under [uniform] misses by more than 10.
    EXPECT_GT(listed_delta(prism.str(), "As1_AsNi6", "trigonal_prism[uniform]"), 10.0);
}

TEST(CommandAnalyse, ModelKeywordsChooseTheFittedModels) {
    std::ostringstream out, err;
    // --models limits which models are fitted, so an unfitted model is absent from the table and
    // listed_delta returns -1.
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--connectivity", "radii", "--models", "octahedron",
                       data("NaCl_rocksalt.cif")},
                      out, err),
              0)
        << err.str();
    EXPECT_NEAR(listed_delta(out.str(), "Na1_Cl6Na", "octahedron[platonic]"), 0.0, 1e-3);
    EXPECT_EQ(listed_delta(out.str(), "Na1_Cl6Na", "trigonal_prism[-6m2]"), -1.0);
}

}  // namespace

namespace {

TEST(CommandAnalyse, TetrahedraOfSphalerite) {
    std::ostringstream out, err;
    // Zn and S are both centres and ligands, and at 2.5 each sees four of the other kind.
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--central", "Zn,S", "--ligands", "Zn,S", "--connectivity", "distance", "--d-max",
                       "2.5", data("ZnS_sphalerite_ideal_P1.cif")},
                      out, err),
              0)
        << err.str();
    EXPECT_NEAR(listed_delta(out.str(), "Zn1_S4Zn", "tetrahedron[platonic]"), 0.0, 1e-3);
    EXPECT_NEAR(listed_delta(out.str(), "S1_SZn4", "tetrahedron[platonic]"), 0.0, 1e-3);
    EXPECT_GT(listed_delta(out.str(), "Zn1_S4Zn", "square[regular]"), 50.0);

    // Shared Voronoi faces find the same tetrahedra: the twelve zinc atoms beside carry no ligand.
    std::ostringstream faces, faces_err;
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--central", "Zn", "--ligands", "S", "--connectivity", "voronoi",
                       data("ZnS_sphalerite_ideal_P1.cif")},
                      faces, faces_err),
              0)
        << faces_err.str();
    EXPECT_NEAR(listed_delta(faces.str(), "Zn1_S4Zn", "tetrahedron[platonic]"), 0.0, 1e-3);
}

TEST(CommandAnalyse, VoronoiConnectivityAndVoronoiPolyhedra) {
    // Body-centred iron: the Voronoi cell is a truncated octahedron; its 8 hexagons and 6
    // squares make the 14 neighbours a rhombic dodecahedron, the hexagons alone a cube.
    std::ostringstream all, all_err;
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--connectivity", "voronoi", data("Fe_bcc_alpha.cif")}, all, all_err), 0)
        << all_err.str();
    EXPECT_NEAR(listed_delta(all.str(), "Fe1_Fe15", "rhombic_dodecahedron[catalan]"), 0.0, 1e-3);
    std::ostringstream large, large_err;
    // --omega-min 30 leaves eight of the fourteen neighbours, so the identifier count drops from
    // Fe15 to Fe9.
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--connectivity", "voronoi", "--omega-min", "30", data("Fe_bcc_alpha.cif")}, large,
                      large_err),
              0);
    EXPECT_NEAR(listed_delta(large.str(), "Fe1_Fe9", "cube[platonic]"), 0.0, 1e-3);

    // The vertices of the rock salt cell, a cube, fitted with and without the atom inside.
    std::ostringstream cell, cell_err;
    // --no-ligands with --voronoi fits the eight cell vertices around the Na atom.
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--central", "Na", "--no-ligands", "--voronoi", data("NaCl_rocksalt.cif")}, cell,
                      cell_err),
              0)
        << cell_err.str();
    EXPECT_NEAR(listed_delta(cell.str(), "Na1_NaVor8", "cube[platonic]"), 0.0, 1e-3);
    std::ostringstream vertices, vertices_err;
    // Adding --no-central also removes the atom, which gives Na1_Vor8 instead of Na1_NaVor8.
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--central", "Na", "--no-central", "--no-ligands", "--voronoi", "--json",
                       data("NaCl_rocksalt.cif")},
                      vertices, vertices_err),
              0);
    EXPECT_NE(vertices.str().find("\"identifier\": \"Na1_Vor8\""), std::string::npos) << vertices.str();
    // With its six ligands the cube becomes a rhombic dodecahedron about the atom.
    std::ostringstream both, both_err;
    ASSERT_EQ(run_cli({"analyse", "--no-output", "--central", "Na", "--ligands", "Cl", "--connectivity", "distance",
                       "--d-max", "3.0", "--voronoi", data("NaCl_rocksalt.cif")},
                      both, both_err),
              0);
    // The six Cl ligands and eight Voronoi vertices are fitted together as one fourteen-point set.
    EXPECT_NEAR(listed_delta(both.str(), "Na1_Cl6NaVor8", "rhombic_dodecahedron[catalan]"), 0.0, 1e-3);

    std::ostringstream bad, bad_err;
    // An unrecognised connectivity name is a usage error, and the message lists every accepted
    // name.
    EXPECT_EQ(run_cli({"analyse", "--no-output", "--connectivity", "faces", data("Fe_bcc_alpha.cif")}, bad, bad_err), 2);
    EXPECT_NE(bad_err.str().find("automatic, radii, distance, voronoi, gap or fixed_number"), std::string::npos);
}

}  // namespace
