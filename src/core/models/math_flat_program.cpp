/*
 * Turns bracket-free expression text into a FlatProgram and evaluates it. split_flat_text walks
 * the text once: classify finds where each operand ends and which operator follows, and
 * read_operand turns each token into a number or slot operand. Factors and terms are stored only
 * as end indices into the list before them. add_math walks the terms, multiply_math the factors of
 * each term, and evaluate_chain the power chain of each factor, so ^ binds tighter than * and /,
 * which bind tighter than + and -. Errors name the expression passed in, not the flat text.
 */
#include "core/models/math_flat_program.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "core/models/math_errors.hpp"
#include "core/models/math_numbers.hpp"

namespace morphalyst::math_internal {
namespace {

// What the character at a position closes: power after "^", factor after "*" or "/", term after
// "+" or "-", end at the end of the text; none means the character belongs to the current operand.
enum class Split { none, power, factor, term, end };

bool is_operator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '^'; }

bool is_digit_like(char c) {
    return is_ascii_digit(c) || c == INFINITY_MARK || c == NAN_MARK || c == SLOT_OPEN;
}

// The "+" or "-" at i follows the "e" of a number, as in 1e-05 or 1e+16.
bool is_exponent_sign(std::string_view text, std::size_t i) {
    return i >= 2 && (text[i - 1] == 'e' || text[i - 1] == 'E') &&
           (is_ascii_digit(text[i - 2]) || text[i - 2] == '.');
}

// A "-" is a sign at the start when a digit, mark or slot follows ("-2"), or right after another
// operator ("2*-3"); otherwise it splits terms, so a leading "-" before a letter or "." becomes an
// empty first term.
Split classify(std::string_view text, std::size_t i) {
    switch (text[i]) {
        case '^': return Split::power;
        case '*':
        case '/': return Split::factor;
        case '+': return is_exponent_sign(text, i) ? Split::none : Split::term;
        case '-': {
            const bool sign = (i == 0 && text.size() > 1 && is_digit_like(text[1])) ||
                              (i > 0 && is_operator(text[i - 1]));
            return sign || is_exponent_sign(text, i) ? Split::none : Split::term;
        }
        default: return Split::none;
    }
}

// A letter that is not the exponent mark of a number: the maximal run of letters around it.
std::string_view find_unknown_name(std::string_view token) {
    // Only the first e or E after a digit or point counts as an exponent mark, so "1e5" names
    // nothing, "2x" names "x", and in "1ee" the second e reports the whole run "ee".
    bool has_exponent_mark = false;
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (!is_ascii_letter(token[i])) continue;
        const bool mark = (token[i] == 'e' || token[i] == 'E') && i > 0 && !has_exponent_mark &&
                          (is_ascii_digit(token[i - 1]) || token[i - 1] == '.');
        if (mark) {
            has_exponent_mark = true;
            continue;
        }
        std::size_t begin = i, end = i;
        while (begin > 0 && is_ascii_letter(token[begin - 1])) --begin;
        while (end < token.size() && is_ascii_letter(token[end])) ++end;
        return token.substr(begin, end - begin);
    }
    return {};
}

// After an optional "-", the token must be exactly SLOT_OPEN, an index, SLOT_CLOSE; from_chars
// must consume everything between the marks and the index must not be negative, so an empty index
// or an inner "-3" fails.
bool read_slot(std::string_view token, MathOperand& operand) {
    operand.negate = !token.empty() && token.front() == '-';
    if (operand.negate) token.remove_prefix(1);
    if (token.size() < 3 || token.front() != SLOT_OPEN || token.back() != SLOT_CLOSE) return false;
    const char* first = token.data() + 1;
    const char* last = token.data() + token.size() - 1;
    const auto result = std::from_chars(first, last, operand.slot);
    return result.ec == std::errc{} && result.ptr == last && operand.slot >= 0;
}

MathOperand read_operand(std::string_view flat, std::size_t end, std::string_view token,
                         std::string_view expression, bool allow_slots) {
    if (token.empty()) {
        const char next_to = end < flat.size() ? flat[end] : flat[end - 1];
        throw MathSyntaxError(expression, std::string("an operand is missing next to \"") + next_to + "\"");
    }
    MathOperand operand;
    // A token holding a slot mark that is not one whole slot, such as a slot glued to a digit,
    // throws NotCompilable so the formula is evaluated as text.
    if (allow_slots && token.find(SLOT_OPEN) != std::string_view::npos) {
        if (!read_slot(token, operand)) throw NotCompilable{};
        return operand;
    }
    // Letters are checked before the number is read, so "2x" is reported as the unknown name "x"
    // rather than an unreadable number.
    if (const std::string_view name = find_unknown_name(token); !name.empty())
        throw MathUnknownNameError(expression, name);
    if (!read_number(token, operand.value))
        throw MathSyntaxError(expression, "the number \"" + visible_text(token) + "\" cannot be read");
    return operand;
}

double operand_value(const MathOperand& operand, const double* slots) {
    if (operand.slot < 0) return operand.value;
    const double value = slots[operand.slot];
    return operand.negate ? -value : value;
}

