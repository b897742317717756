#include "library/model_sections.hpp"

namespace morphalyst::library_sections {

// The entries and their formulas are written and checked by tools/gen_library_models.py.
std::vector<ModelEntry> bundle_models() {
    return {
#include "library/generated_bundles.inc"
    };
}

}  // namespace morphalyst::library_sections
