#pragma once
// The three ways an arithmetic expression can fail. Callers tell them apart by type (the
// custom model editor words each differently); what() is always the complete message and
// names the expression as it was given.

#include <stdexcept>
#include <string>
#include <string_view>

namespace morphalyst {

class MathError : public std::runtime_error {
public:
    MathError(const std::string& message, std::string_view expression);
    // The expression as the caller gave it.
    const std::string& expression() const noexcept { return expression_; }

private:
    std::string expression_;
};

// Unbalanced brackets, an operator without an operand, a number that cannot be read.
class MathSyntaxError : public MathError {
public:
    MathSyntaxError(std::string_view expression, std::string_view problem);
};

// Letters that are neither a known function before "(" nor the exponent mark of a number.
class MathUnknownNameError : public MathError {
public:
    MathUnknownNameError(std::string_view expression, std::string_view name);
    const std::string& name() const noexcept { return name_; }

private:
    std::string name_;
};

// Division by zero, zero to a negative power, a function argument outside its domain.
class MathUndefinedValueError : public MathError {
public:
    MathUndefinedValueError(std::string_view expression, std::string_view problem);
};

// The expression as it appears inside a message: control characters shown as \xNN.
std::string quoted_expression(std::string_view expression);

}  // namespace morphalyst
