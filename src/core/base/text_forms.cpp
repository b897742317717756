/*
 * Writes numbers and values as text. rounded_string pads a number to a fixed count of decimals
 * using round_to_decimals and to_chars. double_literal_text, quoted_text and quoted_literal_text
 * build the literal form. quoted_literal_text calls itself for every nested item (through
 * append_items and the map case), so texts inside containers are always quoted. quoted_text walks
 * the text as UTF-8 with decode_utf8 and escapes, through append_hex_escape, what is_printable or
 * decoding rejects. literal_text differs from quoted_literal_text only for a text at the top
 * level, which it returns as it stands.
 */
#include "core/base/text_forms.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/base/numeric_conventions.hpp"

namespace morphalyst {
namespace {

// Assigned non-ASCII code points that are not printable (control, format, surrogate,
// private-use and separator characters); from tools/gen_nonprintable_ranges.py, Unicode 14.
constexpr char32_t NONPRINTABLE_RANGES[][2] = {
    {0x80, 0xA0},       {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},
    {0x70F, 0x70F},     {0x890, 0x891},     {0x8E2, 0x8E2},     {0x1680, 0x1680},   {0x180E, 0x180E},
    {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},   {0x3000, 0x3000},
    {0xD800, 0xF8FF},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x13438}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
    {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD},
};

// Below 0x80 only space through tilde count as printable. Higher code points are checked against
// the ranges, which are listed in ascending order. So the first range that starts above cp proves
// that no later range holds it either, and the scan stops there.
bool is_printable(char32_t cp) {
    if (cp < 0x80) return cp >= 0x20 && cp < 0x7F;
    for (const auto& range : NONPRINTABLE_RANGES) {
        if (cp < range[0]) return true;
        if (cp <= range[1]) return false;
    }
    return true;
}

// Decodes one UTF-8 character at text[i]; returns its length, or 0 for an invalid sequence.
std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t& cp) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        // Lead bytes 0xC0 and 0xC1 pass this mask, but they can only give values below 0x80, which
        // the overlong check refuses.
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        // Lead bytes above 0xF4 also pass this mask, but their values exceed U+10FFFF and are
        // refused below.
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, so the caller escapes its lead
    // byte alone.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not valid UTF-8.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

void append_hex_escape(std::string& out, char32_t cp) {
    char buffer[12];
    if (cp <= 0xFF) {
        std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(cp));
    } else if (cp <= 0xFFFF) {
        std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(cp));
    } else {
        std::snprintf(buffer, sizeof buffer, "\\U%08x", static_cast<unsigned>(cp));
    }
    out += buffer;
}

// Each item goes through quoted_literal_text, so nested texts are quoted and nested containers
// recurse.
void append_items(std::string& out, const std::vector<Value>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        out += quoted_literal_text(items[i]);
    }
}

}  // namespace

// Compares bit patterns because == is false for every NaN, MISSING_VALUE included; a NaN with any
// other bit pattern does not match.
bool is_missing_value(double x) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(MISSING_VALUE); }

std::string rounded_string(double x, int n) {
    if (n < 0) throw std::invalid_argument("rounded_string needs a number of decimals >= 0, got " + std::to_string(n));
    // Tested before isnan because the missing value is itself a NaN and would otherwise print as
    // "nan".
    if (is_missing_value(x)) return "";
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    // Example: -0.0004 with n = 3 gives y = -0.4, which rounds to -0.0, and copysign keeps the
    // sign, so the text is -0.000.
    const double rounded = round_to_decimals(x, n);
    // The rounded value already lies on the n-decimal grid, so printing it rounds nothing away.
    // At most 309 integer digits, a sign and a point besides the n decimals.
    std::string out(static_cast<std::size_t>(n) + 320, '\0');
    const auto result = std::to_chars(out.data(), out.data() + out.size(), rounded, std::chars_format::fixed, n);
    out.resize(static_cast<std::size_t>(result.ptr - out.data()));
    return out;
}

std::string rounded_vec_string(const Vec3& v, int n) {
    return "(" + rounded_string(v[0], n) + ", " + rounded_string(v[1], n) + ", " + rounded_string(v[2], n) + ")";
}

