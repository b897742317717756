#include "core/structures/file_numbers.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "core/models/parse_math.hpp"

namespace morphalyst {

std::optional<double> parse_decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> evaluate_coordinate_text(std::string_view text) {
    // Plain numbers and simple fractions are nearly every coordinate of a real file; they give
    // the same double as the expression evaluator, without its text rewriting.
    if (auto value = parse_decimal(text)) return value;
    if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
        const auto numerator = parse_decimal(text.substr(0, slash));
        const auto denominator = parse_decimal(text.substr(slash + 1));
        if (numerator && denominator) {
            const double value = *numerator / *denominator;
            if (std::isfinite(value)) return value;
            return std::nullopt;
        }
    }
    try {
        const double value = parse_math(text);
        if (std::isfinite(value)) return value;
    } catch (const std::exception&) {
        // Any failure of the evaluator means the field is not a number.
    }
    return std::nullopt;
}

}  // namespace morphalyst
