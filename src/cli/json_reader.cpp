/*
 * Parses JSON with recursive descent over a string_view, using one cursor, at_, that every method
 * advances. document parses one value and allows only white space after it. parse_value dispatches
 * on the first non-space byte and passes a depth that grows by one for each object or array level.
 * Every error goes through fail, which throws JsonSyntaxError with the cursor's byte offset at
 * that moment.
 */
#include "cli/json_reader.hpp"

#include <charconv>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "core/base/utf8.hpp"

namespace morphalyst::cli {
namespace {

// A value at depth d has d enclosing objects or arrays. A value reached through more than 200 of
// them fails before any recursion into it.
constexpr int MAX_DEPTH = 200;

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Json document() {
        Json value = parse_value(0);
        skip_space();
        if (at_ < text_.size()) fail("unexpected text after the document");
        return value;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;

    [[noreturn]] void fail(const std::string& what) const {
        throw JsonSyntaxError("JSON syntax error at byte " + std::to_string(at_) + ": " + what + ".");
    }

    void skip_space() {
        // Only JSON's four white-space bytes are skipped.
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    // peek skips white space first and fails at the end of the text, so callers never read past
    // the text through it.
    char peek() {
        skip_space();
        if (at_ >= text_.size()) fail("the text ends too early");
        return text_[at_];
    }

    void expect(char c) {
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++at_;
    }

    // take_word matches at the cursor without skipping space, because peek has just done that.
    // substr is clamped at the end of the text, so a short tail simply does not match. The word is
    // not checked for a delimiter: in "nullx", null is taken and the "x" then fails as trailing
    // text or as a missing separator.
    bool take_word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    Json parse_value(int depth) {
        if (depth > MAX_DEPTH) fail("nesting too deep");
        const char c = peek();
        if (c == '{') return parse_object(depth);
        if (c == '[') return parse_array(depth);
        if (c == '"') return Json(parse_string());
        if (take_word("null")) return Json();
        if (take_word("true")) return Json(true);
        if (take_word("false")) return Json(false);
        if (c == '-' || (c >= '0' && c <= '9')) return parse_number();
        // fail never returns, so no value is needed after it.
        fail("unexpected character");
    }

    Json parse_object(int depth) {
        // Skips the '{' that peek has already seen.
        ++at_;
        Json object = Json::object();
        if (peek() == '}') {
            ++at_;
            return object;
        }
        while (true) {
            if (peek() != '"') fail("expected a member name");
            std::string key = parse_string();
            expect(':');
            // Repeated keys are all kept, in text order. Json::find returns the first one.
            object.add(std::move(key), parse_value(depth + 1));
            // After a ',' the loop needs a member name, so "{\"a\":1,}" fails with "expected a
            // member name". In arrays, ",]" reaches parse_value and fails with "unexpected
            // character".
            if (peek() == ',') {
                ++at_;
                continue;
            }
            expect('}');
            return object;
        }
    }

    Json parse_array(int depth) {
        ++at_;
        Json array = Json::array();
        if (peek() == ']') {
            ++at_;
            return array;
        }
        while (true) {
            array.push_back(parse_value(depth + 1));
            if (peek() == ',') {
                ++at_;
                continue;
            }
            expect(']');
            return array;
        }
    }

    Json parse_number() {
        const std::size_t start = at_;
        // The grammar is an optional minus, digits, an optional fraction and an optional exponent.
        // Because of the check in parse_value, a leading '+' never reaches this point.
        if (text_[at_] == '-') ++at_;
        const auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            if (at_ == from) fail("expected a digit");
        };
        digits();
        bool whole = true;
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            digits();
            whole = false;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            digits();
            whole = false;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + at_;
        // Whole numbers are tried as int64 first. "9223372036854775808" overflows int64, so
        // from_chars fails and the text is read as a double instead.
        if (whole) {
            std::int64_t i = 0;
            if (std::from_chars(first, last, i).ec == std::errc{}) return Json(i);
        }
        double x = 0.0;
        const auto result = std::from_chars(first, last, x);
        // Beyond the range of a double, from_chars leaves the value; strtod gives infinity or zero.
        if (result.ec == std::errc::result_out_of_range) x = std::strtod(std::string(first, last).c_str(), nullptr);
        else if (result.ec != std::errc{}) fail("bad number");
        return Json(x);
    }

    unsigned read_hex4() {
        if (at_ + 4 > text_.size()) fail("short \\u escape");
        unsigned value = 0;
        // The value is read as base 16, and the pointer check demands that all four bytes are hex
        // digits. For example, "00e9" gives 0xE9, while "00g9" fails.
        const auto result = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
        if (result.ptr != text_.data() + at_ + 4) fail("bad \\u escape");
        at_ += 4;
        return value;
    }

    std::string parse_string() {
        ++at_;  // the opening quote
        std::string out;
        while (true) {
            if (at_ >= text_.size()) fail("unterminated string");
            const char c = text_[at_++];
            if (c == '"') return out;
            // Raw bytes below 0x20 are refused. Bytes at 0x80 and above are copied without any
            // UTF-8 check.
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) fail("unterminated string");
            switch (text_[at_++]) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned code = read_hex4();
                    if (code >= 0xD800 && code <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
                        at_ += 2;
                        const unsigned low = read_hex4();
                        if (low < 0xDC00 || low > 0xDFFF) fail("unpaired surrogate");
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xD800 && code <= 0xDFFF) {
                        // A lone high or low surrogate becomes U+FFFD.
                        code = 0xFFFD;
                    }
                    append_utf8(out, code);
                    break;
                }
                default: fail("unknown escape");
            }
        }
    }
};

}  // namespace

Json parse_json(std::string_view text) { return Parser(text).document(); }

}  // namespace morphalyst::cli
