#pragma once
// Point-group symbols in Hermann–Mauguin and Schoenflies notation. Model names carry their
// point group in square brackets ("trigonal_prism[-6m2]"), so switching the notation renames
// models; the table pairs are used exactly as listed, and in this order wherever symbols
// are replaced inside longer texts.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace morphalyst {

// Hermann–Mauguin -> Schoenflies. Note -4 -> S2, -3 -> S3, -5m -> D5h and -{10}m2 -> D5d:
// names stored in Schoenflies form carry exactly these symbols.
extern const std::array<std::pair<std::string_view, std::string_view>, 48> DICT_POINT_GROUP_TO_SCH;

// The symbol map into a notation: the table for "sch", its inverse for "hm". Throws
// std::invalid_argument for any other notation.
const std::map<std::string, std::string, std::less<>>& point_group_symbol_map(std::string_view target_notation);

// The name with every occurrence of the old point group inside its square brackets (the
// text from its first "[") replaced by the new one; a name without brackets is unchanged.
std::string rename_point_group(const std::string& name, const std::string& old_symbol, const std::string& new_symbol);

// A text with every Hermann–Mauguin symbol longer than one character replaced by its
// Schoenflies symbol, in table order (for model comments shown in Schoenflies notation).
std::string schoenflies_comment(std::string comment);

}  // namespace morphalyst
