#pragma once
// Reads the literal text form back into a value: texts in either quote style with their
// escapes, integers, doubles, True and False, fixed sequences (a single value in
// parentheses without a comma is that value), lists, sets (braces or set()) and maps.
// White space between tokens is ignored. Infinite and not-a-number values have no literal.

#include <stdexcept>
#include <string_view>

#include "core/base/value.hpp"

namespace morphalyst {

class LiteralSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value written by the whole text; throws LiteralSyntaxError naming the position and
// the text when it is not one literal.
Value parse_literal(std::string_view text);

}  // namespace morphalyst
