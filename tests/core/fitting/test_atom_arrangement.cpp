/*
 * Exercises AtomArrangement end to end through the ArrangementRun helper: atoms are made with
 * run.atom, an arrangement is built from central atoms and ligands with run.build, and only then
 * are its matching models fitted, sorted, rounded out and selected for writing. The tests check
 * how an arrangement names itself, which models it matches by vertex count and centring, and how
 * fits are skipped or kept. They also check that model_objects ends up ordered by delta, that the
 * fit tree is ordered, and that bad input yields warnings rather than exceptions. Each test uses a
 * fresh run, so fits reported by run.fit belong to that test alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

#include "arrangement_run.hpp"
#include "core/fitting/atom_arrangement.hpp"

namespace morphalyst {
namespace {

using testing::ArrangementRun;

// Six oxygen ligands in the order O1..O6: ±x and ±y at the equatorial distance, ±z at the axial
// one. Equal distances give a regular octahedron about the origin; a larger axial value stretches
// it along z.
std::vector<const Atom*> octahedron_ligands(ArrangementRun& run, double equatorial, double axial) {
    return {run.atom("O1", {equatorial, 0, 0}), run.atom("O2", {-equatorial, 0, 0}), run.atom("O3", {0, equatorial, 0}),
            run.atom("O4", {0, -equatorial, 0}), run.atom("O5", {0, 0, axial}), run.atom("O6", {0, 0, -axial})};
}

TEST(AtomArrangement, CentredOctahedronMatchesThroughTheCentreAndSkipsItsDescendants) {
    ArrangementRun run;
    const Atom* fe = run.atom("Fe1", {0, 0, 0});
    // Distances 2.0 and 2.0 make an exact regular octahedron around Fe1.
    AtomArrangement& a = run.build({fe}, octahedron_ligands(run, 2.0, 2.0));
    EXPECT_EQ(a.identifier, "Fe1_FeO6");
    // Seven atoms are fitted here: the six ligands and the central atom.
    EXPECT_EQ(a.geometry.n_atoms_to_fit, 7);
    // A regular octahedron with vertices at distance r has volume 4/3·r³, so r = 2 gives 4/3·8 ≈
    // 10.67.
    EXPECT_NEAR(a.real_hull.volume(), 4.0 / 3.0 * 8.0, 1e-9);
    const auto& names = a.matching_model_names;
    ASSERT_NE(std::find(names.begin(), names.end(), "octahedron[platonic]"), names.end());
    for (const std::string& name : names) {
        const InfoRecord& info = run.tables.dict_model_bits_n_bobs.at(name);
        // Every matching model is checked: a seven-vertex model must place the central atom on a
        // vertex, and a six-vertex model must not.
        EXPECT_TRUE(info.n_vertices == 7 ? info.central_atom_is_assigned : !info.central_atom_is_assigned) << name;
    }

    a.fit_all_matching_models();
    const ModelFit* octahedron = run.fit("octahedron[platonic]");
    ASSERT_NE(octahedron, nullptr);
    // The prototype is matched exactly, so its delta is near zero.
    EXPECT_LT(octahedron->delta(), 1e-4);
    // Its children later in the fitting order are not fitted; they and the octahedron count as skipped.
    EXPECT_FALSE(run.reported("tetragonal_bipyramid[4/mmm]"));
    EXPECT_FALSE(run.reported("trigonal_antiprism[-3m]"));
    EXPECT_GE(a.n_skipped_fits, 3);
    // model_objects is ordered by rising delta, so the exact octahedron leads and each later fit
    // is no better than the one before it.
    EXPECT_EQ(a.model_objects.front()->full_name(), "octahedron[platonic]");
    for (std::size_t i = 1; i < a.model_objects.size(); ++i) {
        EXPECT_LE(a.model_objects[i - 1]->delta(), a.model_objects[i]->delta());
    }
    EXPECT_EQ(a.n_discarded_fits, 0);
    EXPECT_GT(a.n_fit_attempts, 0);
}

// Axial 2.3 against equatorial 2.0 breaks the octahedron's equal edges but keeps fourfold symmetry
// about z.
TEST(AtomArrangement, ElongatedOctahedronIsBestFittedByItsChild) {
    ArrangementRun run;
    const Atom* fe = run.atom("Fe1", {0, 0, 0});
    AtomArrangement& a = run.build({fe}, octahedron_ligands(run, 2.0, 2.3));
    a.fit_all_matching_models();
    const ModelFit* octahedron = run.fit("octahedron[platonic]");
    const ModelFit* bipyramid = run.fit("tetragonal_bipyramid[4/mmm]");
    ASSERT_NE(octahedron, nullptr);
    ASSERT_NE(bipyramid, nullptr);
    // The regular octahedron cannot follow the stretch, so it leaves a delta above 1, while the
    // bipyramid matches almost exactly.
    EXPECT_GT(octahedron->delta(), 1.0);
    EXPECT_LT(bipyramid->delta(), 1e-3);
    // The child's pairing came from the octahedron, so it hangs under it in the tree.
    EXPECT_EQ(&bipyramid->parent_model(), octahedron);
    a.sort_fit_tree_by_delta();
    const auto order = a.fits_in_tree_order();
    // fits_in_tree_order yields (fit, level) pairs; the bipyramid must be present, and it sits at
    // level 2 beneath the octahedron.
    const auto child = std::find_if(order.begin(), order.end(), [&](const auto& e) { return e.first == bipyramid; });
    ASSERT_NE(child, order.end());
    EXPECT_EQ(child->second, 2);
}

TEST(AtomArrangement, PlanarArrangementSkipsSphericalModelsWithoutDiscardingThem) {
    ModelTables tables = builtin_model_tables();
    // Coordination number 4 is limited to these two models, so there are exactly two candidates to
    // fit or skip.
    tables.dict_model_names_by_cn = {{4, {"disphenoid[-42m]", "rhombus[mmm]"}}};
    ArrangementRun run(tables);
    run.context.delta_max = 20.0;
    run.context.skip_redundant_models = false;  // so that only the shape pre-check skips
    const Atom* ni = run.atom("Ni1", {0, 0, 0});
    AtomArrangement& a = run.build(
        {ni}, {run.atom("O1", {3, 0, 0}), run.atom("O2", {-3, 0, 0}), run.atom("O3", {0, 1, 0}), run.atom("O4", {0, -1, 0})});
    // The distances 3, 3, 1, 1 have mean 2; their squared deviations sum to 4, and their squares
    // sum to 9+9+1+1 = 20. This gives 100·√0.2 ≈ 44.7, a poor sphere but an exact plane.
    EXPECT_NEAR(a.geometry.generic_deltas.delta_spherical_centered, 100.0 * std::sqrt(4.0 / 20.0), 1e-9);
    EXPECT_NEAR(a.geometry.generic_deltas.delta_planar, 0.0, 1e-9);
    a.fit_all_matching_models();
    ASSERT_NE(run.fit("rhombus[mmm]"), nullptr);
    EXPECT_LT(run.fit("rhombus[mmm]")->delta(), 1e-3);
    // The disphenoid is skipped by the shape pre-check, so no fit is reported for it. It counts as
    // the single skipped fit, not as a discarded one.
    EXPECT_EQ(run.fit("disphenoid[-42m]"), nullptr);
    EXPECT_EQ(a.n_discarded_fits, 0);
    EXPECT_EQ(a.n_skipped_fits, 1);
}

TEST(AtomArrangement, SeveralCentralAtomsMakeAMolecule) {
    ArrangementRun run;
    // Two central atoms and no ligands make a molecule, identified by the count of its carbon
    // atoms.
    AtomArrangement& a = run.build({run.atom("C1", {0, 0, 0}), run.atom("C2", {1.5, 0, 0})}, {});
    EXPECT_EQ(a.identifier, "Mol_C2");
    EXPECT_FALSE(a.has_single_center);
    // Only models that are not restricted to centred arrangements, and that have exactly two
    // vertices, may match a two-atom molecule.
    for (const std::string& name : a.matching_model_names) {
        EXPECT_FALSE(run.tables.dict_model_bits_n_bobs.at(name).centered_exclusive);
        EXPECT_EQ(run.tables.dict_model_bits_n_bobs.at(name).n_vertices, 2);
    }
}

TEST(AtomArrangement, OnlyBestWithoutTaxWritesTheLowestDelta) {
    ArrangementRun run;
    // With no tax on variables, the taxed and plain deltas rank fits alike. With only the best
    // model written and redundant models still fitted, the written fit is the front of
    // model_objects.
    run.context.variable_tax = 0.0;
    run.context.output_only_best_model = true;
    run.context.skip_redundant_models = false;
    const Atom* fe = run.atom("Fe1", {0, 0, 0});
    AtomArrangement& a = run.build({fe}, octahedron_ligands(run, 2.0, 2.3));
    a.fit_all_matching_models();
    a.round_out_arrangement();
    const auto& written = a.models_to_write_home_about;
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.front(), a.model_objects.front());
    EXPECT_EQ(a.select_models_to_write(), written);
    EXPECT_EQ(a.best_fit(), written.front());
    // Only the written fit has its model hull, the size of the atoms' own.
    ASSERT_GT(a.model_objects.size(), 1u);
    EXPECT_NEAR(a.model_hull(*written.front()).volume(), a.real_hull.volume(), 0.1);
    // A fit that is not written gets an empty hull of volume zero.
    EXPECT_EQ(a.model_hull(*a.model_objects.back()).volume(), 0.0);
}

TEST(AtomArrangement, ChiralModelReportsTheBetterHandInRacemicStructures) {
    ModelTables tables;
    const std::string name = "twisted_triangles[chiral_test]";
    // A one-model table is built for six vertices: a rigid, chiral test model with one variable
    // and point group 32.
    tables.dict_model_names_by_cn.insert_or_assign(6, std::vector<std::string>{name});
    tables.dict_model_bits_n_bobs[name] = InfoRecord{.tags = {"#rigid", "#chiral"}, .point_group = "32", .axis = "3",
                                                     .n_vertices = 6, .n_variables = 1, .chiral = true};
    // Two belts of three atoms at heights +1 and -1, both scaled by sc1, with the upper belt
    // starting at twist 0.3.
    tables.dict_model_blueprints[name] = {{{"n", 3}, {"h_init", 1.0}, {"phi_init", 0.3}, {"sc", "sc1"}},
                                          {{"n", 3}, {"h_init", -1.0}, {"sc", "sc1"}}};
    const ModelPrecursor model(get_model_record(tables, name));
    for (const bool racemic : {false, true}) {
        ArrangementRun run(tables);
        run.structure.is_racemic = racemic;
        std::vector<const Atom*> central;
        int i = 0;
        // The central atoms are placed on the first degenerate version's flat prototype scaled by
        // 1.7, so they form exactly one hand of the model.
        for (const Vec3& v : model.degenerate_versions.front().get_flat_prototype()) {
            central.push_back(run.atom("C" + std::to_string(++i), scale(v, 1.7)));
        }
        AtomArrangement& a = run.build(central, {});
        a.fit_all_matching_models();
        // In a racemic structure only one hand is kept: it is reported as racemic under
        // adjusted_name while full_name still names the hand. Otherwise both hands are fitted, and
        // the matching hand is the one with the lower delta.
        if (racemic) {
            ASSERT_EQ(a.model_objects.size(), 1u);
            EXPECT_EQ(a.model_objects[0]->adjusted_name(), name + "[racemic]");
            EXPECT_EQ(a.model_objects[0]->full_name(), name + "[dextro]");
        } else {
            ASSERT_EQ(a.model_objects.size(), 2u);
            EXPECT_LT(a.model_objects[0]->delta(), 1e-3);
            EXPECT_GT(a.model_objects[1]->delta(), a.model_objects[0]->delta());
        }
    }
}

TEST(AtomArrangement, BadInputGivesWarningsNotCrashes) {
    {
        ArrangementRun run;
        // A lone atom has nothing to fit. No model has that vertex count, so the arrangement gets
        // one unpopulated_number_of_vertices warning and fitting produces nothing.
        AtomArrangement& a = run.build({run.atom("Na1", {0, 0, 0})}, {});
        EXPECT_TRUE(a.matching_model_names.empty());
        ASSERT_EQ(a.warnings.size(), 1u);
        EXPECT_EQ(a.warnings[0].key, WarningKey::unpopulated_number_of_vertices);
        a.fit_all_matching_models();
        EXPECT_TRUE(a.model_objects.empty());
    }
    {
        ArrangementRun run;
        std::vector<const Atom*> ligands;
        // 180 ligands on a slowly rising spiral of radius 2 make a coordination number large
        // enough to raise exactly one warning. Fitting must still run through.
        for (int i = 0; i < 180; ++i) ligands.push_back(run.atom("O" + std::to_string(i + 1), {2.0 * std::cos(i), 2.0 * std::sin(i), 0.01 * i}));
        AtomArrangement& a = run.build({run.atom("Fe1", {0, 0, 0})}, ligands);
        EXPECT_EQ(a.warnings.size(), 1u);
        a.fit_all_matching_models();
    }
    {
        // Six ligands all at one place: nothing to measure, no fit accepted, no exception.
        ArrangementRun run;
        std::vector<const Atom*> ligands;
        for (int i = 0; i < 6; ++i) ligands.push_back(run.atom("O" + std::to_string(i + 1), {1, 1, 1}));
        AtomArrangement& a = run.build({run.atom("Fe1", {1, 1, 1})}, ligands);
        EXPECT_EQ(a.geometry.total_squared_distances_from_centroid, 0.0);
        EXPECT_NO_THROW(a.fit_all_matching_models());
        // Whatever fits come out of the zero-spread input are capped at a delta of 100.
        for (const ModelFit* fit : a.model_objects) EXPECT_LE(fit->delta(), 100.0);
    }
}

TEST(AtomArrangement, EqualityByFileIdentifierAndSpread) {
    ArrangementRun run;
    const Atom* fe = run.atom("Fe1", {0, 0, 0});
    const auto ligands = octahedron_ligands(run, 2.0, 2.0);
    ArrangementRecord record;
    record.central_atoms = {fe};
    record.ligand_atoms = ligands;
    // Two arrangements built from one record compare equal. Dropping a ligand changes the spread
    // and breaks equality, and an empty record converts to false.
    const AtomArrangement first(run.context, run.structure, record);
    const AtomArrangement second(run.context, run.structure, record);
    EXPECT_TRUE(first == second);
    record.ligand_atoms.pop_back();
    const AtomArrangement smaller(run.context, run.structure, record);
    EXPECT_FALSE(first == smaller);
    EXPECT_TRUE(static_cast<bool>(first));
    EXPECT_FALSE(static_cast<bool>(AtomArrangement(run.context, run.structure, {})));
}

}  // namespace
}  // namespace morphalyst
