/*
 * Checks OrderedMap: a key repeated in the initializer keeps its first position but takes the last
 * value, insert_or_assign appends new keys and overwrites existing ones in place, and erase
 * reports whether anything was removed. A copy of the vertex-count index grows without changing
 * the built-in one.
 */
#include <gtest/gtest.h>

#include "library/model_tables.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst {
namespace {

TEST(OrderedMap, KeepsInsertionOrderAndReplacesInPlace) {
    OrderedMap<std::string, int> map{{"b", 1}, {"a", 2}, {"b", 3}};
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.entries()[0], (std::pair<std::string, int>{"b", 3}));
    map.insert_or_assign("c", 4);
    map.insert_or_assign("a", 5);
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(map.at("a"), 5);
    EXPECT_TRUE(map.erase("b"));
    EXPECT_FALSE(map.erase("b"));
    EXPECT_EQ(map.find_value("b"), nullptr);
    EXPECT_THROW((void)map.at("b"), std::out_of_range);
}

// A working copy of the index takes a count not yet present after all built-in counts.
TEST(OrderedMap, NewVertexCountGoesAfterTheLargest) {
    NamesByCount index = DICT_MODEL_NAMES_BY_CN();
    index.insert_or_assign(19, {"my_custom_model[custom]"});
    EXPECT_EQ(index.entries().back().first, 19);
    // 60 was the last count, so 19 is appended after it rather than placed in numeric order.
    EXPECT_EQ(index.entries()[index.size() - 2].first, 60);
    EXPECT_EQ(find_model_names_by_cn(DICT_MODEL_NAMES_BY_CN(), 19), nullptr);
}

}  // namespace
}  // namespace morphalyst
