#include "library/model_sections.hpp"

namespace morphalyst::library_sections {

// Child -> parent -> relation maps.  A map lists, per child belt, the 0-based parent
// vertices (flattened belt by belt) that become that belt's vertices.
ModelRelations builtin_model_relations() {
    return {};
}

}  // namespace morphalyst::library_sections
