/*
 * Yields the modulated-ring section of the table; it holds no entries.
 */
#include "library/model_sections.hpp"

namespace morphalyst::library_sections {

std::vector<ModelEntry> modulated_ring_models() {
    return {};
}

}  // namespace morphalyst::library_sections
