#include "library/model_sections.hpp"

namespace morphalyst::library_sections {

// The entries are derived from prototype coordinates by tools/gen_library_models.py.
std::vector<ModelEntry> point_group_variant_models() {
    return {
#include "library/generated_point_group_variants.inc"
    };
}

}  // namespace morphalyst::library_sections