std::string double_literal_text(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (x == 0.0) return std::signbit(x) ? "-0.0" : "0.0";

    // to_chars gives the shortest digits that read back as x: d[.ddd]e±XX.
    char buffer[64];
    // Works on |x| so the sign is added once below. For 1234.5 the text is 1.2345e+03, so digits
    // becomes 12345 and exponent 3.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e_pos = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e_pos)) {
        if (c != '.') digits += c;
    }
    int exponent = 0;
    // std::from_chars refuses a leading plus sign, so it is skipped; a minus sign is parsed as
    // part of the number.
    std::from_chars(text.data() + e_pos + 1 + (text[e_pos + 1] == '+'), text.data() + text.size(), exponent);

    std::string out = x < 0 ? "-" : "";
    const int n_digits = static_cast<int>(digits.size());
    // Continuing 1234.5: point is 4, fewer than the five digits, so the point goes inside them.
    // For 100.0 (digits 1, exponent 2) zeros are padded to give 100.0. For 0.0001 (exponent -4,
    // point -3) the result is 0.0001. 1e16 falls to the exponent branch.
    if (exponent >= -4 && exponent < 16) {
        const int point = exponent + 1;  // digits before the decimal point
        if (point <= 0) {
            out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
        } else if (point < n_digits) {
            out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
        } else {
            out += digits + std::string(static_cast<std::size_t>(point - n_digits), '0') + ".0";
        }
    } else {
        out += digits.substr(0, 1);
        if (n_digits > 1) out += "." + digits.substr(1);
        const int magnitude = std::abs(exponent);
        out += exponent < 0 ? "e-" : "e+";
        // The exponent always has at least two digits, as in 1e-05 or 1.5e+20.
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    }
    return out;
}

std::string quoted_text(std::string_view text) {
    const bool has_single = text.find('\'') != std::string_view::npos;
    const bool has_double = text.find('"') != std::string_view::npos;
    // When the text holds both quote kinds, single quotes are used and each single quote inside is
    // escaped.
    const char quote = has_single && !has_double ? '"' : '\'';
    std::string out(1, quote);
    out.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        const std::size_t length = decode_utf8(text, i, cp);
        if (length == 0) {
            // A byte outside valid UTF-8 is escaped on its own and the scan resumes at the next
            // byte.
            append_hex_escape(out, static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if (cp == static_cast<char32_t>(quote) || cp == '\\') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (!is_printable(cp)) {
            append_hex_escape(out, cp);
        } else {
            // Printable characters are copied as their original UTF-8 bytes, not re-encoded.
            out.append(text.substr(i, length));
        }
        i += length;
    }
    out += quote;
    return out;
}

std::string literal_text(const Value& value) {
    if (value.is_text()) return value.as_text();
    return quoted_literal_text(value);
}

std::string quoted_literal_text(const Value& value) {
    std::string out;
    switch (value.kind()) {
        case Value::Kind::integer: return std::to_string(value.as_int());
        case Value::Kind::real: return double_literal_text(value.as_double());
        case Value::Kind::boolean: return value.as_bool() ? "True" : "False";
        case Value::Kind::text: return quoted_text(value.as_text());
        case Value::Kind::tuple:
            out = "(";
            append_items(out, value.as_tuple().items);
            // The trailing comma tells a one-item sequence apart from a value in parentheses,
            // which the reader takes as that value alone.
            if (value.size() == 1) out += ",";
            return out + ")";
        case Value::Kind::list:
            out = "[";
            append_items(out, value.as_list().items);
            return out + "]";
        case Value::Kind::set:
            // An empty set is written set() because {} is the text of an empty map.
            if (value.size() == 0) return "set()";
            out = "{";
            append_items(out, value.as_set().items);
            return out + "}";
        case Value::Kind::map: {
            out = "{";
            bool first = true;
            // Entries are written in stored order, which is insertion order, so equal maps built
            // alike give the same text.
            for (const auto& [key, item] : value.as_map().entries) {
                if (!first) out += ", ";
                first = false;
                out += quoted_literal_text(key) + ": " + quoted_literal_text(item);
            }
            return out + "}";
        }
    }
    return out;
}

}  // namespace morphalyst
