#pragma once
// The text stages of expression evaluation that parse_math and MathExpression share:
// normalising, substituting variables and resolving brackets innermost first.

#include <string>
#include <string_view>

#include "core/models/math_errors.hpp"
#include "core/models/math_numbers.hpp"

namespace morphalyst::math_internal {

// Deeper nesting is refused as a syntax error; no formula a person writes comes near it,
// and evaluation recurses once per level.
inline constexpr int MAX_BRACKET_DEPTH = 200;

// "**" becomes "^", spaces go, "pi" becomes 3.141592653589793. Control characters and
// a text with nothing left are syntax errors.
std::string normalise_math_text(std::string_view text);

// Whether a variable name takes part in substitution: an empty name, or one holding
// control characters, can never occur in a normalised text and is passed over.
bool is_substitutable_name(std::string_view name);

// Replaces every occurrence, left to right, without rescanning the inserted text.
void replace_all(std::string& text, std::string_view from, std::string_view to);

// The index of the ")" that closes the "(" at open, or npos.
std::size_t find_closing_bracket(std::string_view text, std::size_t open);

// Takes the bracket groups of text in evaluation order (the first "(" from the left with
// its closing ")"), asks on_group(function_name, contents) for the text that replaces the
// name, the brackets and the contents, and returns the flat text that remains. The letters
// directly before "(" are the function name, possibly empty. A group glued to a digit or
// point on either side is a syntax error, since its value would merge into that number.
inline bool is_number_character(char c) { return is_ascii_digit(c) || c == '.'; }

template <class OnGroup>
std::string resolve_brackets(std::string_view text, std::string_view expression, OnGroup&& on_group) {
    std::string flat;
    std::size_t pos = 0;
    for (;;) {
        // Earlier groups were replaced by values, which hold no brackets and end in a
        // non-letter, so the search and the function name need only the rest of the text.
        const std::size_t open = text.find('(', pos);
        const std::string_view before = text.substr(pos, open == std::string_view::npos ? open : open - pos);
        if (before.find(')') != std::string_view::npos)
            throw MathSyntaxError(expression, "a \")\" has no matching \"(\"");
        if (open == std::string_view::npos) return flat.append(before);
        const std::size_t close = find_closing_bracket(text, open);
        if (close == std::string_view::npos) throw MathSyntaxError(expression, "a \"(\" is never closed");
        std::size_t name_start = open;
        while (name_start > pos && is_ascii_letter(text[name_start - 1])) --name_start;
        // The value would merge with a number beside it ("2(3)" would read 23.0).
        const char left = name_start > pos ? text[name_start - 1] : flat.empty() ? '+' : flat.back();
        const char right = close + 1 < text.size() ? text[close + 1] : '+';
        if (is_number_character(left) || is_number_character(right) || right == 'e' || right == 'E')
            throw MathSyntaxError(expression, "a bracket touches a number without an operator between them");
        flat.append(text.substr(pos, name_start - pos));
        flat += on_group(text.substr(name_start, open - name_start), text.substr(open + 1, close - open - 1));
        pos = close + 1;
    }
}

}  // namespace morphalyst::math_internal
