#pragma once
// A formula parsed once and evaluated many times, as bundle formulas are in fitting loops.
// Every evaluation gives exactly what parse_math gives for the same text and values,
// failures included. The text stages are done once with each variable and bracket result
// standing in a numbered slot; a formula whose text could change shape with the values
// (a name inside another word, a slot glued to a letter or digit, a sign before a value
// that turns out negative) is evaluated through parse_math instead.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/models/math_flat_program.hpp"
#include "core/models/math_functions.hpp"

namespace morphalyst {

class MathExpression {
public:
    MathExpression(std::string text, std::vector<std::string> variable_names);

    // values[i] belongs to variable_names[i]. Throws what parse_math throws, and
    // std::invalid_argument when the number of values is wrong.
    double evaluate(std::span<const double> values) const;

    // False when every evaluation goes through parse_math.
    bool is_compiled() const { return is_compiled_; }
    const std::string& text() const { return text_; }
    const std::vector<std::string>& variable_names() const { return variable_names_; }

private:
    // One bracket group (with its function, or none) or, last, the whole text.
    struct Step {
        const MathFunction* function = nullptr;
        math_internal::FlatProgram program;
    };

    void compile();
    math_internal::FlatProgram compile_text(std::string_view text, int depth);
    double evaluate_as_text(std::span<const double> values) const;

    std::string text_;
    std::vector<std::string> variable_names_;
    // Slots 0 .. n-1 hold the variables, then one slot per step but the last.
    std::vector<Step> steps_;
    bool is_compiled_ = false;
};

}  // namespace morphalyst
