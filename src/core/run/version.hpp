#pragma once

namespace morphalyst {

// The program version, as shown by --version and written into reports.
const char* program_version();

}  // namespace morphalyst
