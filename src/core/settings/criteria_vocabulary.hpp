#pragma once
// Suggestion words of the criteria editors and the comments shown while one of them is
// highlighted in a suggestion list. Plain data, free of the window toolkit.

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace morphalyst::gui {

// Element wildcards first ("*", "*M", ... "*Gr18"), then the element symbols.
extern const std::array<std::string_view, 140> ATOM_KEYWORDS;

// The belt parameters offered by the custom model editor's criteria list.
extern const std::array<std::string_view, 16> UNCOMMON_PARAMETERS;

// Hint texts shown when a suggestion is highlighted, by suggestion.
const std::map<std::string, std::string, std::less<>>& DICT_PREFIX_COMMENTS();

}  // namespace morphalyst::gui
