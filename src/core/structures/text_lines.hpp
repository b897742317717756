#pragma once
// Line-oriented text helpers of the structure file reader. Lines are views into one
// buffer holding the whole file, so reading a large file costs one allocation per line
// table, not one per field.

#include <string>
#include <string_view>
#include <vector>

namespace morphalyst {

// The lines of a text, split at "\n", "\r\n" or "\r". A final line break does not open an
// empty last line; two line breaks at the end do.
std::vector<std::string_view> split_lines(std::string_view text);

// Whitespace: blank, tab, line feed, carriage return, vertical tab, form feed.
bool is_blank_char(char c);
std::string_view trim(std::string_view text);

// Fields separated by runs of whitespace; `fields` is cleared first and reused.
void split_fields(std::string_view text, std::vector<std::string_view>& fields);

// The leading run of ASCII letters: "Fe2+" gives "Fe", "Ow" stays "Ow", "2H" gives "".
std::string_view leading_letters(std::string_view text);

// A line of a file as a message quotes it: at most MAX_QUOTED_CHARACTERS characters (a
// longer line is cut and says how much was left out), control characters other than the
// tab and bytes that
// are no UTF-8 written as \xNN, so that a garbage line cannot flood or garble a message.
inline constexpr std::size_t MAX_QUOTED_CHARACTERS = 200;
std::string quote_for_message(std::string_view line);

// The number a message gives for a line counted from 0: files count their lines from 1.
std::string line_number_text(std::size_t zero_based_line);

}  // namespace morphalyst
