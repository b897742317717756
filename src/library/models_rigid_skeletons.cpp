#include "library/model_sections.hpp"

namespace morphalyst::library_sections {

std::vector<ModelEntry> rigid_skeleton_models() {
    return {};
}

}  // namespace morphalyst::library_sections
