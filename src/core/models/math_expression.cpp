#include "core/models/math_expression.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/models/math_text.hpp"
#include "core/models/parse_math.hpp"

namespace morphalyst {

using namespace math_internal;

namespace {

std::string slot_mark(std::size_t slot) { return SLOT_OPEN + std::to_string(slot) + SLOT_CLOSE; }

// A name may stand in a slot when no later name can match inside or across the value
// text it stands for: it holds no operator or bracket, and a character that no value
// text ("-1.5e+16") contains.
bool can_stand_in_slot(std::string_view name) {
    if (name.find_first_of("+-*/^()") != std::string_view::npos) return false;
    return name.find_first_not_of("0123456789.+-e") != std::string_view::npos;
}

// Text reads a NaN back as the one quiet NaN; slots do the same.
double as_read_back(double x) { return std::isnan(x) ? std::numeric_limits<double>::quiet_NaN() : x; }

}  // namespace

MathExpression::MathExpression(std::string text, std::vector<std::string> variable_names)
    : text_(std::move(text)), variable_names_(std::move(variable_names)) {
    try {
        compile();
        is_compiled_ = true;
    } catch (const MathError&) {
        // The failure reappears, in parse_math's order, on every evaluation.
    } catch (const NotCompilable&) {
    }
    if (!is_compiled_) steps_.clear();
}

void MathExpression::compile() {
    std::string normalised = normalise_math_text(text_);
    for (std::size_t i = 0; i < variable_names_.size(); ++i) {
        const std::string& name = variable_names_[i];
        if (!is_substitutable_name(name)) continue;
        if (!can_stand_in_slot(name)) throw NotCompilable{};
        replace_all(normalised, name, slot_mark(i));
    }
    FlatProgram program = compile_text(normalised, 0);
    steps_.push_back({nullptr, std::move(program)});
}

FlatProgram MathExpression::compile_text(std::string_view text, int depth) {
    const std::string flat = resolve_brackets(text, text_, [&](std::string_view name, std::string_view contents) {
        if (depth >= MAX_BRACKET_DEPTH) throw NotCompilable{};
        FlatProgram program = compile_text(contents, depth + 1);
        const MathFunction* function = nullptr;
        if (!name.empty()) {
            function = find_math_function(name);
            if (function == nullptr) throw NotCompilable{};
        }
        steps_.push_back({function, std::move(program)});
        return slot_mark(variable_names_.size() + steps_.size() - 1);
    });
    return split_flat_text(flat, text_, true);
}

double MathExpression::evaluate(std::span<const double> values) const {
    if (values.size() != variable_names_.size())
        throw std::invalid_argument("The formula \"" + text_ + "\" takes " + std::to_string(variable_names_.size()) +
                                    " values, not " + std::to_string(values.size()) + ".");
    if (!is_compiled_) return evaluate_as_text(values);

    const std::size_t n_slots = variable_names_.size() + steps_.size() - 1;
    std::array<double, 32> local_slots;
    std::vector<double> heap_slots;
    double* slots = local_slots.data();
    if (n_slots > local_slots.size()) {
        heap_slots.resize(n_slots);
        slots = heap_slots.data();
    }
    for (std::size_t i = 0; i < values.size(); ++i) slots[i] = as_read_back(values[i]);

    for (std::size_t k = 0;; ++k) {
        const Step& step = steps_[k];
        // In text, a sign before a negative value makes "--", which reads differently.
        for (std::uint32_t slot : step.program.negated_slots)
            if (std::signbit(slots[slot])) return evaluate_as_text(values);
        double value = add_math(step.program, slots, text_);
        if (step.function != nullptr) value = apply_math_function(*step.function, value, text_);
        if (k + 1 == steps_.size()) return value;
        slots[variable_names_.size() + k] = as_read_back(value);
    }
}

double MathExpression::evaluate_as_text(std::span<const double> values) const {
    MathVariables variables;
    variables.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) variables.emplace_back(variable_names_[i], values[i]);
    return parse_math(text_, variables);
}

}  // namespace morphalyst
