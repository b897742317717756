#pragma once
// The main window's constant tables: its frames, entries, check boxes, radio group, buttons,
// the widget relations of the connectivity panel and the hint texts.

#include <string>
#include <vector>

#include "gui/kit/form_context.hpp"
#include "gui/kit/layout_tables.hpp"

namespace morphalyst::gui {

// The twelve captioned frames, spaced 4 pixels.
const std::vector<FrameRow>& MAIN_FRAMESTUFF_LABELLED();
// "buttons_bottom" and "commentline", unspaced.
const std::vector<FrameRow>& MAIN_FRAMESTUFF_UNLABELLED();

const std::vector<EntryRow>& MAIN_ENTRYSTUFF_ATOMS();
const std::vector<CheckRow>& MAIN_CHECKSTUFF_DUMMIES();
const RadioGroup& MAIN_RADIOSTUFF_CONNECTIVITY();
const std::vector<EntryRow>& MAIN_ENTRYSTUFF_ARRANGEMENT_FILTERS();
const std::vector<CheckRow>& MAIN_CHECKSTUFF_FIT_TARGET();
const std::vector<EntryRow>& MAIN_ENTRYSTUFF_AXIS();
const std::vector<CheckRow>& MAIN_CHECKSTUFF_AXIS();

// A widget that switches others: those it disables when set, those enabled exactly when it
// is set. Widgets are named by their settings key, radio options by their value.
struct WidgetRelation {
    std::string key;
    std::vector<std::string> incompatible;
    std::vector<std::string> dependent;
};
const std::vector<WidgetRelation>& DICT_WIDGET_RELATIONS();

// The main window's hints, and "main_canvas" for the drawing area.
const HintTable& DICT_COMMENTS_MAIN();

}  // namespace morphalyst::gui
