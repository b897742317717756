// The models fixed by the family rules and the fully specified rows, value by value where the
// values are given, and by their geometry where the rule states it.

#include <gtest/gtest.h>

#include <cmath>

#include "library/model_tables.hpp"
#include "prototype_for_tests.hpp"

namespace morphalyst {
namespace {

using testing_support::build_prototype;

const BeltRecords& belts_of(const std::string& name) { return DICT_MODEL_BLUEPRINTS().at(name); }
const InfoRecord& info_of(const std::string& name) { return DICT_MODEL_BITS_N_BOBS().at(name); }

// Each row is compared whole, so any extra, missing or changed key or value fails the case.
TEST(FamilyModels, FullySpecifiedRowsAreStoredExactly) {
    struct Case { std::string name; BeltRecords belts; };
    const std::vector<Case> cases = {
        {"octahedron[platonic]",
         {{{"n", 1}, {"w_init", 0.0}, {"h_init", 1.0}, {"sc", "sc1"}},
          {{"n", 4}, {"h_init", 0.0}, {"sc", "sc1"}},
          {{"n", 1}, {"w_init", 0.0}, {"h_init", -1.0}, {"sc", "sc1"}}}},
        {"trigonal_antiprism[-3m]",
         {{{"n", 3}, {"h_init", 1.0}, {"w", "w1"}, {"h", "h1"}},
          {{"n", 3}, {"h_init", -1.0}, {"w", "w1"}, {"h", "-h1"}, {"phi_init", "staggered"}}}},
        {"tetragonal_pyramid[4mm]",
         {{{"n", 1}, {"w_init", 0.0}, {"h", "h1"}}, {{"n", 4}, {"w", "w1"}, {"h", "h*"}, {"h_init", -0.25}}}},
        {"twisted_trigonal_prism[32]",
         {{{"n", 3}, {"h_init", 1.0}, {"phi", "phi1"}, {"w", "w1"}, {"h", "h1"}},
          {{"n", 3}, {"h_init", -1.0}, {"phi", "-phi1"}, {"w", "w1"}, {"h", "-h1"}}}},
        {"bicapped_pentagonal_prism[-{10}m2]",
         {{{"n", 1}, {"w_init", 0.0}, {"h_init", 1.0}, {"h", "h1"}},
          {{"n", 5}, {"h_init", 1.0}, {"w", "w1"}, {"h", "h2"}},
          {{"n", 5}, {"h_init", -1.0}, {"w", "w1"}, {"h", "-h2"}},
          {{"n", 1}, {"w_init", 0.0}, {"h_init", -1.0}, {"h", "-h1"}}}},
        {"tripod[3m]",
         {{{"n", 1}, {"w_init", 0.0}, {"h_init", 0.45}, {"h", "h1"}},
          {{"n", 3}, {"w", "w1"}, {"h", "h*"}, {"h_init", -0.15}}}},
        {"rhombus[mmm]", {{{"n", 4}, {"h_init", 0.0}, {"w", "w1"}, {"~w", "~w1"}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(belts_of(c.name), c.belts) << c.name;

    const InfoRecord& octahedron = info_of("octahedron[platonic]");
    EXPECT_EQ(octahedron.tags, (std::set<std::string>{"#antiprism", "#cubic", "#deltahedron", "#equidistant",
                                                      "#equilateral", "#essential", "#platonic",
                                                      "#represents_point_group", "#rigid", "#uniform"}));
    EXPECT_EQ(octahedron.shape_type, "spherical");
    EXPECT_EQ(octahedron.axis, "4/m");
    const InfoRecord& antiprism = info_of("trigonal_antiprism[-3m]");
    EXPECT_EQ(antiprism.tags, (std::set<std::string>{"#antiprism", "#dynamic", "#equidistant", "#essential",
                                                     "#represents_point_group", "#trigonal"}));
    // The antiprism's rings share w1, and h1 appears on both rings (once with a minus sign), so
    // the model has two variables.
    EXPECT_EQ(antiprism.n_variables, 2);
    EXPECT_EQ(info_of("tetragonal_pyramid[4mm]").shape_type, "");
    EXPECT_TRUE(info_of("tetrapod[4mm]").central_atom_is_assigned);
    EXPECT_FALSE(info_of("tetragonal_pyramid[4mm]").central_atom_is_assigned);
}

TEST(FamilyModels, MissingHeightOrRadiusIsOne) {
    // The apex of the tetragonal pyramid has no height key and sits at 1.0.
    const auto prototype = build_prototype(belts_of("tetragonal_pyramid[4mm]"));
    EXPECT_FALSE(belts_of("tetragonal_pyramid[4mm]")[0].has("h_init"));
    // The apex belt has no h_init, so this checks that the default height is 1.0.
    EXPECT_DOUBLE_EQ(prototype[0][0][2], 1.0);
    EXPECT_FALSE(belts_of("tetragonal_pyramid[4mm]")[1].has("w_init"));
    // The four-ring has no w_init, so its second vertex must lie at radius 1.0 from the axis.
    EXPECT_DOUBLE_EQ(std::hypot(prototype[1][1][0], prototype[1][1][1]), 1.0);
}

TEST(FamilyModels, MonocappedTrigonalFrustumKeepsItsFourteenDecimals) {
    const BeltRecords& belts = belts_of("monocapped_trigonal_frustum[3m]");
    // The height is stored exactly as the fourteen-decimal literal and is not rounded further.
    EXPECT_EQ(belts[2].at("h_init").as_number(), -0.63333333333333);
    Vec3 sum = ZERO_VEC;
    for (const auto& ring : build_prototype(belts))
        for (const Vec3& v : ring) sum = add_vec(sum, v);
    // The centroid is the sum over the seven vertices divided by seven. Because the height is cut
    // at fourteen decimals, the centroid is slightly off the origin: its offset must be above zero
    // but below 1e-14.
    const double offset = get_length(scale(sum, 1.0 / 7.0));
    EXPECT_GT(offset, 0.0);
    EXPECT_LT(offset, 1e-14);
}

// With a non-zero amplitude, ~phi (offset 0.5) makes a rectangle of a four-ring and ~w
// (offset 0.0) a rhombus.
TEST(FamilyModels, FourRingModulationsGiveRectangleRhombusParallelogram) {
    struct Case { std::string model; bool equal_sides; bool equal_diagonals; };
    const std::vector<Case> cases = {{"rectangle[mmm]", false, true},
                                     {"rhombus[mmm]", true, false},
                                     {"parallelogram[2/m]", false, false}};
    for (const auto& c : cases) {
        BeltRecord ring = belts_of(c.model)[0];
        // An amplitude is set only for the modulation the ring carries, so the four-ring departs
        // from a square.
        if (ring.has("~phi")) ring.set("~phi_init", 0.2);
        if (ring.has("~w")) ring.set("~w_init", 0.15);
        const auto v = build_prototype({ring})[0];
        // v0v1 and v1v2 are adjacent sides; v0v2 and v1v3 are the diagonals. A rectangle keeps
        // equal diagonals, a rhombus keeps equal sides, and a parallelogram keeps neither.
        const double side_a = get_distance(v[0], v[1]), side_b = get_distance(v[1], v[2]);
        const double diagonal_a = get_distance(v[0], v[2]), diagonal_b = get_distance(v[1], v[3]);
        EXPECT_EQ(std::abs(side_a - side_b) < 1e-12, c.equal_sides) << c.model;
        EXPECT_EQ(std::abs(diagonal_a - diagonal_b) < 1e-12, c.equal_diagonals) << c.model;
        // Opposite sides stay equal and parallel: the midpoints of both diagonals coincide.
        EXPECT_LT(get_distance(midpoint(v[0], v[2]), midpoint(v[1], v[3])), 1e-12) << c.model;
    }
}

TEST(FamilyModels, UniformPrismsAndAntiprismsHaveEqualEdgesOnTheUnitSphere) {
    for (const char* name : {"trigonal_prism[uniform]", "pentagonal_prism[uniform]", "hexagonal_prism[uniform]",
                             "tetragonal_antiprism[uniform]", "pentagonal_antiprism[uniform]",
                             "hexagonal_antiprism[uniform]"}) {
        const auto prototype = build_prototype(belts_of(name));
        const auto& top = prototype[0];
        const auto& bottom = prototype[1];
        // The ring edge joins two neighbouring top vertices. The lateral edge is the shortest
        // distance from top vertex 0 to any bottom vertex, which is the prism's vertical edge or
        // the nearer antiprism neighbour.
        const double ring_edge = get_distance(top[0], top[1]);
        double lateral_edge = INFINITY;
        for (const Vec3& v : bottom) lateral_edge = std::min(lateral_edge, get_distance(top[0], v));
        // Equal edges within 1e-12 and unit length for every vertex together make the prism or
        // antiprism uniform.
        EXPECT_NEAR(ring_edge, lateral_edge, 1e-12) << name;
        for (const auto& ring : prototype)
            for (const Vec3& v : ring) EXPECT_NEAR(get_length(v), 1.0, 1e-12) << name;
    }
}

TEST(FamilyModels, EquidistantPyramidsAndBipyramidsHaveAllVerticesAtOne) {
    for (const char* name : {"tetragonal_pyramid[equidistant]", "pentagonal_pyramid[equidistant]",
                             "hexagonal_pyramid[equidistant]", "trigonal_bipyramid[equidistant]",
                             "pentagonal_bipyramid[equidistant]", "hexagonal_bipyramid[equidistant]",
                             "octahedron[platonic]", "tetrahedron[platonic]"}) {
        // Pyramids, bipyramids and the two platonic solids must place every vertex, apex and caps
        // included, at distance one from the origin.
        const auto prototype = build_prototype(belts_of(name));
        for (const auto& ring : prototype)
            for (const Vec3& v : ring) EXPECT_NEAR(get_length(v), 1.0, 1e-12) << name;
    }
}

}  // namespace
}  // namespace morphalyst
