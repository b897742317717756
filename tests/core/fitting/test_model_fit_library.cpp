// Every model of the library fitted to itself and to a random member of its family.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fit_test_support.hpp"
#include "library/model_tables.hpp"

using namespace morphalyst;
using namespace morphalyst::testing;

namespace {

// Every version that the arrangement would fit (both hands, every phase position).
std::vector<ModelPrecursor> all_library_versions() {
    std::vector<ModelPrecursor> versions;
    for (const auto& [count, names] : builtin_model_tables().dict_model_names_by_cn) {
        for (const std::string& name : names) {
            if (!builtin_model_tables().dict_model_blueprints.contains(name)) continue;
            const ModelPrecursor p(get_model_record(builtin_model_tables(), name));
            versions.insert(versions.end(), p.degenerate_versions.begin(), p.degenerate_versions.end());
        }
    }
    return versions;
}

}  // namespace

TEST(ModelFitLibrary, EveryModelFitsItsOwnPrototype) {
    for (const ModelPrecursor& p : all_library_versions()) {
        SCOPED_TRACE(p.full_name);
        TestArrangement a = arrange(p.prototype);
        ModelFit fit(a.environment, p, a.belts, a.map);
        fit_fully(fit);
        EXPECT_LT(fit.delta(), 1e-6);
    }
}

TEST(ModelFitLibrary, EveryModelRecoversARandomFamilyMember) {
    std::mt19937 random(20261215);
    for (const ModelPrecursor& p : all_library_versions()) {
        SCOPED_TRACE(p.full_name);
        const std::vector<Vec3> member = move_randomly(random_family_member(p, random), random);
        TestArrangement a = arrange(to_belts(member, p.get_belt_lengths()));
        // The pairing is given, as a parent fit would give it: the fit keeps the order.
        const ModelFit pairing_source(a.environment, p, a.belts, a.map);
        ModelFitOptions options;
        options.parent_model = &pairing_source;
        ModelFit fit(a.environment, p, a.belts, a.map, options);
        fit_fully(fit);
        EXPECT_LT(fit.delta(), 1e-3);
    }
}

TEST(ModelFitLibrary, F24CageModelReachesTheClathrateCage) {
    // The Ge24 cage of type-I clathrates (angstrom): hexagons of radius 2.40 at heights +-2.68,
    // the zig-zag of twelve at radius 4.0 and heights +-0.67; its edges are 2.4 to 2.6 long.
    const auto ring = [](double radius, double height, double phase) {
        std::vector<Vec3> belt;
        for (int k = 0; k < 6; ++k) {
            const double angle = phase + k * std::numbers::pi / 3.0;
            belt.push_back({radius * std::cos(angle), radius * std::sin(angle), height});
        }
        return belt;
    };
    const double staggered = std::numbers::pi / 6.0;
    TestArrangement a = arrange({ring(2.40, 2.68, 0.0), ring(4.0, 0.67, 0.0), ring(4.0, -0.67, staggered),
                                 ring(2.40, -2.68, staggered)});
    const ModelPrecursor p(get_model_record(builtin_model_tables(), "truncated_hexagonal_trapezohedron[dynamic]"));
    ModelFit fit(a.environment, p.degenerate_versions.at(0), a.belts, a.map);
    fit_fully(fit);
    EXPECT_LT(fit.delta(), 2.0);
}
