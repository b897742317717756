#pragma once
// How numbers are written into and read from expression text while it is evaluated.
// A value that replaces a variable or a bracket is written as the shortest decimal text
// that reads back as the same double. Infinities and NaN have no decimal text: they are
// written as one control character each, which user text can never contain (control
// characters are refused), so they stay atomic numbers instead of turning into letters.

#include <string>
#include <string_view>

namespace morphalyst::math_internal {

inline constexpr char INFINITY_MARK = '\x01';
inline constexpr char NAN_MARK = '\x02';

// The shortest decimal text of x (double_literal_text), or the mark of a non-finite value ("-" + INFINITY_MARK for -inf).
std::string value_text(double x);

// Reads an optional "-" followed by a decimal number ("2", "2.", ".5", "1e-05", "1E+5")
// or a non-finite mark. Returns false if the text is anything else.
bool read_number(std::string_view text, double& value);

// The text with the non-finite marks spelled "inf" and "nan", for messages.
std::string visible_text(std::string_view text);

inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace morphalyst::math_internal
