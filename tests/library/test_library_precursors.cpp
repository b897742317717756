// Every model of the library yields a precursor, and the precursor's prototype agrees with
// the one built independently here from the same belts.

#include <gtest/gtest.h>

#include "core/models/model_precursor.hpp"
#include "library/model_tables.hpp"
#include "prototype_for_tests.hpp"

namespace morphalyst {
namespace {

TEST(LibraryPrecursors, EveryModelPresentBuildsItsPrototype) {
    const ModelTables& tables = builtin_model_tables();
    for (const auto& [name, belts] : tables.dict_model_blueprints) {
        SCOPED_TRACE(name);
        const ModelRecord record = get_model_record(tables, name);
        std::vector<Vec3> actual;
        ASSERT_NO_THROW(actual = ModelPrecursor(record).get_flat_prototype());
        std::vector<Vec3> expected;
        for (const auto& ring : testing_support::build_prototype(belts))
            expected.insert(expected.end(), ring.begin(), ring.end());
        ASSERT_EQ(actual.size(), expected.size());
        ASSERT_EQ(static_cast<int>(actual.size()), record.info.n_vertices);
        for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_LT(get_distance(actual[i], expected[i]), 1e-9) << i;
    }
}

}  // namespace
}  // namespace morphalyst
