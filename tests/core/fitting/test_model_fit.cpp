/*
 * Tests ModelFit directly on arrangements made by arrange from belts of real vectors. A fit is
 * constructed from an environment, a model precursor, the real belts and their map, plus optional
 * ModelFitOptions. It is then driven through prepare, optimize, kabsch_rotation,
 * find_beneficial_permutations or round_out_model, or through fit_fully. The tests read back the
 * delta, parameters, axis, loop count, warnings and names. They also cover the central-atom
 * correction, a fixed custom axis, degenerate input, mismatched belts, sorting fit trees, bundle
 * models and chiral naming.
 */
#include "core/fitting/model_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/base/text_forms.hpp"
#include "fit_test_support.hpp"
#include "library/model_tables.hpp"

using namespace morphalyst;
using namespace morphalyst::testing;
using std::numbers::pi;

namespace {

// Each call builds a precursor from the record of the named built-in model.
ModelPrecursor model(const std::string& name) { return ModelPrecursor(get_model_record(builtin_model_tables(), name)); }

// Turns the flat prototype about axis by angle radians, scales it by factor, and cuts it back into
// belts of the model's lengths. The result is an exact member of the model.
std::vector<std::vector<Vec3>> moved_belts(const ModelPrecursor& p, const Vec3& axis, double angle, double factor) {
    std::vector<Vec3> flat;
    for (const Vec3& v : p.get_flat_prototype()) flat.push_back(scale(rotate(v, axis, angle), factor));
    return to_belts(flat, p.get_belt_lengths());
}

}  // namespace

TEST(ModelFit, KabschTurnsTheModelOntoTheRealVectorsWithoutReflecting) {
    const ModelPrecursor p = model("trigonal_prism[-6m2]");
    const Vec3 axis = unit({1.0, 2.0, -0.5});
    TestArrangement a = arrange(moved_belts(p, axis, 1.1, 1.0));
    ModelFit fit(a.environment, p, a.belts, a.map);
    fit.kabsch_rotation();
    // The arrangement is a proper rotation of the prototype, so Kabsch alone reduces the
    // deviations to round-off.
    EXPECT_LT(fit.get_squared_belt_deviations(), 1e-20);
    EXPECT_NEAR(dot(fit.model_axis(), ZERO_VEC), 0.0, 0.0);  // the zero axis stays zero

    // A mirror image cannot be reached by a rotation: the best proper rotation stays proper.
    const ModelPrecursor chiral = model("twisted_trigonal_prism[32]");
    std::vector<Vec3> mirrored;
    // Negating y mirrors the chiral prototype.
    for (const Vec3& v : chiral.get_flat_prototype()) mirrored.push_back({v[0], -v[1], v[2]});
    TestArrangement m = arrange(to_belts(mirrored, chiral.get_belt_lengths()));
    ModelFit mirror_fit(m.environment, chiral, m.belts, m.map);
    mirror_fit.kabsch_rotation();
    // The sign of the triple product of edges from vertex 0 to vertices 1, 2 and 4 gives the hand
    // of a vertex set.
    const auto handedness = [](std::span<const Vec3> v) {
        return dot(cross(diff(v[1], v[0]), diff(v[2], v[0])), diff(v[4], v[0]));
    };
    const std::vector<Vec3> own = chiral.get_flat_prototype();
    EXPECT_NE(handedness(own), 0.0);
    // The turned model keeps its own hand after Kabsch, so the mirror image is left with a clear
    // deviation.
    EXPECT_NEAR(handedness(mirror_fit.model_vertices()), handedness(own), 1e-12);
    EXPECT_GT(mirror_fit.get_squared_belt_deviations(), 1e-3);
}

