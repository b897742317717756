/*
 * Splits a file buffer into line and field views, trims them, reads leading letters and renders a
 * line for a message. The views from split_lines, trim, split_fields and leading_letters point
 * into the caller's text, which must outlive them.
 */
#include "core/structures/text_lines.hpp"

#include <cstdio>

#include "core/base/utf8.hpp"

namespace morphalyst {

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        // A "\r" followed by "\n" is one break, so "a\r\nb" gives two lines, not an empty one
        // between them.
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.push_back(text.substr(start));
    return lines;
}

bool is_blank_char(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank_char(text[begin])) ++begin;
    while (end > begin && is_blank_char(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

void split_fields(std::string_view text, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && is_blank_char(text[i])) ++i;
        if (i == n) break;
        const std::size_t start = i;
        while (i < n && !is_blank_char(text[i])) ++i;
        fields.push_back(text.substr(start, i - start));
    }
}

std::string_view leading_letters(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'))) ++i;
    return text.substr(0, i);
}

std::string quote_for_message(std::string_view line) {
    std::string quoted;
    std::size_t n_characters = 0;
    std::size_t i = 0;
    // The limit counts characters, not bytes: a multibyte sequence and an escaped byte each count
    // as one.
    for (; i < line.size() && n_characters < MAX_QUOTED_CHARACTERS; ++n_characters) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        const std::size_t length = get_utf8_sequence_length(line, i);
        // C1 controls (U+0080 to U+009F, as C2 80 to C2 9F) steer terminals as C0 ones do.
        const bool is_c1_control = length == 2 && c == 0xC2 && static_cast<unsigned char>(line[i + 1]) < 0xA0;
        // A zero length escapes that single byte and steps on by one byte, as controls, DEL and C1
        // controls do.
        if (length == 0 || (c < 0x20 && c != '\t') || c == 0x7F || is_c1_control) {
            // Four characters such as \x1B plus the terminating null fill the buffer exactly.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            quoted += escaped;
            ++i;
            continue;
        }
        quoted.append(line.substr(i, length));
        i += length;
    }
    // The remainder is counted in bytes: a 250-byte ASCII line keeps 200 characters and ends with
    // "… (50 more bytes)".
    if (i < line.size()) quoted += "\u2026 (" + std::to_string(line.size() - i) + " more bytes)";
    return quoted;
}

std::string line_number_text(std::size_t zero_based_line) { return std::to_string(zero_based_line + 1); }

}  // namespace morphalyst
