// Molecule runs through the driver: molecules and their sections become arrangements that are
// fitted, counted, warned about and written like coordination environments.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../output/output_test_folder.hpp"
#include "bundled_file_run.hpp"
#include "core/run/main_process.hpp"
#include "core/structures/input_file_parser.hpp"

using namespace morphalyst;
using namespace morphalyst::testing;

namespace fs = std::filesystem;

namespace {

RunSettings molecule_run(const TemporaryFolder& folder, const std::string& filename) {
    RunSettings settings = settings_for_bundled_copy(folder, filename);
    settings.fit_central_atoms = true;
    settings.fit_ligands = false;
    settings.fit_voronoi = false;
    settings.create_molecules = true;
    settings.connectivity = "radii";
    return settings;
}

}  // namespace

TEST(MoleculeRun, FullereneOfACrystalIsSelectedFittedAndWritten) {
    const TemporaryFolder folder;
    RunSettings settings = molecule_run(folder, "C60_fullerene_Fm-3.cif");
    settings.dict_graph_tracing_keys.select = {"fullerenes"};
    settings.central_atom_criteria.or_criteria = std::vector<std::string>{"C"};
    MainProcess process(settings);
    process.run();
    process.write_output_files();

    ASSERT_EQ(process.n_arrangements, 1);
    const ArrangementView* molecule = process.structures.at(0)->arrangement_objects().at(0);
    EXPECT_EQ(molecule->key().identifier, "Mol_C60");
    std::vector<std::string> fitted;
    for (const FitView* fit : molecule->model_objects()) {
        fitted.push_back(fit->name());
        // The cage stands turned in the crystal; its fit must find the vertex pairing all the same.
        if (fit->name() == "truncated_icosahedron[archimedean]") {
            EXPECT_LT(fit->delta(), 2.0);
        }
    }
    EXPECT_NE(std::find(fitted.begin(), fitted.end(), "truncated_icosahedron[archimedean]"), fitted.end());

    const fs::path output = folder.path() / "morphalyst_output";
    EXPECT_TRUE(fs::exists(output / "morphalyst_report.log"));
    bool has_report = false;
    for (const auto& entry : fs::directory_iterator(output)) {
        const std::string name = entry.path().filename().string();
        if (name.find("Mol_C60") == std::string::npos || !name.ends_with(".out")) continue;
        has_report = true;
        EXPECT_NE(read_file(entry.path()).find("create_molecules: True"), std::string::npos) << name;
    }
    EXPECT_TRUE(has_report);
}

TEST(MoleculeRun, TracingOverloadIsACompiledWarning) {
    const TemporaryFolder folder;
    RunSettings settings = molecule_run(folder, "sodalite_T_net_Im-3m.cif");
    settings.dict_atomic_radii = {{"Si", 6.0}};
    settings.dict_graph_tracing_keys.select = {"ring[6]"};
    MainProcess process(settings);
    process.run();
    process.compile_warnings();
    EXPECT_EQ(process.n_arrangements, 0);
    ASSERT_EQ(process.dict_warnings.details(WarningKey::graph_overload).size(), 1u);
    EXPECT_NE(process.dict_warnings.details(WarningKey::graph_overload)[0].find("| composition: Si"),
              std::string::npos);
}

TEST(MoleculeRun, CagesOfAGermaniumClathrateAreSelectedAsFullerenes) {
    // The fixed example run: a Ge structure, central atoms Ge, molecules joined by radii, and
    // the "fullerenes" selected out of the framework.
    const TemporaryFolder folder;
    RunSettings settings = molecule_run(folder, "Ge46_clathrate_I_Pm-3n.cif");
    settings.dict_graph_tracing_keys.select = {"fullerenes"};
    settings.central_atom_criteria.or_criteria = std::vector<std::string>{"Ge"};
    MainProcess process(settings);
    process.run();
    process.write_output_files();

    // identifier -> delta of the dodecahedron (Ge20) or of the F24 cage model (Ge24), or -1
    std::map<std::string, double> best_delta;
    for (const ArrangementView* cage : process.structures.at(0)->arrangement_objects()) {
        best_delta[cage->key().identifier] = -1.0;
        for (const FitView* fit : cage->model_objects()) {
            if (fit->name() == "dodecahedron[platonic]" || fit->name() == "truncated_hexagonal_trapezohedron[dynamic]") {
                best_delta[cage->key().identifier] = fit->delta();
            }
        }
    }
    ASSERT_EQ(best_delta.size(), 2u);
    ASSERT_TRUE(best_delta.contains("Mol_Ge20"));
    EXPECT_TRUE(best_delta.contains("Mol_Ge24"));
    // The Ge20 cage is a slightly flattened pentagonal dodecahedron.
    EXPECT_GT(best_delta["Mol_Ge20"], 0.0);
    EXPECT_LT(best_delta["Mol_Ge20"], 2.0);
    // The Ge24 cage is a nearly equal-edged 5^12 6^2 cage, close to the F24 model's family of
    // equal-edged cages (off it only by the cage's lower site symmetry in the crystal).
    EXPECT_GE(best_delta["Mol_Ge24"], 0.0);
    EXPECT_LT(best_delta["Mol_Ge24"], 4.0);
    EXPECT_TRUE(fs::exists(folder.path() / "morphalyst_output" / "morphalyst_report.log"));
}