TEST(ModelFit, PreparationFindsAxisAndBeltOrder) {
    const ModelPrecursor p = model("trigonal_antiprism[-3m]");
    const Vec3 axis = unit({0.3, -1.0, 0.4});
    auto belts = moved_belts(p, axis, 0.7, 2.0);
    std::swap(belts[0][0], belts[0][2]);  // atoms in another order within the belt
    TestArrangement a = arrange(belts);
    ModelFit fit(a.environment, p, a.belts, a.map);
    fit.prepare();
    // The found axis is the model's z turned by 0.7 about axis; either sign is accepted.
    EXPECT_NEAR(std::abs(dot(fit.model_axis(), rotate(Z_AXIS, axis, 0.7))), 1.0, 1e-12);
    EXPECT_GT(dot(fit.model_axis(), fit.real_vectors()[0]), 0.0);  // pointing towards belt 0
    fit.optimize(10, 2);
    EXPECT_LT(fit.delta(), 1e-6);
    // The width w1 recovers the scale factor 2.0 used in moved_belts.
    EXPECT_NEAR(fit.get_parameter_value("w1"), 2.0, 1e-6);
}

TEST(ModelFit, OwnPrototypeStopsAfterTheSecondCycleWithoutSearchingSwaps) {
    const ModelPrecursor p = model("tetragonal_pyramid[4mm]");
    TestArrangement a = arrange(p.prototype);
    ModelFit fit(a.environment, p, a.belts, a.map);
    fit.prepare();
    // On its own prototype, optimize(2) ends with a loop count of 1.
    fit.optimize(2);
    EXPECT_EQ(fit.loop_count(), 1);
    EXPECT_LT(fit.delta(), 1e-6);
    EXPECT_TRUE(fit.warnings().empty());
}

TEST(ModelFit, BeneficialPermutationsSwapMispairedAtoms) {
    const ModelPrecursor p = model("octahedron[platonic]");
    TestArrangement a = arrange(p.prototype);
    // Pair the apex atoms with each other's vertex.
    std::swap(a.belts[0][0], a.belts[2][0]);
    std::swap(a.map[0][0], a.map[2][0]);
    ModelFitOptions options;
    options.parent_model = nullptr;
    // parent_model is cleared so that the permutation search runs on this fit alone.
    ModelFit fit(a.environment, p, a.belts, a.map, options);
    fit.find_beneficial_permutations();
    // The swap is undone: belt 0 holds atom 0 again and belt 2 holds atom 5.
    EXPECT_EQ(fit.map_belts(), (std::vector<std::vector<int>>{{0}, {1, 2, 3, 4}, {5}}));
    EXPECT_EQ(fit.loop_count(), -1);  // the next cycle counts as the first again
    EXPECT_LT(fit.measure_delta(), 1e-12);
    // Nothing to gain: no swap, the counter stays.
    ModelFit good(a.environment, p, fit.belts_real(), fit.map_belts());
    good.find_beneficial_permutations();
    EXPECT_EQ(good.loop_count(), 0);
}

TEST(ModelFit, ReferenceTwistIsReportedAsZero) {
    const ModelPrecursor p = model("cuboctahedron[4/m]");
    std::vector<Vec3> flat = p.get_flat_prototype();
    // Turn the squares by 0.1 and the equator by 0.25 about the axis.
    for (int i = 0; i < 12; ++i) flat[i] = rotate(flat[i], Z_AXIS, (i >= 4 && i < 8) ? 0.25 : 0.1);
    TestArrangement a = arrange(to_belts(flat, p.get_belt_lengths()));
    ModelFit fit(a.environment, p, a.belts, a.map);
    fit_fully(fit);
    EXPECT_LT(fit.delta(), 1e-5);
    EXPECT_EQ(fit.get_parameter_value("phi*"), 0.0);
    // Relative to the equator, which starts staggered by pi/4.
    EXPECT_NEAR(fit.get_parameter_value("phi1"), -0.15 - pi / 4, 1e-5);
}

