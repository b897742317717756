/*
 * Checks the JSON reader against the Json writer: a document written as text() and as line() must
 * read back identically, escapes and surrogate pairs must decode to UTF-8, and incomplete or
 * malformed input must raise JsonSyntaxError.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cli/json_reader.hpp"

namespace morphalyst::cli {
namespace {

TEST(JsonReader, ReadsBackWhatTheWriterWrites) {
    Json document = Json::object();
    document.add("text", "quote \" backslash \\ tab\t line\n control\x01 é ✓");
    // One more than 2^53, which a double cannot hold, so it survives only if whole numbers are
    // read apart from doubles.
    document.add("whole", std::int64_t{-9007199254740993});
    document.add("third", 1.0 / 3.0);
    // The smallest positive subnormal double, which must not round to zero on the way back.
    document.add("tiny", 4.9e-324);
    document.add("list", Json(Json::Array{Json(true), Json(false), Json(), Json(2.5)}));
    document.add("empty", Json::object());
    for (const std::string& text : {document.text(), document.line()}) {
        const Json read = parse_json(text);
        EXPECT_EQ(read.line(), document.line());
        EXPECT_EQ(read.find("whole")->as_integer(), -9007199254740993);
        EXPECT_EQ(read.find("third")->as_number(), 1.0 / 3.0);  // bit for bit
        EXPECT_FALSE(read.find("third")->as_integer());
        EXPECT_EQ(*read.find("text")->as_string(), "quote \" backslash \\ tab\t line\n control\x01 é ✓");
    }
    EXPECT_EQ(document.line().find('\n'), std::string::npos);
}

TEST(JsonReader, EscapesAndSurrogatePairs) {
    EXPECT_EQ(*parse_json(R"("\u00e9\ud83d\ude00\/\b")").as_string(), "é😀/\b");
    // An unpaired surrogate becomes U+FFFD, whose UTF-8 form is these three bytes.
    EXPECT_EQ(*parse_json(R"("\udc00")").as_string(), "\xEF\xBF\xBD");  // a lone surrogate
    EXPECT_EQ(parse_json(" 1e400 ").as_number(), HUGE_VAL);
    EXPECT_EQ(parse_json("123456789012345678901234").as_number(), 123456789012345678901234.0);
}

TEST(JsonReader, RefusesWhatIsNoCompleteDocument) {
    for (const char* text : {"", "{", R"({"a":1,)", R"({"a" 1})", R"(["x")", "[1,]", "01x", "tru", R"("a)",
                             "\"tab\there\"", "{} {}", "-", "1.", "1e", R"("\x")"}) {
        EXPECT_THROW(parse_json(text), JsonSyntaxError) << text;
    }
    // A nesting depth of 1000 is refused even though every bracket is closed.
    EXPECT_THROW(parse_json(std::string(1000, '[') + std::string(1000, ']')), JsonSyntaxError);
}

}  // namespace
}  // namespace morphalyst::cli
