/*
 * Tests process_input_string, which turns an entry text into a typed Value by looking up the
 * keyword's data type in the entry tables, along with its helpers. Each reading carries a status:
 * value, empty for no text, invalid with diagnostics, or no_value for keywords that take none.
 * Nested types are converted piece by piece after splitting on commas, and by default on spaces,
 * outside parentheses. Each failing conversion adds a message, innermost first. get_pruned_string
 * and tuple_to_string go the other way, turning stored values into entry texts that read back
 * equal, and typed_value_fits checks stored values against the same rules.
 */
#include "core/settings/typed_entries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/settings/entry_tables.hpp"
#include "core/base/text_forms.hpp"

namespace morphalyst {
namespace {

using Status = EntryReading::Status;

// One expected reading; literal is compared only when status is value.
struct ReadingCase {
    const char* keyword;
    std::string text;
    Status status;
    std::string literal;  // literal text of the value, for Status::value
};

TEST(TypedEntries, ReadsEveryKindOfEntry) {
    // Beyond the grouped rules, these cases show that overflow to infinity and division by zero
    // are invalid, a float where an integer is due is refused rather than truncated, a bracketed
    // lone integer like (5) becomes a one-element tuple, a set drops a repeated item, and a
    // duplicate map key keeps its last value.
    const ReadingCase cases[] = {
        // Numbers are expressions; blanks alone are 0.0; the empty text is "nothing entered".
        {"d_min", "1/2", Status::value, "0.5"},
        {"d_min", "   ", Status::value, "0.0"},
        {"d_min", "", Status::empty, ""},
        {"d_min", "abc", Status::invalid, ""},
        {"d_max", "sqrt(4) + 1", Status::value, "3.0"},
        {"d_max", "1e308*10", Status::invalid, ""},
        {"variable_tax", "1/0", Status::invalid, ""},
        // Integers: signed decimal, blanks around, limits of DICT_LIMITS.
        {"n_ligands", " 12 ", Status::value, "12"},
        {"n_ligands", "-3", Status::value, "-3"},
        {"n_ligands", "+7", Status::value, "7"},
        {"n_ligands", "1.5", Status::invalid, ""},
        {"n_ligands", "99999999999", Status::invalid, ""},
        {"int_greater_zero", "0", Status::invalid, ""},
        {"pos_int_incl_zero", "0", Status::value, "0"},
        // Sequences.
        {"coordination_spheres", "1, 2", Status::value, "(1, 2)"},
        {"coordination_spheres", "(1 2)", Status::value, "(1, 2)"},
        {"coordination_spheres", "0", Status::invalid, ""},
        {"raw_custom_axis", "1/3, 2/3, 0.5", Status::value, "(0.3333333333333333, 0.6666666666666666, 0.5)"},
        {"raw_custom_axis", "1, 2", Status::invalid, ""},
        {"dummy_coordinates", "0 0 0", Status::value, "((0.0, 0.0, 0.0),)"},
        {"dummy_coordinates", "0.5, 0.5, 0", Status::value, "((0.5, 0.5, 0.0),)"},
        {"dummy_coordinates", "(0, 0, 0), (0.5, 0.5, 0.5)", Status::value, "((0.0, 0.0, 0.0), (0.5, 0.5, 0.5))"},
        {"dummy_coordinates", "(0, 0), (1, 1, 1)", Status::invalid, ""},
        {"central_atom_criteria", "Na, O *X", Status::value, "('Na', 'O', '*X')"},
        {"map_tuple_outer", "(1, 2, 3), (5)", Status::value, "(((1, 2, 3),), ((5,),))"},
        {"set_overlaps", "2, 2, 3", Status::value, "{2, 3}"},
        // Ambiguous entries.
        {"phi_init", "staggered", Status::value, "staggered"},
        {"phi_init", "pi/4", Status::value, "0.7853981633974483"},
        {"phi_init", "stagger", Status::invalid, ""},
        // Texts: first characters, forbidden substrings, ASCII, the infinity sign.
        {"h", "pi1", Status::invalid, ""},
        {"h", "h**2", Status::invalid, ""},
        {"h", "-h1", Status::value, "-h1"},
        {"h", "h*", Status::value, "h*"},
        {"h", "+h1", Status::invalid, ""},
        {"sc", "1sc", Status::invalid, ""},
        {"sc", "#sc", Status::value, "#sc"},
        {"name", "my model", Status::invalid, ""},
        {"name", "my_model[x]", Status::value, "my_model[x]"},
        {"point_group", "\xE2\x88\x9E/m", Status::value, "\xE2\x88\x9E/m"},
        {"point_group", "\xC3\xA9", Status::invalid, ""},
        {"bundle", "x-1", Status::invalid, ""},
        {"dependency", "2*x", Status::value, "2*x"},
        {"dependency", "x", Status::value, "x"},
        {"dependency", "*x", Status::invalid, ""},
        // Maps.
        {"dict_atom_degrees", "4: 2, 1: 6", Status::value, "{4: 2, 1: 6}"},
        {"dict_atom_degrees", "4: 2, 1", Status::invalid, ""},
        {"dict_atom_degrees", "4: 2, 4: 3", Status::value, "{4: 3}"},
        {"dict_atom_degrees", "4:: 2", Status::invalid, ""},
        {"dict_dendritic_ids", "(3 2): 2", Status::value, "{(3, 2): 2}"},
        {"dict_dendritic_ids", "(3, 4): 4, (2 2): 1", Status::value, "{(3, 4): 4, (2, 2): 1}"},
        // Keywords without a value.
        {"no_such_keyword", "12", Status::no_value, ""},
        {"none", "12", Status::no_value, ""},
    };
    for (const ReadingCase& c : cases) {
        const EntryReading reading = process_input_string(c.keyword, c.text);
        EXPECT_EQ(reading.status, c.status) << c.keyword << " '" << c.text << "'";
        // Only value readings are compared as literal text.
        if (c.status == Status::value && reading.has_value()) {
            EXPECT_EQ(literal_text(reading.value), c.literal) << c.keyword << " '" << c.text << "'";
        }
        // Diagnostics must appear exactly for invalid readings and never for value, empty or
        // no_value.
        EXPECT_EQ(reading.diagnostics.empty(), c.status != Status::invalid) << c.keyword << " '" << c.text << "'";
    }
}

TEST(TypedEntries, FailuresNameEveryEnclosingConversion) {
    // The inner int_greater_zero failure on '0' is reported first, then the outer
    // coordination_spheres failure with the full text.
    const EntryReading reading = process_input_string("coordination_spheres", "1, 0");
    ASSERT_TRUE(reading.is_invalid());
    ASSERT_EQ(reading.diagnostics.size(), 2u);
    EXPECT_EQ(reading.diagnostics[0], "'0' is not a valid entry for 'int_greater_zero'");
    EXPECT_EQ(reading.diagnostics[1], "'1, 0' is not a valid entry for 'coordination_spheres'");
}

TEST(TypedEntries, WithoutSpacesOnlyCommasSeparateAndEmptyPiecesFail) {
    // With the last argument false, only commas split, so 'a b' stays one piece and an empty piece
    // between commas is invalid; with true, the empty piece is accepted.
    EXPECT_EQ(quoted_literal_text(process_input_string("tuple_of_strings", "a b,c", false).value), "('a b', 'c')");
    EXPECT_TRUE(process_input_string("tuple_of_strings", "a,,c", false).is_invalid());
    EXPECT_TRUE(process_input_string("tuple_of_strings", "a,,c", true).has_value());
}

TEST(TypedEntries, RefusesHugeTextsQuicklyAndNamesThemBriefly) {
    // A text of 2^20 digits must be refused with a single message under 200 characters.
    const std::string huge(1 << 20, '1');
    for (const char* keyword : {"d_min", "name", "coordination_spheres", "dict_atom_degrees"}) {
        const EntryReading reading = process_input_string(keyword, huge);
        EXPECT_TRUE(reading.is_invalid()) << keyword;
        ASSERT_EQ(reading.diagnostics.size(), 1u);
        EXPECT_LT(reading.diagnostics[0].size(), 200u);
    }
    // Deep brackets and stray separators give a message, not a crash.
    for (const std::string& text : {std::string(5000, '(') + "1" + std::string(5000, ')'), std::string(9000, ','),
                                    std::string("((((,,::))))"), std::string(":"), std::string(")(")}) {
        for (const auto& [keyword, type] : DICT_DATA_TYPES()) {
            const EntryReading reading = process_input_string(keyword, text);
            EXPECT_TRUE(reading.has_value() || reading.is_invalid() || reading.status == Status::no_value) << keyword;
        }
    }
}

TEST(TypedEntries, SplitsOutsideParentheses) {
    // Commas inside parentheses do not split, and each piece loses its enclosing pair. Repeated
    // separators make no empty pieces, and a tab is not a separator.
    EXPECT_EQ(get_split("(0, 0, 0), (1/2, 0.623, 0)"), (std::vector<std::string>{"0, 0, 0", "1/2, 0.623, 0"}));
    EXPECT_EQ(get_split("a b,,c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(get_split("a b,,c", false), (std::vector<std::string>{"a b", "c"}));
    // A pair enclosing the whole text is removed once, leaving its content as one piece.
    EXPECT_EQ(get_split("((1 2) (3))"), (std::vector<std::string>{"(1 2) (3)"}));
    EXPECT_EQ(get_split("a\tb"), (std::vector<std::string>{"a\tb"}));
}

TEST(TypedEntries, StoredValuesBecomeEntryTexts) {
    // Texts print bare and floats in their shortest literal form. A top-level tuple loses its
    // parentheses while inner tuples keep theirs, and a one-element tuple used as a map key keeps
    // its trailing comma.
    EXPECT_EQ(get_pruned_string(Value("octahedron")), "octahedron");
    EXPECT_EQ(get_pruned_string(Value(0.1)), "0.1");
    EXPECT_EQ(get_pruned_string(Value(1e-05)), "1e-05");
    EXPECT_EQ(get_pruned_string(Value(12)), "12");
    EXPECT_EQ(get_pruned_string(Value::tuple({1, 2})), "1, 2");
    EXPECT_EQ(get_pruned_string(Value::tuple({Value::tuple({0.0, 0.5, 1.0})})), "(0.0, 0.5, 1.0)");
    EXPECT_EQ(get_pruned_string(Value::tuple({"ring[6]", "bond"})), "ring[6], bond");
    EXPECT_EQ(get_pruned_string(Value::map({{Value::tuple({3, 4}), 4}, {Value::tuple({2}), 1}})), "(3, 4): 4, (2,): 1");
    // A string nested inside a map value keeps its quotes.
    EXPECT_EQ(get_pruned_string(Value::map({{"a", Value::tuple({"x"})}})), "a: ('x',)");
    EXPECT_EQ(tuple_to_string(Value::tuple({Value::tuple({1, 3, 5}), Value::tuple({2, 4, 6})})), "(1, 3, 5), (2, 4, 6)");
    // tuple_to_string writes a one-element inner tuple as (5) without a comma, which the reader
    // turns back into a one-element tuple.
    EXPECT_EQ(tuple_to_string(Value::tuple({Value::tuple({5}), Value::tuple({6})})), "(5), (6)");
    EXPECT_EQ(tuple_to_string(Value::tuple({Value::tuple({1, 2})})), "(1, 2)");
}

TEST(TypedEntries, EntryTextsReadBackAsTheStoredValue) {
    const std::pair<const char*, Value> cases[] = {
        {"coordination_spheres", Value::tuple({1, 2})},
        {"dummy_coordinates", Value::tuple({Value::tuple({0.0, 0.5, 0.25}), Value::tuple({1.0, 1.0, 1.0})})},
        {"dict_dendritic_ids", Value::map({{Value::tuple({3, 4}), 4}, {Value::tuple({2, 2}), 1}})},
        {"dict_atom_degrees", Value::map({{4, 2}, {1, 6}})},
        {"d_max", Value(2.2)},
        {"synonyms", Value::tuple({"a[b]", "c"})},
    };
    for (const auto& [keyword, value] : cases) {
        // Each stored value is printed as entry text and read back, and the reading must equal the
        // original Value.
        const EntryReading reading = process_input_string(keyword, get_pruned_string(value));
        ASSERT_TRUE(reading.has_value()) << keyword << ": " << get_pruned_string(value);
        EXPECT_EQ(reading.value, value) << keyword;
    }
}

TEST(TypedEntries, StoredValuesObeyTheEntryRules) {
    EXPECT_TRUE(typed_value_fits("d_min", Value(0.5)));
    // An integer passes a floating-point rule, but a string of digits does not.
    EXPECT_TRUE(typed_value_fits("d_min", Value(1)));
    EXPECT_FALSE(typed_value_fits("d_min", Value("0.5")));
    EXPECT_TRUE(typed_value_fits("coordination_spheres", Value::tuple({1, 2})));
    EXPECT_FALSE(typed_value_fits("coordination_spheres", Value::tuple({0})));
    EXPECT_FALSE(typed_value_fits("raw_custom_axis", Value::tuple({1.0, 2.0})));
    // A list of three is accepted where a tuple is expected, and the integer 0 counts as a float
    // component.
    EXPECT_TRUE(typed_value_fits("raw_custom_axis", Value::list({1.0, 2.0, 0})));
    EXPECT_FALSE(typed_value_fits("n_ligands", Value(1.5)));
    EXPECT_TRUE(typed_value_fits("phi_init", Value("staggered")));
    EXPECT_FALSE(typed_value_fits("phi_init", Value("twisted")));
    EXPECT_TRUE(typed_value_fits("dict_atom_degrees", Value::map({{4, 2}})));
    EXPECT_FALSE(typed_value_fits("dict_atom_degrees", Value::map({{-4, 2}})));
    // Any text passes for connectivity under these rules.
    EXPECT_TRUE(typed_value_fits("connectivity", Value("anything")));
}

TEST(TypedEntries, TablesHoldTheirKeywords) {
    // The table size is pinned, so adding or removing an entry type means updating this count.
    EXPECT_EQ(DICT_DATA_TYPES().size(), 81u);
    // Each iterable keyword and its inner type must both resolve to an entry type.
    for (const auto& [keyword, inner] : DICT_ITERABLE_INNER()) {
        EXPECT_TRUE(entry_value_type(keyword).has_value()) << keyword;
        EXPECT_TRUE(entry_value_type(inner).has_value()) << inner;
    }
}

}  // namespace
}  // namespace morphalyst
