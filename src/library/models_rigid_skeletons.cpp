#include "library/model_sections.hpp"

namespace morphalyst::library_sections {

// The entries are derived from vertex coordinates by tools/gen_library_models.py.
std::vector<ModelEntry> rigid_skeleton_models() {
    return {
#include "library/generated_rigid_skeletons.inc"
    };
}

}  // namespace morphalyst::library_sections
