/*
 * Checks that a fit does not depend on how the atoms are oriented in space. The
 * buckminsterfullerene positions read from test data, and the scaled prototypes of rigid cage
 * models, are turned by each entry of TURNS. Each turned set is refitted as a molecule with one
 * forced model, and the delta is compared with the unturned or exact value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arrangement_run.hpp"
#include "core/structures/rotation.hpp"
#include "core/structures/structure_file_formats.hpp"

namespace morphalyst {
namespace {

using testing::ArrangementRun;

// One test rotation: a label for failure messages, an axis that need not be unit length, and an
// angle in degrees.
struct Turn {
    const char* label;
    Vec3 axis;
    double degrees;
};

// Small tilts off the orientation the fixed scanning directions happen to meet, and
// arbitrary turns.
const Turn TURNS[] = {
    {"none", Z_AXIS, 0.0},
    {"3 degrees about x", X_AXIS, 3.0},
    {"17 degrees about x", X_AXIS, 17.0},
    {"41 degrees about (0.3, 0.7, -0.2)", {0.3, 0.7, -0.2}, 41.0},
    {"123 degrees about (-2, 1, 0.5)", {-2.0, 1.0, 0.5}, 123.0},
};

// Turns every position about the normalised axis, converting degrees to radians first.
std::vector<Vec3> turned(const std::vector<Vec3>& positions, const Turn& turn) {
    std::vector<Vec3> out;
    for (const Vec3& p : positions) out.push_back(rotate(p, unit(turn.axis), turn.degrees * M_PI / 180.0));
    return out;
}

// The delta of one model fitted to a molecule of carbon atoms at the positions.
double fit_molecule(const std::vector<Vec3>& positions, const std::string& model) {
    // A fresh run per call keeps each fit separate. The molecule's matching models are overwritten
    // with the single named model, and -1 marks the case where no fit was reported.
    ArrangementRun run;
    std::vector<const Atom*> atoms;
    for (std::size_t i = 0; i < positions.size(); ++i) atoms.push_back(run.atom("C" + std::to_string(i + 1), positions[i]));
    AtomArrangement& arrangement = run.build(atoms, {});
    arrangement.matching_model_names = {model};
    arrangement.fit_all_matching_models();
    const ModelFit* fit = run.fit(model);
    return fit == nullptr ? -1.0 : fit->delta();
}

std::vector<Vec3> read_positions(const std::string& file) {
    // The file is looked up under the MORPHALYST_TEST_DATA directory.
    std::ifstream in(std::string(MORPHALYST_TEST_DATA) + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Vec3> positions;
    for (const RawAtomRecord& atom : read_xyz_text(text.str(), file)) positions.push_back(atom.coordinates);
    return positions;
}

TEST(AtomAxisAssignments, TurnedFullereneFitsAsWellAsUnturned) {
    const std::vector<Vec3> c60 = read_positions("C60_buckminsterfullerene.xyz");
    ASSERT_EQ(c60.size(), 60u);
    const std::string model = "truncated_icosahedron[archimedean]";
    const double unturned = fit_molecule(c60, model);
    // Measured coordinates are not an ideal truncated icosahedron, so the delta is small but
    // positive.
    EXPECT_GT(unturned, 0.0);
    EXPECT_LT(unturned, 0.5);
    for (const Turn& turn : TURNS) EXPECT_NEAR(fit_molecule(turned(c60, turn), model), unturned, 1e-3) << turn.label;
}

TEST(AtomAxisAssignments, TurnedCagesKeepTheirExactFit) {
    const ModelTables& tables = builtin_model_tables();
    for (const auto& [name, info] : tables.dict_model_bits_n_bobs) {
        // Only rigid models with at least twelve vertices are turned, which keeps the test to the
        // larger cages.
        if (!info.tags.contains("#rigid") || info.n_vertices < 12) continue;
        const ModelPrecursor precursor(get_model_record(tables, name));
        std::vector<Vec3> vertices;
        // The prototype scaled by 1.5 is an exact member of the model, so every turn must still
        // give a delta near zero.
        for (const Vec3& v : precursor.get_flat_prototype()) vertices.push_back(scale(v, 1.5));
        for (const Turn& turn : TURNS) {
            const double delta = fit_molecule(turned(vertices, turn), name);
            EXPECT_LT(delta, 1e-3) << name << ", " << turn.label;
        }
    }
}

}  // namespace
}  // namespace morphalyst
