/*
 * Builds the full message of each expression error and quotes each expression through
 * quoted_expression, so control characters print as escapes.
 */
#include "core/models/math_errors.hpp"

#include <cstdio>

namespace morphalyst {

std::string quoted_expression(std::string_view expression) {
    std::string out = "\"";
    for (char c : expression) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x80 and above pass through unchanged, which keeps UTF-8 intact. A tab becomes
        // \x09, five characters that fit the buffer together with the terminator.
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

MathError::MathError(const std::string& message, std::string_view expression)
    : std::runtime_error(message), expression_(expression) {}

MathSyntaxError::MathSyntaxError(std::string_view expression, std::string_view problem)
    : MathError("Syntax error in the expression " + quoted_expression(expression) + ": " + std::string(problem) + ".",
                expression) {}

// The unknown name is escaped in the message as well, and kept raw in name_.
MathUnknownNameError::MathUnknownNameError(std::string_view expression, std::string_view name)
    : MathError("Unrecognised name " + quoted_expression(name) + " in the expression " +
                    quoted_expression(expression) + ".",
                expression),
      name_(name) {}

MathUndefinedValueError::MathUndefinedValueError(std::string_view expression, std::string_view problem)
    : MathError("Undefined value in the expression " + quoted_expression(expression) + ": " + std::string(problem) +
                    ".",
                expression) {}

}  // namespace morphalyst
