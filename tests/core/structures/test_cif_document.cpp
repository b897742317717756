// The CIF document: blocks, items and loops as the CIF grammar has them, with the line of
// every value, whatever the line endings.

#include "core/structures/cif_document.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace morphalyst;

TEST(CifDocument, BlocksItemsLoopsAndTheLinesOfTheirValues) {
    // The text mixes LF, CRLF and lone-CR endings, and holds a semicolon text field whose content
    // looks like a loop.
    const std::string text =
        "\xEF\xBB\xBF# a byte-order mark, then a comment\n"
        "data_first\n"
        "_Cell_Length_A 10.5(2) _title 'a b' _empty\n"
        "_next\n"
        ";\n"
        "text field\n"
        "loop_ _not_a_loop\n"
        ";\n"
        "loop_\n"
        "_atom_site.label _atom_site.fract_x\n"
        "Fe1 0.1 O1\n"
        "0.2\n"
        "save_frame _ignored 1 save_\n"
        "data_second\r\n"
        "_x \"quoted 'inner'\"\r\n"
        "_y ?\r\r"
        "_z .\r";
    const CifDocument document(text, "t.cif");
    ASSERT_EQ(document.blocks().size(), 2u);
    const CifBlock& first = document.blocks()[0];
    EXPECT_EQ(first.name, "first");
    EXPECT_EQ(first.line, 1u);
    // Tags match in lower case, and dotted tags are stored with underscores.
    const CifPair* a = first.find_pair("_cell_length_a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value.raw(), "10.5(2)");
    EXPECT_EQ(a->value.line, 2u);
    EXPECT_EQ(get_cif_value_text(first.find_pair("_title")->value.raw()), "a b");
    // _empty is followed directly by another tag, so it reads as unknown.
    EXPECT_TRUE(is_unknown_cif_value(first.find_pair("_empty")->value.raw()));
    EXPECT_EQ(get_cif_value_text(first.find_pair("_next")->value.raw()), "text field\nloop_ _not_a_loop");
    EXPECT_EQ(first.find_pair("_next")->value.line, 4u);
    ASSERT_EQ(first.loops.size(), 1u);
    const CifTable& loop = first.loops[0];
    EXPECT_EQ(loop.tags, (std::vector<std::string>{"_atom_site_label", "_atom_site_fract_x"}));
    EXPECT_EQ(loop.line, 9u);
    EXPECT_TRUE(loop.is_complete());
    ASSERT_EQ(loop.length(), 2u);
    EXPECT_EQ(loop.at(1, 0).raw(), "O1");
    EXPECT_EQ(loop.at(1, 0).line, 10u);
    EXPECT_EQ(loop.at(1, 1).line, 11u);
    EXPECT_EQ(first.find_pair("_ignored"), nullptr);
    EXPECT_EQ(first.find_loop("_atom_site_fract_x"), &loop);

    // CRLF and lone CR end lines alike.
    const CifBlock& second = document.blocks()[1];
    EXPECT_EQ(second.line, 13u);
    EXPECT_EQ(get_cif_value_text(second.find_pair("_x")->value.raw()), "quoted 'inner'");
    EXPECT_EQ(second.find_pair("_y")->value.line, 15u);
    EXPECT_EQ(second.find_pair("_z")->value.line, 17u);
    EXPECT_TRUE(is_unknown_cif_value(second.find_pair("_z")->value.raw()));
    EXPECT_FALSE(is_unknown_cif_value("'?'"));
    EXPECT_EQ(document.line_text(10), "Fe1 0.1 O1");
    EXPECT_EQ(document.line_text(99), "");
}

TEST(CifDocument, IncompleteLoopsAreKeptForTheirReaders) {
    // Two tags and three values: length counts only the whole row 1 2, and _c ends the loop.
    const CifDocument document("data_x\nloop_\n_a\n_b\n1 2\n3\n_c 4\n", "t.cif");
    const CifTable& loop = document.blocks()[0].loops[0];
    EXPECT_FALSE(loop.is_complete());
    EXPECT_EQ(loop.length(), 1u);
    EXPECT_EQ(loop.values.back().line, 5u);
}
