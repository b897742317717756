#pragma once
// Numbers as structure files write them.

#include <optional>
#include <string_view>

namespace morphalyst {

// A plain decimal floating-point number ("10.12", "-1e-5", "+3", ".5"); nullopt for anything
// else, and for values that are not finite ("nan", "inf", "1e999").
std::optional<double> parse_decimal(std::string_view text);

// A coordinate field: an arithmetic expression ("0.25", "1/3", "2*0.5", "sqrt(3)/2").
// nullopt when it does not evaluate to a finite number.
std::optional<double> evaluate_coordinate_text(std::string_view text);

}  // namespace morphalyst
