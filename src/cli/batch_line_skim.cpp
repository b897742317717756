/*
 * Extracts a batch line's filename, its error flag, its fitting settings and the identifier,
 * adjusted name and delta of each fit, in one hand-written pass that builds no document. A Skimmer
 * holds the text and a cursor at_. members and elements walk an object or an array and call back
 * at each value. Each callback must move at_ past that value, either by reading it with string,
 * number_or_null or raw_value, or by stepping over it with skip_value. Any mismatch throws
 * BatchLineSkimError, naming the byte position. skim_batch_line runs one fresh Skimmer over one
 * line.
 */
#include "cli/batch_line_skim.hpp"

#include <charconv>
#include <cstdint>

namespace morphalyst::cli {
namespace {

// Bounds skip_value's recursion so that a deeply nested value fails instead of exhausting the
// stack. Each caller passes a starting depth that matches how deep it already sits in the line.
constexpr int MAX_DEPTH = 200;

class Skimmer {
public:
    explicit Skimmer(std::string_view text) : text_(text) {}

    // The filename, error and arrangements members are required. A repeated key is read again and
    // its later value wins. A table setting that is missing stays "-". For example, "tables"
    // holding {"metric":"delta","fit_voronoi":true} gives: metric "delta", fit_voronoi true,
    // assignment_refinement -.
    SkimmedBatchLine line() {
        SkimmedBatchLine result;
        bool has_filename = false;
        bool has_error = false;
        bool has_arrangements = false;
        std::string metric = "-", voronoi = "-", refinement = "-";
        members([&](const std::string& key) {
            if (key == "filename") {
                result.filename = string();
                has_filename = true;
            } else if (key == "error") {
                // take_word does not skip space itself. Any value other than the literal null,
                // such as a message string, marks the line as failed and is then stepped over.
                skip_space();
                result.failed = !take_word("null");
                if (result.failed) skip_value(0);
                has_error = true;
            } else if (key == "arrangements") {
                // If arrangements is not an array, expect('[') throws.
                elements([&] { result.arrangements.push_back(arrangement()); });
                has_arrangements = true;
            } else if (key == "tables") {
                members([&](const std::string& table_key) {
                    if (table_key == "metric") metric = raw_value();
                    else if (table_key == "fit_voronoi") voronoi = raw_value();
                    else if (table_key == "assignment_refinement") refinement = raw_value();
                    else skip_value(1);
                });
            } else {
                skip_value(0);
            }
        });
        skip_space();
        // Only whitespace may follow the object, so a second object on the same line is rejected.
        if (at_ != text_.size()) fail("text after the line's object");
        if (!has_filename || !has_error || !has_arrangements) fail("\"filename\", \"error\" or \"arrangements\" missing");
        result.settings = "metric " + metric + ", fit_voronoi " + voronoi + ", assignment_refinement " + refinement;
        return result;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        // The position reported is the cursor at the moment of failure, which is usually where the
        // unexpected character is.
        throw BatchLineSkimError("not a batch line at byte " + std::to_string(at_) + ": " + what + ".");
    }

    void skip_space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n')) ++at_;
    }

    // Skips whitespace and throws at the end of the text, so callers never index past it.
    char peek() {
        skip_space();
        if (at_ >= text_.size()) fail("the text ends too early");
        return text_[at_];
    }

    void expect(char c) {
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++at_;
    }

