#pragma once
// Text without brackets, split into a sum of products of power chains, and its evaluation
// by the stages add_math (terms), multiply_math (factors) and raise_to_power (chains).
// An operand is a number read from the text or, in a formula compiled once, a slot that
// holds a variable's value or a bracket's result.

#include <cstdint>
#include <string_view>
#include <vector>

namespace morphalyst::math_internal {

// A slot stands in the text as SLOT_OPEN, its decimal index, SLOT_CLOSE.
inline constexpr char SLOT_OPEN = '\x03';
inline constexpr char SLOT_CLOSE = '\x04';

struct MathOperand {
    double value = 0.0;       // a number read from the text
    std::int32_t slot = -1;   // or the index of a slot
    bool negate = false;      // a sign written before the slot
};

struct FlatProgram {
    enum class TermOp : std::uint8_t { start, add, subtract };
    struct Factor {
        std::uint32_t end_operand;  // its power chain ends before this operand
        bool divide;
    };
    struct Term {
        std::uint32_t end_factor;
        TermOp op;
    };
    std::vector<MathOperand> operands;
    std::vector<Factor> factors;
    std::vector<Term> terms;
    std::vector<std::uint32_t> negated_slots;
};

// Raised while compiling when the text around a slot would change with its value
// (a slot glued to a digit, a letter or another slot), so the formula must stay text.
struct NotCompilable {};

// Splits text free of brackets. A "-" at the start before a digit, or after + - * / ^,
// is a sign; "e-" and "e+" after a digit or point belong to a number's exponent. Throws
// MathSyntaxError or MathUnknownNameError naming `expression`; with allow_slots, slot
// marks are operands and a mark that is not a whole operand throws NotCompilable.
FlatProgram split_flat_text(std::string_view flat, std::string_view expression, bool allow_slots);

// a^b; zero to a negative power and a negative base to a non-integer power are undefined.
double raise_to_power(double base, double exponent, std::string_view expression);

// The value of the program; slots may be null when it has none.
double add_math(const FlatProgram& program, const double* slots, std::string_view expression);

}  // namespace morphalyst::math_internal
