/*
 * Tests ModelPrecursor, which turns a model record's belts into a prototype of vertices, per-belt
 * parameter factors, initial values, parameter lists by type and degenerate versions. It also
 * tests the helpers complete_belt_dicts and unflatten_belt_map. Library cases build a named model
 * and compare coordinates and parameter data with values worked out by hand, skipping through
 * REQUIRE_MODEL while the model is absent from the table. Degenerate versions cover phase shifts
 * and mirror-image hands, and faulty custom records must throw InvalidModel. A final sweep builds
 * every library model and checks centring, vertex counts, version counts and layout shapes.
 */
#include "core/models/model_precursor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/models/belt_completion.hpp"
#include "library/model_tables.hpp"

using namespace morphalyst;
using std::numbers::pi;

namespace {

// Each call rebuilds the precursor from the built-in library record of that name.
ModelPrecursor build(const std::string& name) { return ModelPrecursor(get_model_record(builtin_model_tables(), name)); }

// Library models are written by families; a case waits until its model is in the table.
#define REQUIRE_MODEL(name)                                                             \
    if (!builtin_model_tables().dict_model_blueprints.contains(name)) GTEST_SKIP() << (name) << " not in the library yet"

// Compares component by component with an absolute tolerance of 1e-12, naming the vector and the
// component on failure.
void expect_vec_near(const Vec3& got, const Vec3& expected, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], expected[i], 1e-12) << what << " component " << i;
}

// A record named custom[test] with no synonyms; info is a default InfoRecord unless a test
// supplies one.
ModelRecord custom(BeltRecords belts, InfoRecord info = {}) { return {"custom[test]", std::move(info), std::move(belts), {}}; }

}  // namespace

TEST(ModelPrecursor, TrigonalAntiprism) {
    REQUIRE_MODEL("trigonal_antiprism[-3m]");
    const ModelPrecursor p = build("trigonal_antiprism[-3m]");
    // Two belts of three vertices each.
    ASSERT_EQ(p.prototype.size(), 2u);
    for (int k = 0; k < 3; ++k) {
        // Upper vertices sit at angles 2πk/3 and the lower ring is offset by π/3; for example, k =
        // 1 gives 2π/3 above and π below.
        const double upper = 2 * pi * k / 3;
        const double lower = pi / 3 + 2 * pi * k / 3;
        expect_vec_near(p.prototype[0][k], {std::cos(upper), std::sin(upper), 1.0}, "upper " + std::to_string(k));
        expect_vec_near(p.prototype[1][k], {std::cos(lower), std::sin(lower), -1.0}, "lower " + std::to_string(k));
    }
    EXPECT_EQ(p.get_initial_value("h1"), 1.0);
    EXPECT_EQ(p.get_initial_value("w1"), 1.0);
    EXPECT_TRUE(p.set_parameters_to_compute_iteratively.empty());
    // The lower belt uses -h1, so each of its three vertices has height factor -1.
    EXPECT_EQ(p.belt_factors[1].at("h"), (std::vector<double>{-1.0, -1.0, -1.0}));
    EXPECT_EQ(p.n_required_perspectives, 1);
    EXPECT_FALSE(p.has_pseudo_horizontal_mirror);
    // Ambiguity 1 still yields one degenerate version, which is the model itself.
    EXPECT_EQ(p.ambiguity, 1);
    ASSERT_EQ(p.degenerate_versions.size(), 1u);
    EXPECT_EQ(p.degenerate_versions[0].full_name, "trigonal_antiprism[-3m]");
    EXPECT_EQ(p.dict_parameters_by_type.at("h"), (std::vector<std::string>{"h1"}));
    EXPECT_EQ(p.dict_parameters_by_type.at("w"), (std::vector<std::string>{"w1"}));
}

