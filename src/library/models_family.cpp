/*
 * Yields the family-rule section of the table; it holds no entries.
 */
#include "library/model_sections.hpp"

namespace morphalyst::library_sections {

std::vector<ModelEntry> family_models() {
    return {};
}

}  // namespace morphalyst::library_sections
