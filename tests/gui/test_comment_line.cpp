/*
 * Checks that CommentLine colours errors red and information black through its style sheet,
 * records whether an error is shown, and empties its text on clear_text.
 */
#include "gui/kit/comment_line.hpp"

#include <gtest/gtest.h>

namespace morphalyst::gui {
namespace {

TEST(CommentLine, ErrorsAreRedAndInformationBlack) {
    CommentLine line;
    line.show_error("Entry for Atoms is invalid!");
    EXPECT_TRUE(line.is_error());
    EXPECT_EQ(line.text(), "Entry for Atoms is invalid!");
    EXPECT_TRUE(line.styleSheet().contains("#ff0000"));

    line.show_info("a hint");
    EXPECT_FALSE(line.is_error());
    EXPECT_TRUE(line.styleSheet().contains("#000000"));

    line.clear_text();
    EXPECT_TRUE(line.text().isEmpty());
}

}  // namespace
}  // namespace morphalyst::gui
