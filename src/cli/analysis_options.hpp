#pragma once
// Command-line options of analyse and shape that set run settings.

#include <string>
#include <vector>

#include "core/run/run_settings.hpp"

namespace morphalyst::cli {

// An option the user mistyped; the text is the complete message.
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Comma-separated criteria: "!X" goes to "and", "-X" to "not", anything else to "or".
CriteriaRecord parse_criteria(const std::string& text);

// Applies the option at args[i] (and its value, advancing i) to the settings; returns false
// when args[i] is not a settings option. Throws OptionError for a missing or bad value.
bool apply_settings_option(const std::vector<std::string>& args, std::size_t& i, RunSettings& settings);

// Applies a settings file of lines 'key';value (the form of settings.cfg). Throws
// OptionError naming the file and line for a line it cannot apply.
void read_settings_file(const std::string& path, RunSettings& settings);

// The help text of the settings options.
extern const char* const SETTINGS_OPTIONS_HELP;

}  // namespace morphalyst::cli
