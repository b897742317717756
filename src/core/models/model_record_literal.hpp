#pragma once
// A model record as the literal value a configuration file stores: the fixed sequence
// (name, info record, belt records, synonyms). Info records list their keys in the order of
// the library's description (tags, point_group, axis, n_vertices, n_variables, then the
// optional keys that are present); belts keep their own key order. Free of the window toolkit.

#include "core/base/value.hpp"
#include "library/model_record.hpp"

namespace morphalyst::gui {

Value model_record_to_value(const ModelRecord& record);

// Reads the fixed sequence back. Throws ValueError naming what is wrong: not a sequence of
// four, an unknown or ill-typed info key, a belt without its count, a vertex count that is
// not the sum of the belts' counts.
ModelRecord model_record_from_value(const Value& value);

}  // namespace morphalyst::gui
