#pragma once
// The settings window's constant tables: its frames, check boxes, entries, radio groups and
// hint texts.

#include <vector>

#include "gui/kit/form_context.hpp"
#include "gui/kit/layout_tables.hpp"

namespace morphalyst::gui {

// "output+misc+models", "screen+management", "comments+save".
const std::vector<FrameRow>& CONFIG_FRAMESTUFF_OUTER();
// Inside the first: "output settings:", "miscellaneous:", "batch model selection:", "model activity:".
const std::vector<FrameRow>& CONFIG_FRAMESTUFF_INNER1();
// Inside the second: "screen:", "customize:".
const std::vector<FrameRow>& CONFIG_FRAMESTUFF_INNER2();

const std::vector<CheckRow>& CONFIG_CHECKSTUFF_OUT();
const std::vector<CheckRow>& CONFIG_CHECKSTUFF_MISC();
const std::vector<EntryRow>& CONFIG_ENTRYSTUFF_MISC();
const RadioGroup& CONFIG_RADIOSTUFF_FIT_METRIC();
const RadioGroup& CONFIG_RADIOSTUFF_GROUP_SYMBOLS();

const HintTable& DICT_COMMENTS_CONFIG();

}  // namespace morphalyst::gui
