/*
 * Parses one literal written in Python-style syntax into a Value. It accepts True and False,
 * integers, floats, quoted texts, tuples, lists, sets, maps and set(). LiteralParser walks the
 * text with one position, and peek skips whitespace before each token. parse_value picks a
 * recursive parser from the first character and passes down a depth that is refused beyond
 * MAX_DEPTH. Every problem throws LiteralSyntaxError quoting the whole text and the position, and
 * parse_all allows only whitespace after the value.
 */
#include "core/base/literal_reader.hpp"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "core/base/utf8.hpp"

namespace morphalyst {
namespace {

// Deeper nesting than this is refused rather than risking the stack.
constexpr int MAX_DEPTH = 200;

// A fixed ASCII set, so the result does not depend on the locale.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// The cast to unsigned char keeps bytes above 127 valid input for isalnum.
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Returns -1 for any character that is not a hex digit, which read_hex treats as a truncated
// escape.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Map keys and set items must be unchanging values: no lists, sets or maps, also not
// inside a fixed sequence.
bool is_hashable(const Value& value) {
    if (value.is_list() || value.is_set() || value.is_map()) return false;
    if (value.is_tuple()) {
        for (const Value& item : value.as_tuple().items) {
            if (!is_hashable(item)) return false;
        }
    }
    return true;
}

class LiteralParser {
public:
    explicit LiteralParser(std::string_view text) : text_(text) {}

    Value parse_all() {
        Value value = parse_value(0);
        skip_space();
        // Text after the value is refused, e.g. "1 2".
        if (pos_ != text_.size()) fail("unexpected text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw LiteralSyntaxError("cannot read the literal " + std::string(text_) + ": " + what + " at position " +
                                 std::to_string(pos_) + ".");
    }

    void skip_space() {
        while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    }

    char peek() {
        skip_space();
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }

    void expect(char c) {
        if (peek() != c) fail(std::string("expected '") + c + "'");
        // peek skips whitespace first, so "( )" is accepted.
        ++pos_;
    }

    Value parse_value(int depth) {
        // The top value has depth 0 and each container adds one for its items.
        if (depth > MAX_DEPTH) fail("values nested too deeply");
        const char c = peek();
        if (c == '(') return parse_parenthesis(depth);
        if (c == '[') return parse_list(depth);
        if (c == '{') return parse_braces(depth);
        if (c == '\'' || c == '"') return parse_texts();
        // A leading '.', '+' or '-' also starts a number, as in ".5" or "-3".
        if (is_digit(c) || c == '.' || c == '-' || c == '+') return parse_number();
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return parse_name();
        if (c == '\0') fail("missing value");
        // fail never returns, so no value is needed after it.
        fail(std::string("unexpected character '") + c + "'");
    }

    // Items up to the closing character, separated by commas, a trailing comma allowed.
    // Returns whether a comma was seen.
    bool parse_items(char close, int depth, std::vector<Value>& items) {
        bool had_comma = false;
        // If the text runs out, peek returns '\0' and parse_value fails with "missing value".
        while (peek() != close) {
            items.push_back(parse_value(depth + 1));
            // After a comma the loop ends if the close follows, which allows "[1,]"; "[,]" fails
            // as an unexpected character.
            if (peek() == ',') {
                ++pos_;
                had_comma = true;
            } else if (peek() != close) {
                fail(std::string("expected ',' or '") + close + "'");
            }
        }
        // Consumes the closing character.
        ++pos_;
        return had_comma;
    }

    Value parse_parenthesis(int depth) {
        ++pos_;
        Tuple tuple;
        const bool had_comma = parse_items(')', depth, tuple.items);
        // "(1)" is just 1, "(1,)" is a one-item tuple and "()" is an empty tuple.
        if (tuple.items.size() == 1 && !had_comma) return std::move(tuple.items.front());
        return tuple;
    }

    Value parse_list(int depth) {
        ++pos_;
        List list;
        parse_items(']', depth, list.items);
        return list;
    }

    Value parse_braces(int depth) {
        ++pos_;
        // "{}" is an empty map; an empty set is written set().
        if (peek() == '}') {
            ++pos_;
            return Value::map({});
        }
        Value first = parse_value(depth + 1);
        // No ':' after the first value makes the braces a set, as in "{1}" or "{1, 2}".
        if (peek() != ':') {
            Set set;
            set.items.push_back(std::move(first));
            if (peek() == ',') {
                ++pos_;
                parse_items('}', depth, set.items);
            } else {
                expect('}');
            }
            // Hashability is checked only after all items are read.
            for (const Value& item : set.items) {
                if (!is_hashable(item)) fail("a set item must not be a list, set or map");
            }
            return set;
        }
        Value map = Value::map({});
        Value key = std::move(first);
        while (true) {
            // The key is checked before its ':' is expected.
            if (!is_hashable(key)) fail("a map key must not be a list, set or map");
            expect(':');
            // A repeated key keeps its last value: "{1: 2, 1: 3}" maps 1 to 3.
            map.insert_or_assign(std::move(key), parse_value(depth + 1));
            if (peek() == ',') {
                ++pos_;
                // A comma followed by '}' ends the map, allowing "{1: 2,}".
                if (peek() == '}') break;
            } else if (peek() != '}') {
                fail("expected ',' or '}'");
            }
            if (peek() == '}') break;
            key = parse_value(depth + 1);
        }
        // Consumes the '}'.
        ++pos_;
        return map;
    }

