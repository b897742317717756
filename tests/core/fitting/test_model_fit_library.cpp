// Every model of the library fitted to itself and to a random member of its family.

#include <gtest/gtest.h>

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
