#pragma once
// The one check of run settings, wherever they come from (command-line options, a settings
// file, the window's configuration): each value must have the form its entry has (typed
// entry rules) and lie in the range the run can use; a few settings must agree with each
// other. The run itself trusts the record.

#include <optional>
#include <string>
#include <string_view>

#include "core/settings/run_settings.hpp"
#include "core/base/value.hpp"

namespace morphalyst {

// What a valid value of the setting is ("a number from 0 to 720, the full sphere"), or
// nullopt when the value is valid. Keys without a rule accept every value the record's
// member takes (set_setting checks the kind).
std::optional<std::string> find_setting_value_fault(std::string_view key, const Value& value);

// What a valid value of the setting is; empty for keys without a rule.
std::string_view get_setting_requirement(std::string_view key);

// Whether the name is a key of the run settings record.
bool is_run_settings_key(std::string_view key);

// Two settings that cannot hold together (d_min above d_max, °f_min above °f_max).
struct SettingsCombinationFault {
    std::string first_key;
    std::string second_key;
    std::string message;  // names both keys and their values; a sentence without its full stop
};
std::optional<SettingsCombinationFault> find_settings_combination_fault(const RunSettings& settings);

}  // namespace morphalyst
