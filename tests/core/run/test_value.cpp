/*
 * Checks the Value type through its public calls. Scalar kinds stay distinct under equality. Sets
 * drop duplicates and compare without regard to order. Maps keep the position of a key's first
 * insertion, replace values in place, and also compare without regard to order.
 */
#include "core/base/value.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace morphalyst;

TEST(Value, KindsStayDistinct) {
    EXPECT_TRUE(Value(true).is_bool());
    EXPECT_TRUE(Value(3).is_int());
    EXPECT_TRUE(Value(std::size_t{3}).is_int());
    EXPECT_TRUE(Value(3.0).is_double());
    EXPECT_TRUE(Value("x").is_text());
    // Equality compares the kind before the number, so the int 1 differs from both the double 1.0
    // and true.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value::tuple({1}), Value::list({1}));
    // Doubles compare so that signed zeros are equal and NaN equals NaN, which the built-in ==
    // does not do.
    EXPECT_EQ(Value(0.0), Value(-0.0));
    EXPECT_EQ(Value(std::nan("")), Value(std::nan("")));
    EXPECT_EQ(Value(2).as_double(), 2.0);
    EXPECT_THROW(Value("x").as_int(), ValueError);
    // as_int refuses a double with a fractional part and throws instead of returning an int.
    EXPECT_THROW(Value(1.5).as_int(), ValueError);
}

TEST(Value, SetsAreUniqueAndUnordered) {
    Value s = Value::set({"a", "b", "a"});
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(s, Value::set({"b", "a"}));
    s.add_item("c");
    s.add_item("a");
    EXPECT_EQ(s.size(), 3u);
    EXPECT_TRUE(s.has_item("c"));
    EXPECT_FALSE(s.has_item(Value::tuple({"c"})));
}

TEST(Value, MapsKeepInsertionOrderAndReplaceInPlace) {
    // The duplicate key "n" keeps its first position, at index 0, but takes the later value 8.
    Value m = Value::map({{"n", 6}, {"h", "h1"}, {"n", 8}});
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m.as_map().entries[0].first, Value("n"));
    EXPECT_EQ(m.at("n"), Value(8));
    m.insert_or_assign("h", "h2");
    // Keys need not be text: a tuple is a valid key, and it is appended after "h".
    m.insert_or_assign(Value::tuple({3, 4}), 4);
    EXPECT_EQ(m.as_map().entries[1].second, Value("h2"));
    EXPECT_EQ(m.at(Value::tuple({3, 4})), Value(4));
    EXPECT_EQ(m.find("missing"), nullptr);
    EXPECT_THROW(m.at("missing"), ValueError);
    // Equality of maps does not depend on order.
    EXPECT_EQ(Value::map({{"a", 1}, {"b", 2}}), Value::map({{"b", 2}, {"a", 1}}));
    EXPECT_NE(Value::map({{"a", 1}}), Value::map({{"a", 2}}));
}
