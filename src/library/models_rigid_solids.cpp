#include "library/model_sections.hpp"

namespace morphalyst::library_sections {

// The entries are derived from vertex coordinates by tools/gen_library_models.py.
std::vector<ModelEntry> rigid_solid_models() {
    return {
#include "library/generated_rigid_solids.inc"
    };
}

}  // namespace morphalyst::library_sections
