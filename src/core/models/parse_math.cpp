/*
 * Evaluates an expression by rewriting its text. Variables become number text, and each bracket
 * group is evaluated recursively and replaced by the text of its value, with a function applied if
 * one is named before the group. The bracket-free remainder is then summed.
 */
#include "core/models/parse_math.hpp"

#include "core/models/math_flat_program.hpp"
#include "core/models/math_text.hpp"

namespace morphalyst {
namespace {

using namespace math_internal;

// Steps 3 and 4 on one text: its bracket groups, then its flat sum.
double evaluate_text(std::string_view text, int depth, std::string_view expression) {
    const std::string flat =
        resolve_brackets(text, expression, [&](std::string_view name, std::string_view contents) {
            // Depth counts nested calls, so nesting past MAX_BRACKET_DEPTH raises a syntax error
            // instead of recursing further.
            if (depth >= MAX_BRACKET_DEPTH)
                throw MathSyntaxError(expression, "brackets nest more than " + std::to_string(MAX_BRACKET_DEPTH) +
                                                      " levels deep");
            double value = evaluate_text(contents, depth + 1, expression);
            if (!name.empty()) {
                const MathFunction* function = find_math_function(name);
                if (function == nullptr) throw MathUnknownNameError(expression, name);
                value = apply_math_function(*function, value, expression);
            }
            // The value goes back into the text, so the enclosing flat sum reads it as an ordinary
            // number.
            return value_text(value);
        });
    return add_math(split_flat_text(flat, expression, false), nullptr, expression);
}

}  // namespace

double parse_math(std::string_view text, const MathVariables& variables) {
    std::string normalised = normalise_math_text(text);
    for (const auto& [name, value] : variables)
        if (is_substitutable_name(name)) replace_all(normalised, name, value_text(value));
    // Errors quote the caller's original text, not the normalised and substituted one.
    return evaluate_text(normalised, 0, text);
}

}  // namespace morphalyst
