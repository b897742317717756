/*
 * Drives EntryArray through a KitTestWindow and checks how typed or filled text turns into
 * settings values, and how refused text shows up. Each test builds a window and an array from key,
 * label and default rows. It then edits fields with QTest or setText and calls read(). read()
 * returns either a map of values, or nothing together with a red message in the window's
 * comment_line. The results are compared as quoted literal text, applied with set_setting, or sent
 * round through fill. Together the tests fix the parsing rules, default handling, error naming and
 * a length limit on pasted text.
 */
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

#include "core/settings/settings_keys.hpp"
#include "core/base/text_forms.hpp"
#include "gui/kit/entry_array.hpp"
#include "kit_test_window.hpp"

namespace morphalyst::gui {
namespace {

// Typed into a one-field EntryArray and read back: the value's literal text, or the message.
struct TypedCase {
    // The key names the field and also picks how its text is parsed, so one text can pass for one
    // key and fail for another.
    const char* key;
    const char* typed;
    const char* expected;  // literal of the value; empty: the key is left out
    const char* message;   // red message when the entry is refused
};

TEST(EntryReading, TypedTextsReadBackAsSettingsValues) {
    const TypedCase cases[] = {
        {"d_min", "1/2", "0.5", nullptr},
        {"d_max", "sqrt(2)*2", "2.8284271247461903", nullptr},
        {"omega_min", "   ", "0.0", nullptr},
        {"n_ligands", "8", "8", nullptr},
        {"coordination_spheres", "1, 2", "(1, 2)", nullptr},
        {"coordination_spheres", "(1 2)", "(1, 2)", nullptr},
        {"raw_custom_axis", "1/3, 2/3, 0.5", "(0.3333333333333333, 0.6666666666666666, 0.5)", nullptr},
        {"dummy_coordinates", "0 0 0", "((0.0, 0.0, 0.0),)", nullptr},
        {"dummy_coordinates", "(0, 0, 0), (0.5, 0.5, 0.5)", "((0.0, 0.0, 0.0), (0.5, 0.5, 0.5))", nullptr},
        {"dict_atom_degrees", "4: 2, 1: 6", "{4: 2, 1: 6}", nullptr},
        {"set_overlaps", "2, 2, 3", "{2, 3}", nullptr},
        {"phi_init", "staggered", "'staggered'", nullptr},
        {"d_min", "", "", nullptr},
        {"d_min", "abc", nullptr, "Entry for the label is invalid!"},
        {"n_ligands", "12.5", nullptr, "Entry for the label is invalid!"},
        {"coordination_spheres", "0", nullptr, "Entry for the label is invalid!"},
        {"raw_custom_axis", "1, 2", nullptr, "Entry for the label is invalid!"},
        {"dict_atom_degrees", "4: 2, 1", nullptr, "Entry for the label is invalid!"},
        {"name", "two words", nullptr, "Entry for the label is invalid!"},
    };
    for (const TypedCase& c : cases) {
        // A fresh window for each case keeps one case's error message from carrying over into the
        // next case's comment_line checks.
        KitTestWindow window;
        EntryArray entries(window.form(), window.body, "test", {{c.key, "the label:", ""}});
        window.show();
        // The field starts with an empty default, so after keyClicks it holds exactly the typed
        // text.
        QTest::keyClicks(entries.field(c.key), QString::fromUtf8(c.typed));
        const std::optional<Value> read = entries.read();
        // A refused case must give no map at all, and the message names the field by its label
        // without the trailing colon ("the label:" becomes "the label").
        if (c.message) {
            EXPECT_FALSE(read.has_value()) << c.key << " '" << c.typed << "'";
            EXPECT_EQ(window.comment_line->text(), c.message);
            EXPECT_TRUE(window.comment_line->is_error());
            continue;
        }
        ASSERT_TRUE(read.has_value()) << c.key << " '" << c.typed << "'";
        const Value* value = read->find(c.key);
        // expected is empty only for the case whose field is left empty; there the key must be
        // absent from the map rather than present with an empty value.
        if (std::string(c.expected).empty()) {
            EXPECT_EQ(value, nullptr) << c.key;
        } else {
            ASSERT_NE(value, nullptr) << c.key;
            EXPECT_EQ(quoted_literal_text(*value), c.expected) << c.key << " '" << c.typed << "'";
        }
        // A successful read must leave the comment line out of its error state.
        EXPECT_FALSE(window.comment_line->is_error());
    }
}

// Values from read() are applied with set_setting on top of DICT_INPUT_DEFAULT, so each value's
// type must suit its RunSettings field.
TEST(EntryReading, ReadValuesSetTheRunSettings) {
    KitTestWindow window;
    EntryArray entries(window.form(), window.body, "filters",
                       {{"d_min", "d_min:", "0.1", 8}, {"d_max", "d_max:", "3.5", 8}, {"coordination_spheres", "spheres:", "1", 8}},
                       {.columns = 3});
    // Typing appends to the default "3.5", giving "3.5/2", which evaluates to 1.75.
    QTest::keyClicks(entries.field("d_max"), "/2");
    const std::optional<Value> read = entries.read();
    ASSERT_TRUE(read.has_value());
    RunSettings settings = DICT_INPUT_DEFAULT();
    for (const auto& [key, value] : read->as_map().entries) set_setting(settings, key.as_text(), value);
    EXPECT_DOUBLE_EQ(settings.d_min, 0.1);
    EXPECT_DOUBLE_EQ(settings.d_max, 1.75);
    // A single "1" for a tuple key becomes a one-element vector, not a scalar.
    EXPECT_EQ(settings.coordination_spheres, std::vector<int>{1});
}

// Fields are checked in order and the read stops at the first bad one: delta_max and variable_tax
// are both invalid, but only delta_max is named.
TEST(EntryReading, InvalidEntriesStopTheReadAtTheirOwnLabel) {
    KitTestWindow window;
    EntryArray entries(window.form(), window.body, "misc",
                       {{"buffer_atom_generation", "buffer:", "6.5"}, {"delta_max", "\xCE\xB4_max:", "ten"},
                        {"variable_tax", "variable tax:", "oops"}, {"raw_custom_axis", "", "1 2"}});
    EXPECT_FALSE(entries.read().has_value());
    EXPECT_EQ(window.comment_line->text(), QString::fromUtf8("Entry for \xCE\xB4_max is invalid!"));
    // Once these two hold valid numbers, the read gets as far as raw_custom_axis, whose two-part
    // text "1 2" is refused as in the typed cases.
    entries.field("delta_max")->setText("10");
    entries.field("variable_tax")->setText("1");
    EXPECT_FALSE(entries.read().has_value());
    // A field without a label is named by its key.
    EXPECT_EQ(window.comment_line->text(), "Entry for raw_custom_axis is invalid!");
}

// read() fills blank fields from the defaults map and leaves out keys that have no default. The
// map it returns must not share storage with the array or with the map passed in.
TEST(EntryReading, EmptyFieldsTakeAnIndependentCopyOfTheirDefault) {
    KitTestWindow window;
    const Value defaults = Value::map({{"coordination_spheres", Value::tuple({1})}, {"d_min", 0.5}});
    EntryArray entries(window.form(), window.body, "filters",
                       {{"coordination_spheres", "spheres:", ""}, {"d_min", "d_min:", ""}, {"d_max", "d_max:", ""}},
                       {.defaults = defaults});
    std::optional<Value> read = entries.read();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->at("coordination_spheres"), Value::tuple({1}));
    EXPECT_FALSE(read->contains("d_max"));
    // Changing the returned copy must alter neither later reads nor the caller's defaults, as the
    // next two checks show.
    read->insert_or_assign("coordination_spheres", Value::tuple({7}));
    EXPECT_EQ(entries.read()->at("coordination_spheres"), Value::tuple({1}));
    EXPECT_EQ(defaults.at("coordination_spheres"), Value::tuple({1}));
}

// fill replaces the initial "x" texts. Tuples and sets lose their brackets, dict entries show as
// key: value, and a zero count shows as an empty field.
TEST(EntryReading, FillShowsStoredValuesAsEntryTexts) {
    KitTestWindow window;
    EntryArray entries(window.form(), window.body, "graph",
                       {{"name", "name:", "x"}, {"n_atoms", "atoms:", "x"}, {"dict_dendritic_ids", "ids:", "x"},
                        {"set_overlaps", "overlaps:", "x"}, {"component_clusters", "components:", "x"}});
    entries.fill(Value::map({{"name", "my_ring"},
                             {"n_atoms", 0},
                             {"dict_dendritic_ids", Value::map({{Value::tuple({3, 4}), 4}})},
                             {"set_overlaps", Value::set({2})},
                             {"component_clusters", Value::tuple({"bond", "ring[6]"})}}));
    EXPECT_EQ(entries.field("name")->text(), "my_ring");
    // n_atoms stored as 0 is shown as blank text rather than "0".
    EXPECT_EQ(entries.field("n_atoms")->text(), "");
    EXPECT_EQ(entries.field("dict_dendritic_ids")->text(), "(3, 4): 4");
    EXPECT_EQ(entries.field("set_overlaps")->text(), "2");
    EXPECT_EQ(entries.field("component_clusters")->text(), "bond, ring[6]");
    // What fill shows reads back as the stored value.
    const std::optional<Value> read = entries.read();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->at("dict_dendritic_ids"), Value::map({{Value::tuple({3, 4}), 4}}));
}

TEST(EntryReading, APastedMegabyteIsRefusedWithAMessage) {
    KitTestWindow window;
    EntryArray entries(window.form(), window.body, "atoms", {{"d_min", "d_min:", "0.1"}});
    window.show();
    EntryField* field = entries.field("d_min");
    // 1 << 20 is 1048576 characters, far past the 10000-character limit named in the expected
    // message.
    QApplication::clipboard()->setText(QString(1 << 20, QLatin1Char('7')));
    field->setFocus();
    field->selectAll();
    // The paste is refused whole, so the field keeps its earlier "0.1" rather than a cut-down copy
    // of the clipboard.
    field->paste();
    EXPECT_EQ(field->text(), "0.1");
    EXPECT_TRUE(window.comment_line->is_error());
    EXPECT_TRUE(window.comment_line->text().contains("at most 10000 characters"));
    // Text of every kind gives a value or a message, never more.
    field->setText(QString(9000, QLatin1Char('(')));
    EXPECT_FALSE(entries.read().has_value());
    EXPECT_EQ(window.comment_line->text(), "Entry for d_min is invalid!");
}

}  // namespace
}  // namespace morphalyst::gui