    Value parse_name() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
        const std::string_view name = text_.substr(start, pos_ - start);
        if (name == "True") return true;
        if (name == "False") return false;
        // Only True, False and set() are known; "set ()" passes because expect skips space, and
        // "set(1)" fails at the ')'.
        if (name == "set") {
            expect('(');
            expect(')');
            return Value::set({});
        }
        // Moving back makes the error report the start of the name.
        pos_ = start;
        fail("unknown name '" + std::string(name) + "'");
    }

    Value parse_number() {
        const std::size_t start = pos_;
        bool negative = false;
        if (text_[pos_] == '-' || text_[pos_] == '+') {
            negative = text_[pos_] == '-';
            // Space may follow the sign, so "- 5" reads as -5.
            ++pos_;
            skip_space();
        }
        const std::size_t digits_start = pos_;
        bool is_integer = true;
        bool has_digits = false;
        while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_, has_digits = true;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            is_integer = false;
            ++pos_;
            while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_, has_digits = true;
        }
        // A sign or dot with no digits, as in "-" or ".", is not a number.
        if (!has_digits) {
            pos_ = start;
            fail("expected a number");
        }
        bool negative_exponent = false;
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            is_integer = false;
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
                negative_exponent = text_[pos_] == '-';
                ++pos_;
            }
            // "1e" and "1e+" fail here.
            if (pos_ >= text_.size() || !is_digit(text_[pos_])) fail("expected the digits of an exponent");
            while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
        }
        // A number glued to a name character or a second dot, as in "12abc" or "1.2.3", is
        // refused.
        if (pos_ < text_.size() && (is_name_char(text_[pos_]) || text_[pos_] == '.')) fail("malformed number");
        const std::string_view digits = text_.substr(digits_start, pos_ - digits_start);

        if (is_integer) {
            // Leading zeros are not an integer literal ("007"), except zero itself.
            if (digits.size() > 1 && digits[0] == '0' && digits.find_first_not_of('0') != std::string_view::npos) {
                fail("an integer must not start with 0");
            }
            std::uint64_t magnitude = 0;
            const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
            // The magnitude may reach 2^63 only when negative, so -9223372036854775808 is read and
            // 9223372036854775808 is too large.
            const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
            if (result.ec != std::errc{} || magnitude > limit) fail("integer too large");
            // The unsigned 0 - magnitude wraps to the two's-complement value, so a magnitude of
            // 2^63 becomes the smallest int64.
            return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
        }
        double x = 0.0;
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), x);
        if (result.ec == std::errc::result_out_of_range) {
            // Too large is infinite and too small is zero, as the nearest double would be.
            x = negative_exponent ? 0.0 : std::numeric_limits<double>::infinity();
        } else if (result.ec != std::errc{} || result.ptr != digits.data() + digits.size()) {
            fail("malformed number");
        }
        return negative ? -x : x;
    }

    // One or more adjacent quoted texts, joined.
    Value parse_texts() {
        std::string text;
        while (peek() == '\'' || peek() == '"') parse_quoted(text);
        return text;
    }

    void parse_quoted(std::string& out) {
        // The opening quote alone closes the text, so the other kind of quote inside is an
        // ordinary character.
        const char quote = text_[pos_++];
        while (true) {
            if (pos_ >= text_.size()) fail("text without its closing quote");
            const char c = text_[pos_++];
            if (c == quote) return;
            // A raw line break is refused; a backslash right before a '\n' continues the line
            // instead.
            if (c == '\n' || c == '\r') fail("line break inside a text");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) fail("text without its closing quote");
            const char e = text_[pos_++];
            switch (e) {
                case '\\': out += '\\'; break;
                case '\'': out += '\''; break;
                case '"': out += '"'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'v': out += '\v'; break;
                case '\n': break;  // a continued line
                // The hex value is a code point passed to append_utf8, not a raw byte.
                case 'x': append_utf8(out, read_hex(2)); break;
                case 'u': append_utf8(out, read_hex(4)); break;
                case 'U': append_utf8(out, read_hex(8)); break;
                default:
                    // One to three octal digits: "\101" is code point 65, 'A'.
                    if (e >= '0' && e <= '7') {
                        char32_t cp = static_cast<char32_t>(e - '0');
                        for (int k = 0; k < 2 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7'; ++k) {
                            cp = cp * 8 + static_cast<char32_t>(text_[pos_++] - '0');
                        }
                        append_utf8(out, cp);
                    } else {
                        // An unknown escape stands for itself, backslash included (C:\Data).
                        out += '\\';
                        out += e;
                    }
            }
        }
    }

    // Exactly n_digits hex digits are needed, so "\x4" followed by a non-hex character fails.
    char32_t read_hex(int n_digits) {
        char32_t cp = 0;
        for (int k = 0; k < n_digits; ++k) {
            const int digit = pos_ < text_.size() ? hex_digit(text_[pos_]) : -1;
            if (digit < 0) fail("truncated escape in a text");
            cp = cp * 16 + static_cast<char32_t>(digit);
            ++pos_;
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail("escape of an invalid code point");
        return cp;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

// Each call uses a fresh parser that starts at position 0.
Value parse_literal(std::string_view text) { return LiteralParser(text).parse_all(); }

}  // namespace morphalyst