TEST(ModelPrecursor, TetragonalPyramid) {
    REQUIRE_MODEL("tetragonal_pyramid[4mm]");
    const ModelPrecursor p = build("tetragonal_pyramid[4mm]");
    // The one-vertex apex belt lies on the axis at height 1.
    expect_vec_near(p.prototype[0][0], {0.0, 0.0, 1.0}, "apex");
    for (int k = 0; k < 4; ++k) {
        // The ring of four lies at z = -0.25, matching the initial value of h*.
        expect_vec_near(p.prototype[1][k], {std::cos(pi * k / 2), std::sin(pi * k / 2), -0.25}, "ring");
    }
    EXPECT_EQ(p.get_initial_value("h1"), 1.0);
    EXPECT_EQ(p.get_initial_value("h*"), -0.25);
    EXPECT_EQ(p.get_initial_value("w1"), 1.0);
    EXPECT_EQ(p.n_required_perspectives, 2);
    EXPECT_FALSE(p.has_pseudo_horizontal_mirror);
    EXPECT_EQ(p.dihedral_angles[0], (std::vector<double>{0.0}));
}

TEST(ModelPrecursor, IcosahedronHasFixedHeightWave) {
    REQUIRE_MODEL("icosahedron[platonic]");
    const ModelPrecursor p = build("icosahedron[platonic]");
    for (int k = 0; k < 6; ++k) {
        // The six middle vertices alternate in height, even k below the equator and odd k above.
        EXPECT_NEAR(p.prototype[1][k][2], (k % 2 == 0 ? -1 : 1) * 0.18759247408508006, 1e-15) << k;
    }
    EXPECT_NEAR(p.get_initial_value("sc1"), 1.0, 1e-9);
    EXPECT_FALSE(p.set_parameters_to_compute_iteratively.contains("sc1"));
    EXPECT_EQ(p.belt_factors[1].size(), 0u);  // the scale parameter has no factors
    for (const auto& belt : p.prototype) {
        // Every vertex of every belt lies on the unit sphere.
        for (const Vec3& v : belt) EXPECT_NEAR(get_length(v), 1.0, 1e-9);
    }
    EXPECT_EQ(p.n_required_perspectives, 1);
}

