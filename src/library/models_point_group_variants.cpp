#include "library/model_sections.hpp"

namespace morphalyst::library_sections {

std::vector<ModelEntry> point_group_variant_models() {
    return {};
}

}  // namespace morphalyst::library_sections
