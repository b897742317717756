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

}  // namespace morphalyst
