#pragma once
// Completion of belt records: "staggered" twists resolved, missing heights, widths and twists
// and the modulation keys filled with their defaults, factors of second-order parameters set.

#include <array>
#include <string>

#include "library/belt_defaults.hpp"
#include "library/model_record.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst {

// The order in which modulation keys are completed.
inline constexpr std::array<const char*, 3> SUFFIXES{"_off", "_frq", "_init"};

// Completes the belts in place; running it again changes nothing.
void complete_belt_dicts(BeltRecords& belts);

// A belt's numeric value of a key, or fallback when absent; a text value throws
// std::invalid_argument naming the key.
double get_belt_number(const BeltRecord& belt, const std::string& key, double fallback);
// The parameter name standing under a key ("" when absent or numeric).
const std::string& get_belt_text(const BeltRecord& belt, const std::string& key);
// The parameter name without its leading "-".
std::string strip_sign(const std::string& parameter);

}  // namespace morphalyst