    bool take_word(std::string_view word) {
        // substr clamps at the end of the text, so a word that would run past the end simply does
        // not match.
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    // Calls on_member(key) with the position at the member's value, which it must consume.
    template <typename OnMember>
    void members(OnMember&& on_member) {
        // An empty object calls nothing. After each member only ',' or '}' may come, so a trailing
        // comma fails at the member-name check.
        expect('{');
        if (peek() == '}') {
            ++at_;
            return;
        }
        while (true) {
            if (peek() != '"') fail("expected a member name");
            const std::string key = string();
            expect(':');
            on_member(key);
            if (peek() == ',') {
                ++at_;
                continue;
            }
            expect('}');
            return;
        }
    }

    template <typename OnElement>
    void elements(OnElement&& on_element) {
        // An empty array calls nothing. Otherwise each element is handed to the callback, which
        // must consume it. A trailing comma makes the callback meet ']'.
        expect('[');
        if (peek() == ']') {
            ++at_;
            return;
        }
        while (true) {
            on_element();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            expect(']');
            return;
        }
    }

    SkimmedArrangement arrangement() {
        SkimmedArrangement result;
        // Members other than identifier and fits are skipped. A fit without adjusted_name keeps an
        // empty name, and a fit without delta keeps nothing.
        members([&](const std::string& key) {
            if (key == "identifier") {
                result.identifier = string();
            } else if (key == "fits") {
                elements([&] {
                    SkimmedFit& fit = result.fits.emplace_back();
                    members([&](const std::string& fit_key) {
                        if (fit_key == "adjusted_name") fit.adjusted_name = string();
                        else if (fit_key == "delta") fit.delta = number_or_null();
                        else skip_value(3);
                    });
                });
            } else {
                skip_value(2);
            }
        });
        return result;
    }

    std::optional<double> number_or_null() {
        // 'n' can only begin null, because a number never starts with it.
        if (peek() == 'n') {
            if (!take_word("null")) fail("expected a number");
            return std::nullopt;
        }
        const std::size_t start = at_;
        // skip_scalar finds the extent of the number, and from_chars must consume all of it. So
        // "1.5" gives 1.5, while "1.5x" fails.
        skip_scalar();
        double value = 0.0;
        const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, value);
        if (error != std::errc() || end != text_.data() + at_) fail("expected a number");
        return value;
    }

    // The value's text as written (for small values compared between lines).
    std::string raw_value() {
        // Skipping space first makes the captured text start at the value itself. It ends right
        // after the value, because skip_value stops there.
        skip_space();
        const std::size_t start = at_;
        skip_value(1);
        return std::string(text_.substr(start, at_ - start));
    }

    // Encodes a code point as one to four UTF-8 bytes. For example, 0xE9 is below 0x800, so it
    // becomes 0xC3 0xA9.
    static void append_utf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::uint32_t hex4() {
        if (at_ + 4 > text_.size()) fail("a \\u escape cut short");
        std::uint32_t code = 0;
        // Exactly four hexadecimal digits are required. from_chars must stop at the fourth, so a
        // non-hex character among them fails.
        const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
        if (error != std::errc() || end != text_.data() + at_ + 4) fail("a bad \\u escape");
        at_ += 4;
        return code;
    }

    std::string string() {
        if (peek() != '"') fail("expected a string");
        ++at_;
        std::string out;
        while (true) {
            if (at_ >= text_.size()) fail("a string without its end");
            const char c = text_[at_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) fail("a string without its end");
            const char e = text_[at_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    std::uint32_t code = hex4();
                    if (code >= 0xD800 && code < 0xDC00 && take_word("\\u")) {
                        const std::uint32_t low = hex4();
                        if (low >= 0xDC00 && low < 0xE000) code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append_utf8(out, code);
                    break;
                }
                default: fail("a bad escape");
            }
        }
    }

    void skip_string() {
        ++at_;  // the opening quote
        while (true) {
            // Jumps straight to the next quote or backslash and steps over the character after
            // each backslash, so an escaped quote does not end the string. The escapes themselves
            // are not checked.
            const std::size_t next = text_.find_first_of("\"\\", at_);
            if (next == std::string_view::npos) fail("a string without its end");
            at_ = next + 1;
            if (text_[next] == '"') return;
            ++at_;  // the escaped character
        }
    }

    // Takes everything up to a delimiter or whitespace without checking that it forms a valid
    // literal. Only an empty scalar fails, for example when ',' stands where a value belongs.
    void skip_scalar() {
        const std::size_t start = at_;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
            ++at_;
        }
        if (at_ == start) fail("expected a value");
    }

    // Steps over one value of any kind, checking brackets and strings but building nothing.
    void skip_value(int depth) {
        // Object keys are skipped here rather than decoded. Each nested value goes one level
        // deeper, so nesting beyond MAX_DEPTH fails.
        if (depth > MAX_DEPTH) fail("nesting too deep");
        const char c = peek();
        if (c == '"') {
            skip_string();
        } else if (c == '{') {
            ++at_;
            if (peek() == '}') {
                ++at_;
                return;
            }
            while (true) {
                if (peek() != '"') fail("expected a member name");
                skip_string();
                expect(':');
                skip_value(depth + 1);
                if (peek() == ',') {
                    ++at_;
                    continue;
                }
                expect('}');
                return;
            }
        } else if (c == '[') {
            elements([&] { skip_value(depth + 1); });
        } else {
            skip_scalar();
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

// A new Skimmer per line makes the cursor start at 0 every time.
SkimmedBatchLine skim_batch_line(std::string_view text) { return Skimmer(text).line(); }

}  // namespace morphalyst::cli
