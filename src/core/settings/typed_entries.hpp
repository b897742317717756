#pragma once
// Typed entry reading: every value a user types (a distance limit, a belt parameter name,
// a map of atom degrees) is converted by process_input_string under a type keyword, driven
// by the tables of entry_tables.hpp. Numbers are arithmetic expressions ("1/2", "sqrt(2)").
// The reverse direction, stored value to entry text, is get_pruned_string and
// tuple_to_string.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/value.hpp"

namespace morphalyst {

// Longer texts are refused outright: no entry of the program needs more, and expressions
// are evaluated by repeated substitution, which must stay fast.
inline constexpr std::size_t MAX_ENTRY_LENGTH = 10000;

struct EntryReading {
    enum class Status {
        value,     // `value` holds the converted value
        empty,     // the text was empty: nothing was entered
        invalid,   // the text cannot be read under the keyword
        no_value,  // the keyword reads nothing (unknown keyword, or a keyword without a value)
    };
    Status status = Status::no_value;
    Value value;
    // The console lines of a failed conversion, innermost first:
    // "'{text}' is not a valid entry for '{keyword}'".
    std::vector<std::string> diagnostics;

    bool has_value() const { return status == Status::value; }
    bool is_empty() const { return status == Status::empty; }
    bool is_invalid() const { return status == Status::invalid; }
};

EntryReading process_input_string(std::string_view keyword, std::string_view text,
                                  bool spaces_as_separators = true);

// Splits at commas (and blanks, when spaces separate) outside parentheses; empty words are
// dropped; each word loses one leading "(" and one trailing ")".
std::vector<std::string> get_split(std::string_view text, bool spaces_as_separators = true);

// The text an entry shows for a stored value: texts as they are, numbers in shortest
// round-trip form, maps as "key: value, ...", other containers as their items joined by
// ", " (nested items in literal form).
std::string get_pruned_string(const Value& value);

// The literal text of a sequence without its outer brackets and without one-item commas:
// ((1, 3, 5), (2, 4, 6)) gives "(1, 3, 5), (2, 4, 6)", ((5,), (6,)) gives "(5), (6)".
std::string tuple_to_string(const Value& sequence);

// The words of a text separated by white space (and by commas, when they separate too).
std::vector<std::string> split_into_words(std::string_view text, bool commas_separate);
// An optionally signed decimal integer with blanks around it, within the range of int.
std::optional<int> read_decimal_integer(std::string_view text);
// Whether a value holds something: not false, zero, an empty text or an empty container.
bool holds_a_value(const Value& value);

// Whether a stored value (read from a file rather than typed) obeys the rules a typed
// entry of the keyword obeys: its kind, integer limits, item counts and text rules.
// Keywords without a value type accept everything.
bool typed_value_fits(std::string_view keyword, const Value& value);

struct RunSettings;
// Whether a setting as now held obeys the rules of the entry that sets it in the window
// (the atom criteria, held as maps of "and"/"or"/"not" lists, are not checked here). Settings
// without an entry always do.
bool setting_obeys_entry_rules(const RunSettings& settings, std::string_view key);

}  // namespace morphalyst