// One power chain, evaluated from the right: a^b^c = a^(b^c).
double evaluate_chain(const MathOperand* first, const MathOperand* last, const double* slots,
                      std::string_view expression) {
    // The chain is [first, last): start from its last operand and raise each earlier one to the
    // running value, so 2, 3, 2 gives 3^2 = 9, then 2^9 = 512.
    double value = operand_value(*(last - 1), slots);
    for (const MathOperand* p = last - 1; p != first; --p)
        value = raise_to_power(operand_value(*(p - 1), slots), value, expression);
    return value;
}

// One term: the running product starts at 1.0; a factor after "/" divides it.
double multiply_math(const FlatProgram& program, std::uint32_t first_factor, std::uint32_t end_factor,
                     const double* slots, std::string_view expression) {
    double product = 1.0;
    // Factors store only where they end, so this factor starts where the previous factor ended, or
    // at operand 0 for the program's first factor.
    std::uint32_t first_operand = first_factor == 0 ? 0 : program.factors[first_factor - 1].end_operand;
    for (std::uint32_t f = first_factor; f < end_factor; ++f) {
        const FlatProgram::Factor& factor = program.factors[f];
        const double value = evaluate_chain(program.operands.data() + first_operand,
                                            program.operands.data() + factor.end_operand, slots, expression);
        first_operand = factor.end_operand;
        if (!factor.divide) {
            product *= value;
        } else {
            if (value == 0.0) throw MathUndefinedValueError(expression, "division by zero");
            product /= value;
        }
    }
    return product;
}

}  // namespace

FlatProgram split_flat_text(std::string_view flat, std::string_view expression, bool allow_slots) {
    if (flat.empty()) throw MathSyntaxError(expression, "a bracket holds nothing");
    FlatProgram program;
    auto next_term_op = FlatProgram::TermOp::start;
    bool next_divide = false;
    std::size_t start = 0;
    // The loop runs one past the end so Split::end closes the last token. For "2*3^2-4": operands
    // 2, 3, 2, 4; factors end at operands 1, 3, 4; terms end at factors 2 (start) and 3
    // (subtract); add_math gives 18 - 4 = 14.
    for (std::size_t i = 0; i <= flat.size(); ++i) {
        const Split split = i == flat.size() ? Split::end : classify(flat, i);
        if (split == Split::none) continue;
        const std::string_view token = flat.substr(start, i - start);
        start = i + 1;
        if (token.empty() && i == 0 && split == Split::term) {
            // an empty first term, as in "-x", counts nothing
            next_term_op = flat[i] == '+' ? FlatProgram::TermOp::add : FlatProgram::TermOp::subtract;
            continue;
        }
        const MathOperand operand = read_operand(flat, i, token, expression, allow_slots);
        if (operand.slot >= 0 && operand.negate)
            program.negated_slots.push_back(static_cast<std::uint32_t>(operand.slot));
        program.operands.push_back(operand);
        if (split == Split::power) continue;
        // A factor's divide flag comes from the operator before it; the operator just found sets
        // the flag for the next factor, and a term split or the end resets it to false.
        program.factors.push_back({static_cast<std::uint32_t>(program.operands.size()), next_divide});
        next_divide = split == Split::factor && flat[i] == '/';
        if (split == Split::factor) continue;
        // A term closes at "+", "-" or the end; its op is the sign that came before it, and the
        // sign just found is kept for the next term.
        program.terms.push_back({static_cast<std::uint32_t>(program.factors.size()), next_term_op});
        if (split == Split::term)
            next_term_op = flat[i] == '+' ? FlatProgram::TermOp::add : FlatProgram::TermOp::subtract;
    }
    return program;
}

double raise_to_power(double base, double exponent, std::string_view expression) {
    if (base == 0.0 && exponent < 0.0)
        throw MathUndefinedValueError(expression, "0 raised to the negative power " + visible_text(value_text(exponent)));
    // The real power of a negative number exists only for integer exponents.
    if (base < 0.0 && std::isfinite(base) && std::isfinite(exponent) && exponent != std::floor(exponent))
        throw MathUndefinedValueError(expression, visible_text(value_text(base)) + " raised to the non-integer power " +
                                                      visible_text(value_text(exponent)));
    return std::pow(base, exponent);
}

double add_math(const FlatProgram& program, const double* slots, std::string_view expression) {
    // The first term's op is normally start, which sets sum; after a bare leading sign it is add
    // or subtract applied to 0.0, so "-.5" gives 0 - 0.5 = -0.5.
    double sum = 0.0;
    std::uint32_t first_factor = 0;
    for (const FlatProgram::Term& term : program.terms) {
        const double product = multiply_math(program, first_factor, term.end_factor, slots, expression);
        first_factor = term.end_factor;
        switch (term.op) {
            case FlatProgram::TermOp::start: sum = product; break;
            case FlatProgram::TermOp::add: sum += product; break;
            case FlatProgram::TermOp::subtract: sum -= product; break;
        }
    }
    return sum;
}

}  // namespace morphalyst::math_internal