TEST(ModelFit, OffCentreCentralAtomRaisesTheReportedDelta) {
    const ModelPrecursor p = model("octahedron[platonic]");
    TestArrangement a = arrange(p.prototype);
    a.environment.fits_single_central_atom = true;
    // The central atom sits 0.1 off the centroid along x.
    a.environment.vec_from_centroid_to_central_atom = {0.1, 0.0, 0.0};
    a.environment.variable_tax = 0.5;
    ModelFit fit(a.environment, p, a.belts, a.map);
    EXPECT_TRUE(fit.central_atom_is_retrofitted());
    fit_fully(fit);
    // The offset adds 0.1² = 0.01 over six vertices, giving 100·√(0.01/6) ≈ 4.08. The taxed delta
    // adds variable_tax on top.
    EXPECT_NEAR(fit.delta(), 100 * std::sqrt(0.01 / 6.0), 1e-6);
    EXPECT_NEAR(fit.delta_taxed(), fit.delta() + 0.5, 1e-12);
    // A pseudopolyhedron has the central atom among its vertices.
    const ModelPrecursor psi = model("psi-1_tetrahedron[rigid]");
    TestArrangement b = arrange(psi.prototype);
    b.environment.fits_single_central_atom = true;
    // In the pseudopolyhedron the central atom is a vertex, so it is not refitted separately.
    EXPECT_FALSE(ModelFit(b.environment, psi, b.belts, b.map).central_atom_is_retrofitted());
}

TEST(ModelFit, DeterioratingCycleEndsWithAWarning) {
    const ModelPrecursor p = model("trigonal_prism[-6m2]");
    TestArrangement a = arrange(moved_belts(p, X_AXIS, 0.3, 1.0));
    ModelFitOptions options;
    // Claiming a previous delta of 0 makes any real first cycle look worse.
    options.delta = 0.0;  // pretend a perfect previous cycle
    ModelFit fit(a.environment, p, a.belts, a.map, options);
    fit.optimize(10);
    ASSERT_EQ(fit.warnings().size(), 1u);
    EXPECT_EQ(fit.warnings()[0].key, WarningKey::fit_deteriorated);
    // The detail text gives file, composition, coordinates, model, cycle and both deltas to three
    // decimals.
    EXPECT_EQ(fit.warnings()[0].detail,
              "    filename: test.cif | composition: X | coordinates : [0.000, 0.000, 0.000] | model_name: "
              "trigonal_prism[-6m2] | cycle: 1 | previous_delta: 0.000 | current_delta: " +
                  rounded_string(fit.delta(), 3));
    // After the deteriorating cycle the loop count is back at 0.
    EXPECT_EQ(fit.loop_count(), 0);
    // The copy shares the warnings.
    ModelFit copied = fit.copy();
    // The copy refers to the very same warnings container, not a duplicate.
    EXPECT_EQ(&copied.warnings(), &fit.warnings());
    EXPECT_EQ(copied.delta(), fit.delta());
}

TEST(ModelFit, TenCyclesGiveSlowConvergence) {
    const ModelPrecursor p = model("trigonal_prism[-6m2]");
    TestArrangement a = arrange(p.prototype);
    ModelFit fit(a.environment, p, a.belts, a.map);
    fit.prepare();
    // A cycle limit of 10 is reached on the prototype, so the count stops at 10.
    fit.optimize(10, 10);
    EXPECT_EQ(fit.loop_count(), 10);
    fit.round_out_model();
    ASSERT_EQ(fit.warnings().size(), 1u);
    EXPECT_EQ(fit.warnings()[0].key, WarningKey::slow_convergence);
    // round_out_model reports slow convergence with the cycle number one past the loop count.
    EXPECT_NE(fit.warnings()[0].detail.find(" | model: trigonal_prism[-6m2] | cycle: 11 | delta: 0.000"), std::string::npos);
}

