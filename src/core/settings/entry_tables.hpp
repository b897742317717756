#pragma once
// The vocabulary of what may be typed where: seven tables keyed by type keyword (usually
// the key of the field). Typed entries (typed_entries.hpp) are read by these tables alone.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morphalyst {

enum class EntryValueType { text, integer, number, fixed_sequence, unordered_set, map, no_value };

// What a text keyword may start with (besides letters) and may not contain. An empty
// first-character list means there is no first-character rule.
struct TextRule {
    std::string allowed_first_characters;  // single ASCII characters
    std::vector<std::string> forbidden_substrings;
};

// A special word of an ambiguous keyword and the keyword it is read under.
struct AmbiguousEntry {
    std::map<std::string, std::string, std::less<>> special_words;
    std::string default_keyword;
};

// Inclusive bounds of an integer keyword; an absent bound is unbounded.
struct IntegerLimits {
    std::optional<long long> minimum;
    std::optional<long long> maximum;
};

using KeywordMap = std::map<std::string, std::string, std::less<>>;

const std::map<std::string, EntryValueType, std::less<>>& DICT_DATA_TYPES();
const KeywordMap& DICT_ITERABLE_INNER();
const std::map<std::string, TextRule, std::less<>>& DICT_STRING_VALIDATION();
const std::map<std::string, std::pair<std::string, std::string>, std::less<>>& DICT_KEY_VALUE_PAIRS();
const std::map<std::string, AmbiguousEntry, std::less<>>& DICT_AMBIGUOUS_ENTRIES();
const std::map<std::string, std::size_t, std::less<>>& DICT_TUPLE_SIZES();
const std::map<std::string, IntegerLimits, std::less<>>& DICT_LIMITS();

// The value type of a keyword, or nullopt for a keyword no table knows.
std::optional<EntryValueType> entry_value_type(std::string_view keyword);

}  // namespace morphalyst
