#pragma once
// The relations editor's texts, free of the window toolkit: a custom relation as a line of the
// editor's list ("{parent}, {child}: {map}", the map with 1-based vertex numbers) and back, the
// index map as the user types it, and the model names the editor offers.

#include <optional>
#include <string>
#include <vector>

#include "core/models/model_catalogue.hpp"

namespace morphalyst::gui {

// «octahedron[platonic], trigonal_antiprism[-3m]: (1, 2, 3), (5, 6, 4)»; "{inf}" shown as "∞".
std::string relation_line(const CustomRelation& relation);
// The parent is the text before the first ",", the child the text from there to the ":", the
// map the rest, lowered to 0-based numbers; nothing when the line cannot be read so.
std::optional<CustomRelation> read_relation_line(const std::string& line);

// A typed index map: parentheses dropped, the rest read as non-negative integers separated by
// commas or blanks («1 2 3 4 5 6», «(1, 3, 5), (2, 4, 6)»); nothing when a word is no such
// number or there is none.
std::optional<std::vector<int>> read_flat_index_map(const std::string& text);
// Whether the numbers are 1 ... count, each exactly once.
bool is_complete_index_map(const std::vector<int>& numbers, int count);

// Every model of the info table (in its order), a chiral one as "{name}[dextro]" and
// "{name}[laevo]"; "{inf}" shown as "∞".
std::vector<std::string> relation_model_names(const ModelTables& tables);

}  // namespace morphalyst::gui