TEST(ModelFit, FixedCustomAxisOnlyTurnsAboutIt) {
    const ModelPrecursor p = model("trigonal_antiprism[-3m]");
    const Vec3 tilt = unit({1.0, 0.0, 0.2});
    TestArrangement a = arrange(moved_belts(p, tilt, 0.4, 1.0));
    // A fixed custom z axis that the tilted arrangement does not share.
    a.environment.has_custom_axis = true;
    a.environment.custom_axis = Z_AXIS;
    ModelFit fit(a.environment, p, a.belts, a.map);
    fit_fully(fit);
    // The axis is held exactly at z, so only turns about z are available.
    EXPECT_EQ(fit.model_axis(), Z_AXIS);
    EXPECT_GT(fit.delta(), 1.0);  // the tilted arrangement cannot be matched about z
    // Letting the custom axis be optimised frees it to tilt, and the fit becomes exact.
    a.environment.custom_axis_is_optimizable = true;
    ModelFit free_fit(a.environment, p, a.belts, a.map);
    fit_fully(free_fit);
    EXPECT_LT(free_fit.delta(), 1e-6);
}

TEST(ModelFit, DegenerateGeometryEndsAsInfiniteDelta) {
    const ModelPrecursor p = model("trigonal_prism[-6m2]");
    // All atoms at one place.
    TestArrangement a = arrange({{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}});
    ModelFit fit(a.environment, p, a.belts, a.map);
    EXPECT_NO_THROW(fit_fully(fit));
    // With no spread, the delta is INF and the fit does not count as true.
    EXPECT_EQ(fit.delta(), ModelFit::INF);
    EXPECT_FALSE(fit.is_true());

    // A width parameter on a belt that sits on the axis: its vertices have no direction.
    const ModelRecord on_axis{"custom[test]", {.n_vertices = 5, .n_variables = 2},
                              {{{"n", 1}, {"w_init", 0.0}, {"w", "w2"}, {"h", "h1"}},
                               {{"n", 4}, {"h_init", -0.25}, {"w", "w1"}}}, {}};
    const ModelPrecursor custom(on_axis);
    TestArrangement b = arrange(custom.prototype);
    // About a fixed axis the apex stays exactly on it.
    b.environment.has_custom_axis = true;
    b.environment.custom_axis = Z_AXIS;
    ModelFit custom_fit(b.environment, custom, b.belts, b.map);
    EXPECT_NO_THROW(fit_fully(custom_fit));
    EXPECT_EQ(custom_fit.delta(), ModelFit::INF);
    // The fit is flagged degenerate and still ends as INF without throwing.
    EXPECT_TRUE(custom_fit.is_degenerate());
}

TEST(ModelFit, MismatchedBeltsAreRejected) {
    const ModelPrecursor p = model("trigonal_prism[-6m2]");
    // Belts of 3 and 2 atoms do not match the prism's 3 and 3, so construction throws
    // invalid_argument.
    TestArrangement a = arrange({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 1}, {0, 1, 1}}});
    EXPECT_THROW(ModelFit(a.environment, p, a.belts, a.map), std::invalid_argument);
    // The placeholder fit of "no model" has no belts and no finite delta.
    ModelFit zero(a.environment, ZERO_PRECURSOR(), {}, {});
    zero.round_out_model();
    EXPECT_FALSE(zero.is_true());
    EXPECT_EQ(zero.full_name(), "zero_model");
}

TEST(ModelFit, FitTreesSortByDelta) {
    const ModelPrecursor p = model("trigonal_prism[-6m2]");
    TestArrangement a = arrange(moved_belts(p, X_AXIS, 0.3, 1.0));
    // Only options.delta differs, so the two fits are ordered by the deltas given here, 2.0 and
    // 1.0.
    ModelFitOptions worse;
    worse.delta = 2.0;
    ModelFitOptions better;
    better.delta = 1.0;
    const ModelFit first(a.environment, p, a.belts, a.map, worse);
    const ModelFit second(a.environment, p, a.belts, a.map, better);
    TreeNode root;
    TreeNode node_first(&first), node_second(&second);
    root.add_child(node_first);
    root.add_child(node_second);
    // Children sort by ascending delta, so the delta-1.0 fit comes first. A root node without a
    // fit reports INF.
    root.sort_children(get_fit_delta);
    EXPECT_EQ(root.children.front(), &node_second);
    EXPECT_EQ(get_fit_delta(root), ModelFit::INF);
}

