/*
 * Returns the version text compiled in as MORPHALYST_VERSION.
 */
#include "core/run/version.hpp"

namespace morphalyst {

const char* program_version() { return MORPHALYST_VERSION; }

}  // namespace morphalyst
