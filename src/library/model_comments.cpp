/*
 * Returns the table of built-in model comments, which is empty.
 */
#include "library/model_sections.hpp"

namespace morphalyst::library_sections {

ModelComments builtin_model_comments() {
    return {};
}

}  // namespace morphalyst::library_sections
