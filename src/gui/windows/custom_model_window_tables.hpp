#pragma once
// The custom model editor's constant tables: frames, entry fields, check boxes and hints.

#include <vector>

#include "gui/kit/form_context.hpp"
#include "gui/kit/layout_tables.hpp"

namespace morphalyst::gui {

// "general properties:", the two "new belt" frames, "predefined models:", "all belts:",
// "screen:", "parameter bundles:" and the plain message-line frame.
const std::vector<FrameRow>& CUSTOM_MODEL_FRAMESTUFF();
const std::vector<EntryRow>& CUSTOM_MODEL_ENTRYSTUFF_GENERAL();
const std::vector<CheckRow>& CUSTOM_MODEL_CHECKSTUFF_GENERAL();
const std::vector<EntryRow>& CUSTOM_MODEL_ENTRYSTUFF_BELT();
const std::vector<EntryRow>& CUSTOM_MODEL_ENTRYSTUFF_BUNDLE();

const HintTable& DICT_COMMENTS_CUSTOM_MODEL();

}  // namespace morphalyst::gui
