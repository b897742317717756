#pragma once
// The compiled warnings as a text for the console: for every key with warnings, its heading
// followed by one detail line per warning; groups separated by an empty line.

#include <string>

#include "core/base/warnings.hpp"

namespace morphalyst {

// Empty when there is no warning.
std::string get_warnings_text(const WarningsRegistry& registry);

}  // namespace morphalyst