TEST(ModelPrecursor, RectangleTwistsAlternately) {
    REQUIRE_MODEL("rectangle[mmm]");
    const ModelPrecursor p = build("rectangle[mmm]");
    const std::vector<double> expected{1.0, -1.0, 1.0, -1.0};
    // Factors alternate +1 and -1 around the four vertices.
    const auto& factors = p.belt_factors[0].at("~phi");
    ASSERT_EQ(factors.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(factors[i], expected[i], 1e-15) << i;
    EXPECT_EQ(p.get_initial_value("w1"), 1.0);
    EXPECT_EQ(p.get_initial_value("~phi1"), 0.0);
    // ~phi1 starts at 0 and is fitted iteratively, and it is listed under the plain type phi.
    EXPECT_TRUE(p.set_parameters_to_compute_iteratively.contains("~phi1"));
    EXPECT_EQ(p.dict_parameters_by_type.at("phi"), (std::vector<std::string>{"~phi1"}));
    EXPECT_EQ(p.ambiguity, 1);
}

TEST(ModelPrecursor, CrownEtherHasSixPhaseVersions) {
    REQUIRE_MODEL("18-crown-6_skeleton[-3m]");
    const ModelPrecursor p = build("18-crown-6_skeleton[-3m]");
    // Six phase versions, each a full precursor of its own.
    EXPECT_EQ(p.ambiguity, 6);
    ASSERT_EQ(p.degenerate_versions.size(), 6u);
    const BeltRecord& stored = p.belt_dicts[0];
    for (int k = 0; k < 6; ++k) {
        const ModelPrecursor& version = p.degenerate_versions[k];
        EXPECT_EQ(version.full_name, "18-crown-6_skeleton[-3m]");
        EXPECT_EQ(version.ambiguity, 1);
        EXPECT_TRUE(version.degenerate_versions.empty());
        // Version k shifts every stored offset by k; for example, version 3 of an offset stored as
        // 0 gets 3.
        for (const std::string key : {"~h_off", "~~h_off", "~w_off", "~phi_off"}) {
            EXPECT_EQ(version.belt_dicts[0].at(key).as_number(), stored.at(key).as_number() + k) << key << " " << k;
        }
    }
    // The double modulation takes its defaults from the single one.
    EXPECT_EQ(stored.at("~~h_off").as_number(), 0.0);
    EXPECT_EQ(stored.at("~phi_off").as_number(), 0.0);
    // Modulated parameters are listed under their base type h or w with their prefixes kept.
    EXPECT_EQ(p.dict_parameters_by_type.at("h"), (std::vector<std::string>{"~h1", "~~h1"}));
    EXPECT_EQ(p.dict_parameters_by_type.at("w"), (std::vector<std::string>{"w1", "~w1"}));
    // ~h1's factors are cos(2 pi i / 6): more than one magnitude, so it is fitted iteratively.
    EXPECT_TRUE(p.set_parameters_to_compute_iteratively.contains("~h1"));
    // w1 is not fitted iteratively, unlike ~h1.
    EXPECT_FALSE(p.set_parameters_to_compute_iteratively.contains("w1"));
}

TEST(ModelPrecursor, ChiralModelGivesBothHandsWithInheritedData) {
    REQUIRE_MODEL("snub_cube[archimedean]");
    REQUIRE_MODEL("gyroelongated_trigonal_bicupola[johnson]");
    for (const std::string name : {"snub_cube[archimedean]", "gyroelongated_trigonal_bicupola[johnson]"}) {
        const ModelPrecursor p = build(name);
        // Chiral models yield two versions, dextro first and laevo second.
        EXPECT_EQ(p.ambiguity, 2) << name;
        ASSERT_EQ(p.degenerate_versions.size(), 2u) << name;
        const ModelPrecursor& dextro = p.degenerate_versions[0];
        const ModelPrecursor& laevo = p.degenerate_versions[1];
        EXPECT_EQ(dextro.full_name, name + "[dextro]");
        EXPECT_EQ(laevo.full_name, name + "[laevo]");
        // laevo keeps the base name; only full_name carries the hand suffix.
        EXPECT_EQ(laevo.name, name);
        EXPECT_EQ(laevo.dihedral_angles, p.dihedral_angles);
        EXPECT_EQ(laevo.dict_parameter_values, p.dict_parameter_values);
        EXPECT_EQ(laevo.n_required_perspectives, p.n_required_perspectives);
        // The dextro version keeps the base prototype unchanged.
        EXPECT_EQ(dextro.prototype, p.prototype);
        // The left hand is the mirror image through the xz plane.
        for (std::size_t b = 0; b < p.belt_dicts.size(); ++b) {
            EXPECT_EQ(laevo.belt_dicts[b].at("phi_init").as_number(), -p.belt_dicts[b].at("phi_init").as_number());
            std::vector<double> mirrored_y, own_y;
            for (const Vec3& v : p.prototype[b]) mirrored_y.push_back(-v[1]);
            for (const Vec3& v : laevo.prototype[b]) own_y.push_back(v[1]);
            // Both lists are sorted because the mirrored vertices need not come in the same order.
            std::sort(mirrored_y.begin(), mirrored_y.end());
            std::sort(own_y.begin(), own_y.end());
            for (std::size_t i = 0; i < own_y.size(); ++i) EXPECT_NEAR(own_y[i], mirrored_y[i], 1e-12) << name;
        }
    }
    const ModelPrecursor snub = build("snub_cube[archimedean]");
    const auto& laevo_belts = snub.degenerate_versions[1].belt_dicts;
    const std::size_t n = laevo_belts.size();
    // In the last two belts the base model stores the negative twist and laevo the positive one.
    for (std::size_t b = n - 2; b < n; ++b) {
        EXPECT_NEAR(laevo_belts[b].at("phi_init").as_number(), 0.574826, 1e-6) << b;
        EXPECT_NEAR(snub.belt_dicts[b].at("phi_init").as_number(), -0.574826, 1e-6) << b;
    }
}

TEST(ModelPrecursor, ProportionalAndReferenceTwistInitialValues) {
    REQUIRE_MODEL("rhombohedron[dynamic]");
    REQUIRE_MODEL("cuboctahedron[4/m]");
    const ModelPrecursor rhombohedron = build("rhombohedron[dynamic]");
    // >h1 starts at 1 and applies a factor of one third to each vertex of belt 1.
    EXPECT_NEAR(rhombohedron.get_initial_value(">h1"), 1.0, 1e-15);
    EXPECT_EQ(rhombohedron.belt_factors[1].at(">h"), (std::vector<double>{1.0 / 3, 1.0 / 3, 1.0 / 3}));
    // Factors 1 and 1/3: the update is no plain mean.
    EXPECT_TRUE(rhombohedron.set_parameters_to_compute_iteratively.contains(">h1"));
    const ModelPrecursor cuboctahedron = build("cuboctahedron[4/m]");
    // phi* starts at π/4 and phi1 at 0; both count as phi parameters, with phi1 listed first.
    EXPECT_NEAR(cuboctahedron.get_initial_value("phi*"), pi / 4, 1e-15);
    EXPECT_EQ(cuboctahedron.get_initial_value("phi1"), 0.0);
    EXPECT_EQ(cuboctahedron.dict_parameters_by_type.at("phi"), (std::vector<std::string>{"phi1", "phi*"}));
}

TEST(ModelPrecursor, BundleModelListsVariablesAndConstrainedParameters) {
    REQUIRE_MODEL("bailar_twist[dynamic]");
    const ModelPrecursor p = build("bailar_twist[dynamic]");
    // Scale and bundle variables are listed under their own types, and h1, being constrained by
    // v1, leaves no h entry.
    EXPECT_EQ(p.dict_parameters_by_type.at("sc"), (std::vector<std::string>{"sc1"}));
    EXPECT_EQ(p.dict_parameters_by_type.at("b"), (std::vector<std::string>{"v1"}));
    EXPECT_FALSE(p.dict_parameters_by_type.contains("h"));
    EXPECT_EQ(p.dict_constrained_parameters_by_variable.at("v1"), (std::vector<std::string>{"phi1", "h1", "w1"}));
    // Each constrained parameter keeps its function of the variable as a string.
    EXPECT_EQ(p.dict_function_strings_by_constrained_parameter.at("phi1"), "0.5 * v1");
    EXPECT_EQ(p.get_initial_value("v1"), 0.0);
    // v1 starts at 0 and is fitted iteratively.
    EXPECT_TRUE(p.set_parameters_to_compute_iteratively.contains("v1"));
    ASSERT_EQ(p.bundle_layouts.size(), 1u);
    // constrained[1] spans all six vertices, with factor +1 for vertices 0 to 2 and -1 for
    // vertices 3 to 5.
    EXPECT_EQ(p.bundle_layouts[0].constrained[1].factors, (std::vector<double>{1, 1, 1, -1, -1, -1}));
    EXPECT_EQ(p.bundle_layouts[0].constrained[1].vertices, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(p.dict_types_by_parameter.at("phi1"), "phi");
}

TEST(ModelPrecursor, OnlyAxisBeltsMeasureAgainstXAxis) {
    REQUIRE_MODEL("linear_molecule[{inf}/m]");
    const ModelPrecursor p = build("linear_molecule[{inf}/m]");
    EXPECT_EQ(p.ambiguity, 1);
    // Each belt's dihedral list holds a single 0.
    for (const auto& belt : p.dihedral_angles) EXPECT_EQ(belt, (std::vector<double>{0.0}));
}

TEST(ModelPrecursor, BeltCompletion) {
    // The middle belt holds a staggered twist, a double-modulated height ~~h, a proportional width
    // >w and an explicit w_init.
    BeltRecords belts{{{"n", 2}}, {{"n", 3}, {"phi_init", "staggered"}, {"~~h", "a"}, {">w", "b"}, {"w_init", 0.5}},
                      {{"n", 4}, {"phi_init", "staggered"}}};
    complete_belt_dicts(belts);
    EXPECT_EQ(belts[1].at("phi_init").as_number(), pi / 2);  // n odd after m = 2 even
    // A staggered belt of four following a belt of three gets π/4.
    EXPECT_EQ(belts[2].at("phi_init").as_number(), pi / 4);
    // A missing h_init defaults to 1.0.
    EXPECT_EQ(belts[0].at("h_init").as_number(), 1.0);
    // ~~h gets frequency 2, offset 0 and initial value 0 by default.
    EXPECT_EQ(belts[1].at("~~h_frq").as_int(), 2);
    EXPECT_EQ(belts[1].at("~~h_off").as_number(), 0.0);
    EXPECT_EQ(belts[1].at("~~h_init").as_number(), 0.0);
    // >w gets a default factor of 0.5.
    EXPECT_EQ(belts[1].at(">w_factor").as_number(), 0.5);
    // Completion is idempotent: a second pass leaves the belts equal to this copy.
    const BeltRecords once = belts;
    complete_belt_dicts(belts);
    EXPECT_EQ(belts, once);
}

TEST(ModelPrecursor, CustomModelFaultsAreErrors) {
    const std::vector<ModelRecord> faulty{
        // A width parameter only in "-" form: its initial value divides by zero.
        custom({{{"n", 3}, {"w", "-w1"}}, {{"n", 3}, {"h_init", -1.0}}}),
        // A bundle without a domain.
        custom({{{"n", 3}, {"h", "h1"}}, {{"n", 3}, {"h_init", -1.0}, {"h", "-h1"}}},
               {.parameter_bundles = {{"v1", {{"h1", "v1"}}}}}),
        // Vertex 0 on the axis although w_init is not 0.
        custom({{{"n", 4}, {"~w_init", -1.0}}, {{"n", 4}, {"h_init", -1.0}}}),
        custom({{{"n", 0}}}),
        custom({{{"n", 3}, {"phi_init", "twisted"}}}),
    };
    for (const ModelRecord& model : faulty) {
        // Building any of these records throws InvalidModel; the belt count is streamed to help
        // tell the records apart.
        EXPECT_THROW(ModelPrecursor{model}, InvalidModel) << model.belts.size();
    }
}

TEST(ModelPrecursor, ZeroPrecursorAndUnflattening) {
    // ZERO_PRECURSOR gives the empty model: no prototype, zero vertices and the name zero_model.
    EXPECT_TRUE(ZERO_PRECURSOR().prototype.empty());
    EXPECT_EQ(ZERO_PRECURSOR().name, "zero_model");
    EXPECT_EQ(ZERO_PRECURSOR().n_vertices, 0);
    using Pieces = std::vector<std::vector<int>>;
    // Splits the flat map into pieces of the given belt sizes; for example, sizes 3 and 3 take
    // {4,5,3} and then {0,1,2}.
    EXPECT_EQ(unflatten_belt_map({4, 5, 3, 0, 1, 2}, {3, 3}), (Pieces{{4, 5, 3}, {0, 1, 2}}));
    // Items beyond the total of the sizes are dropped, so 9 is left out.
    EXPECT_EQ(unflatten_belt_map({0, 1, 2, 3, 9}, {1, 3}), (Pieces{{0}, {1, 2, 3}}));
    // Too few items leave the later pieces short or empty.
    EXPECT_EQ(unflatten_belt_map({0, 1}, {1, 3, 2}), (Pieces{{0}, {1}, {}}));
}

TEST(ModelPrecursor, EveryLibraryModelBuildsCentredWithItsVersions) {
    for (const auto& [name, belts] : builtin_model_tables().dict_model_blueprints) {
        SCOPED_TRACE(name);
        const ModelPrecursor p = build(name);
        Vec3 sum = ZERO_VEC;
        // Sums every vertex of the flat prototype, starting from ZERO_VEC.
        for (const Vec3& v : p.get_flat_prototype()) sum = add_vec(sum, v);
        // The centroid's squared length must stay within 1e-10.
        EXPECT_LE(get_squared_length(scale(sum, 1.0 / p.n_vertices)), 1e-10);
        EXPECT_EQ(p.n_vertices, p.dict_info.n_vertices);
        // There is one degenerate version per unit of ambiguity.
        EXPECT_EQ(p.degenerate_versions.size(), static_cast<std::size_t>(p.ambiguity));
        for (const ParameterLayout& layout : p.parameter_layouts) {
            EXPECT_FALSE(layout.vertices.empty()) << layout.name;
            // Scale layouts may have no factors, as the icosahedron's does; every other layout
            // needs one factor per vertex.
            if (layout.type != ParameterClass::sc) {
                EXPECT_EQ(layout.factors.size(), layout.vertices.size()) << layout.name;
            }
        }
    }
}