TEST(ModelFit, BundleModelReportsConstrainedParameters) {
    const ModelPrecursor p = model("bailar_twist[dynamic]");
    std::mt19937 random(7);
    // A random member of the bailar twist family; fit_fully must recover it.
    const std::vector<Vec3> member = random_family_member(p, random);
    TestArrangement a = arrange(to_belts(member, p.get_belt_lengths()));
    ModelFit fit(a.environment, p, a.belts, a.map);
    fit_fully(fit);
    EXPECT_LT(fit.delta(), 1e-3);
    const double v1 = fit.get_parameter_value("v1");
    // The twist and width are tied to v1: phi1 = v1/2 and w1 = 1/√(1.25 + 0.5·cos v1).
    EXPECT_NEAR(fit.dict_constrained_parameter_values().at("phi1"), 0.5 * v1, 1e-12);
    EXPECT_NEAR(fit.dict_constrained_parameter_values().at("w1"), 1 / std::sqrt(1.25 + 0.5 * std::cos(v1)), 1e-12);
    EXPECT_EQ(fit.dict_parameter_values().size(), 2u);  // sc1 and v1
    EXPECT_EQ(fit.adjusted_name(), "bailar_twist[dynamic]");
}

TEST(ModelFit, ChiralModelInRacemicStructureIsNamedRacemic) {
    const ModelPrecursor p = model("gyroelongated_trigonal_bicupola[johnson]");
    // The second degenerate version is the laevo hand, and its name says so unless the structure
    // is racemic.
    const ModelPrecursor& laevo = p.degenerate_versions[1];
    TestArrangement a = arrange(laevo.prototype);
    EXPECT_EQ(ModelFit(a.environment, laevo, a.belts, a.map).adjusted_name(),
              "gyroelongated_trigonal_bicupola[johnson][laevo]");
    a.environment.is_racemic = true;
    EXPECT_EQ(ModelFit(a.environment, laevo, a.belts, a.map).adjusted_name(),
              "gyroelongated_trigonal_bicupola[johnson][racemic]");
}

TEST(ModelFit, BundleSearchStaysInsideItsDomain) {
    const ModelPrecursor p = model("bailar_twist[dynamic]");
    // The twist at the upper end of its domain, where the search must be put back inside.
    const double v1 = pi / 3;
    const double h1 = std::sqrt((0.25 + 0.5 * std::cos(v1)) / (1.25 + 0.5 * std::cos(v1)));
    const double w1 = 1 / std::sqrt(1.25 + 0.5 * std::cos(v1));
    std::vector<std::vector<Vec3>> belts(2);
    for (int k = 0; k < 3; ++k) {
        // The upper belt is turned by +v1/2 and the lower by -v1/2 about z, in steps of 120°.
        const double upper = 2 * pi * k / 3 + 0.5 * v1;
        const double lower = 2 * pi * k / 3 - 0.5 * v1;
        belts[0].push_back({w1 * std::cos(upper), w1 * std::sin(upper), h1});
        belts[1].push_back({w1 * std::cos(lower), w1 * std::sin(lower), -h1});
    }
    TestArrangement a = arrange(belts);
    // With the pairing given: from scratch the other end of the domain (the same octahedron
    // with its atoms relabelled) would do as well.
    const ModelFit pairing_source(a.environment, p, a.belts, a.map);
    ModelFitOptions options;
    // The fit takes its pairing from a parent fit on the same belts.
    options.parent_model = &pairing_source;
    ModelFit fit(a.environment, p, a.belts, a.map, options);
    fit_fully(fit);
    // The search reaches π/3 but must not pass above it.
    EXPECT_LE(fit.get_parameter_value("v1"), pi / 3);
    EXPECT_NEAR(fit.get_parameter_value("v1"), pi / 3, 1e-4);
    EXPECT_LT(fit.delta(), 1e-3);
}
