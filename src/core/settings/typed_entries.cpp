/*
 * Converts typed entry texts into Values under a type keyword, and checks stored Values against
 * the same rules. process_input_string first screens out empty, valueless and overlong texts. It
 * then hands the text to a Converter, which dispatches on the keyword's value type and recurses
 * into container items under the inner keywords of the entry tables, recording one diagnostic per
 * failing level. typed_value_fits mirrors that dispatch for values that were never typed, and
 * setting_obeys_entry_rules applies it to the settings record as it is held. get_pruned_string and
 * tuple_to_string turn stored values back into entry text.
 */
#include "core/settings/typed_entries.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "core/models/parse_math.hpp"
#include "core/settings/entry_tables.hpp"
#include "core/settings/settings_keys.hpp"
#include "core/base/text_forms.hpp"

namespace morphalyst {
namespace {

constexpr std::string_view INFINITY_SIGN = "\xE2\x88\x9E";  // ∞

// The six ASCII white-space characters, tested directly rather than through a locale-dependent
// library call.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Returns a view into the same characters, so it is valid only while the viewed text is; an
// all-blank text gives an empty view.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Every comma splits, and the loop runs one step past the end to push the last piece: "a,,b" gives
// "a", "", "b", and an empty text gives one empty piece. Empty pieces are kept so that
// convert_iterable refuses them.
std::vector<std::string> split_at_commas(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ',') {
            pieces.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

// Pairs of a map are separated by commas outside parentheses, so that keys written with
// commas, "(3, 4): 4", read back as they are shown.
std::vector<std::string> split_pairs(std::string_view text) {
    std::vector<std::string> pieces;
    std::string piece;
    // Depth may drop below zero after a stray ')'; commas still split there, so only commas inside
    // an open parenthesis stay in a piece. An empty text gives one empty piece, which convert_map
    // refuses for lacking a colon.
    int depth = 0;
    for (char c : text) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth <= 0) {
            pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    pieces.push_back(std::move(piece));
    return pieces;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // Each search resumes after the text just inserted, so an inserted replacement is never
    // searched again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

bool text_obeys_rules(std::string_view keyword, std::string_view raw) {
    // The infinity sign is turned into "{inf}" first, so the ASCII-only test that follows passes
    // it, and the text rules see the placeholder instead of its bytes.
    const std::string text = replace_all(std::string(raw), INFINITY_SIGN, "{inf}");
    if (!std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return false;
    }
    const auto& rules = DICT_STRING_VALIDATION();
    const auto rule = rules.find(keyword);
    // A keyword without a text rule accepts any ASCII text.
    if (rule == rules.end()) return true;
    const TextRule& r = rule->second;
    // The first-character rule binds only texts that start with something other than an ASCII
    // letter, and only when the rule lists allowed characters; a leading letter always passes, and
    // an empty text skips the test.
    if (!text.empty() && !is_ascii_letter(text.front()) && !r.allowed_first_characters.empty() &&
        r.allowed_first_characters.find(text.front()) == std::string::npos) {
        return false;
    }
    return std::none_of(r.forbidden_substrings.begin(), r.forbidden_substrings.end(),
                        [&](const std::string& bad) { return text.find(bad) != std::string::npos; });
}

// A keyword without limits, or a limit left unset, puts no bound on that side: with a minimum of 1
// and no maximum, 0 fails and 1000000 passes.
bool within_limits(std::string_view keyword, long long value) {
    const auto& limits = DICT_LIMITS();
    const auto found = limits.find(keyword);
    if (found == limits.end()) return true;
    const IntegerLimits& l = found->second;
    return (!l.minimum || value >= *l.minimum) && (!l.maximum || value <= *l.maximum);
}

std::optional<double> read_number(std::string_view text) {
    // A text of blanks alone reads as 0.0 rather than failing; wholly empty texts never reach here
    // from convert, which refuses them before its switch.
    if (trimmed(text).empty()) return 0.0;
    try {
        // parse_math reports a bad expression by throwing; every std::exception becomes nullopt,
        // so a malformed number is an invalid entry rather than an error.
        const double x = parse_math(text);
        // An infinite or undefined result would reach the run as a silently wrong number.
        if (!std::isfinite(x)) return std::nullopt;
        return x;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Caps echoed texts at 60 characters: a 100-character text shows its first 60, then "... (100
// characters)".
std::string diagnostic_text(std::string_view text) {
    constexpr std::size_t shown = 60;
    if (text.size() <= shown) return std::string(text);
    return std::string(text.substr(0, shown)) + "... (" + std::to_string(text.size()) + " characters)";
}

class Converter {
public:
    // Appends to the caller's vector by reference, so the Converter must not outlive it;
    // process_input_string keeps both in one scope.
    explicit Converter(std::vector<std::string>& diagnostics) : diagnostics_(diagnostics) {}

    // nullopt for an invalid text. `nested` marks the items of a container, where an empty
    // text is a failure rather than "nothing entered".
    std::optional<Value> convert(std::string_view keyword, std::string_view text, bool spaces) {
        // An ambiguous keyword takes either a special word, matched against the whole text, or
        // anything its default keyword reads. The inner call always lets spaces separate, and a
        // failure adds a diagnostic at both levels, inner line first.
        const auto& ambiguous = DICT_AMBIGUOUS_ENTRIES();
        if (const auto entry = ambiguous.find(keyword); entry != ambiguous.end()) {
            const auto special = entry->second.special_words.find(text);
            const std::string& inner =
                special != entry->second.special_words.end() ? special->second : entry->second.default_keyword;
            return fail_unless(keyword, text, convert(inner, text, true));
        }
        const auto type = entry_value_type(keyword);
        // An unknown keyword, or one that reads nothing, yields an empty Value; that counts as
        // success and adds no diagnostic.
        if (!type || *type == EntryValueType::no_value) return Value();
        std::optional<Value> result;
        // An empty text leaves result unset and so fails with a diagnostic; at the top level,
        // process_input_string has already answered empty texts.
        if (!text.empty()) {
            switch (*type) {
                case EntryValueType::number:
                    if (const auto x = read_number(text)) result = Value(*x);
                    break;
                case EntryValueType::integer:
                    // The text must read as an int and lie within the keyword's limits; either
                    // failure gives the same diagnostic.
                    if (const auto i = read_decimal_integer(text); i && within_limits(keyword, *i)) result = Value(*i);
                    break;
                case EntryValueType::text:
                    if (text_obeys_rules(keyword, text)) result = Value(text);
                    break;
                case EntryValueType::fixed_sequence:
                case EntryValueType::unordered_set: result = convert_iterable(keyword, *type, text, spaces); break;
                case EntryValueType::map: result = convert_map(keyword, text); break;
                case EntryValueType::no_value: break;
            }
        }
        return fail_unless(keyword, text, std::move(result));
    }

private:
    // Adds one diagnostic for each level that fails, so a bad item inside a tuple yields the
    // item's line and then the tuple's.
    std::optional<Value> fail_unless(std::string_view keyword, std::string_view text, std::optional<Value> result) {
        if (!result) {
            diagnostics_.push_back("'" + diagnostic_text(text) + "' is not a valid entry for '" + std::string(keyword) +
                                   "'");
        }
        return result;
    }

    std::optional<Value> convert_iterable(std::string_view keyword, EntryValueType type, std::string_view text,
                                          bool spaces) {
        // A sequence or set keyword needs an inner keyword in the table; without one, every text
        // fails.
        const auto inner_entry = DICT_ITERABLE_INNER().find(keyword);
        if (inner_entry == DICT_ITERABLE_INNER().end()) return std::nullopt;
        const std::string& inner = inner_entry->second;
        const auto inner_type = entry_value_type(inner);
        std::vector<std::string> items;
        // When the items are themselves sequences, a text without parentheses is one item: "1, 3"
        // is wrapped into "(1, 3)", which get_split keeps whole and unwraps, while "(1, 3), (2,
        // 4)" splits into "1, 3" and "2, 4".
        if (inner_type == EntryValueType::fixed_sequence || inner_type == EntryValueType::unordered_set) {
            std::string wrapped(text);
            if (wrapped.find('(') == std::string::npos) wrapped = "(" + wrapped + ")";
            items = get_split(wrapped, spaces);
        } else if (spaces) {
            std::string_view core = text;
            while (!core.empty() && (core.front() == '(' || core.front() == ')')) core.remove_prefix(1);
            while (!core.empty() && (core.back() == '(' || core.back() == ')')) core.remove_suffix(1);
            items = split_into_words(core, true);
        } else {
            // Without spaces only commas split, and any empty piece left by ",," or a trailing
            // comma fails below.
            items = split_at_commas(text);
        }
        const auto size = DICT_TUPLE_SIZES().find(keyword);
        // A fixed item count from the table must be met exactly, so a three-item keyword refuses
        // "1, 2".
        if (size != DICT_TUPLE_SIZES().end() && items.size() != size->second) return std::nullopt;
        std::vector<Value> values;
        for (const std::string& item : items) {
            // Items are converted under the inner keyword with spaces separating; an empty item,
            // or the first failing one, ends the whole conversion.
            std::optional<Value> value = item.empty() ? std::nullopt : convert(inner, item, true);
            if (!value) return std::nullopt;
            values.push_back(std::move(*value));
        }
        if (type == EntryValueType::unordered_set) return Value(Set{std::move(values)});
        return Value(Tuple{std::move(values)});
    }

    std::optional<Value> convert_map(std::string_view keyword, std::string_view text) {
        // Every map keyword needs a key/value keyword pair in the table: at throws
        // std::out_of_range for one without.
        const auto& [key_keyword, value_keyword] = DICT_KEY_VALUE_PAIRS().at(std::string(keyword));
        Map map;
        for (const std::string& pair : split_pairs(text)) {
            // Each pair needs exactly one colon, so both "a: b: c" and a pair without a colon
            // fail.
            if (std::count(pair.begin(), pair.end(), ':') != 1) return std::nullopt;
            const std::size_t colon = pair.find(':');
            std::string_view key_text = trimmed(std::string_view(pair).substr(0, colon));
            // One outer parenthesis pair is dropped from the key, so "(3, 4): 4" converts the key
            // text "3, 4".
            if (!key_text.empty() && key_text.front() == '(') key_text.remove_prefix(1);
            if (!key_text.empty() && key_text.back() == ')') key_text.remove_suffix(1);
            const std::string_view value_text = trimmed(std::string_view(pair).substr(colon + 1));
            std::optional<Value> key = key_text.empty() ? std::nullopt : convert(key_keyword, key_text, true);
            if (!key) return std::nullopt;
            std::optional<Value> value = value_text.empty() ? std::nullopt : convert(value_keyword, value_text, true);
            if (!value) return std::nullopt;
            // Pairs are appended in text order; a repeated key is appended again, as nothing here
            // merges keys.
            map.entries.emplace_back(std::move(*key), std::move(*value));
        }
        return Value(std::move(map));
    }

    std::vector<std::string>& diagnostics_;
};

// An empty item list fits.
bool items_fit(std::string_view inner, const std::vector<Value>& items) {
    return std::all_of(items.begin(), items.end(), [&](const Value& item) { return typed_value_fits(inner, item); });
}

}  // namespace

// Runs of separators, and separators at either end, leave no empty words; an empty or all-blank
// text gives none.
std::vector<std::string> split_into_words(std::string_view text, bool commas_separate) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (is_blank(c) || (commas_separate && c == ',')) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Settings hold integers as int: larger ones are refused rather than wrapped.
std::optional<int> read_decimal_integer(std::string_view raw) {
    // Only one leading plus is allowed: it is removed here, and a second one, as in "++5", is
    // refused, since from_chars reads a minus sign but no plus.
    std::string_view text = trimmed(raw);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    long long value = 0;
    // The whole trimmed text must be consumed, so "5x" or "1.0" fails; a number too long for long
    // long fails with an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // A value that fits long long but not int, such as 3000000000, is refused here.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

bool holds_a_value(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::boolean: return value.as_bool();
        case Value::Kind::integer: return value.as_int() != 0;
        case Value::Kind::real: return value.as_double() != 0.0;
        case Value::Kind::text: return !value.as_text().empty();
        // Containers, and any kind not named above, hold a value when their size is above zero.
        default: return value.size() > 0;
    }
}

EntryReading process_input_string(std::string_view keyword, std::string_view text, bool spaces_as_separators) {
    EntryReading reading;
    // The checks run in this order; an empty text is reported as empty, without a diagnostic,
    // before the keyword is even looked up.
    if (text.empty()) {
        reading.status = EntryReading::Status::empty;
        return reading;
    }
    const auto type = entry_value_type(keyword);
    // An ambiguous keyword reads a value even when it has no value type of its own.
    const bool reads_value = DICT_AMBIGUOUS_ENTRIES().contains(keyword) || (type && *type != EntryValueType::no_value);
    if (!reads_value) {
        reading.status = EntryReading::Status::no_value;
        return reading;
    }
    // An overlong text fails with a single diagnostic before any parsing, so parse_math never sees
    // it.
    if (text.size() > MAX_ENTRY_LENGTH) {
        reading.status = EntryReading::Status::invalid;
        reading.diagnostics.push_back("'" + diagnostic_text(text) + "' is not a valid entry for '" +
                                      std::string(keyword) + "'");
        return reading;
    }
    Converter converter(reading.diagnostics);
    std::optional<Value> value = converter.convert(keyword, text, spaces_as_separators);
    if (value) {
        reading.status = EntryReading::Status::value;
        reading.value = std::move(*value);
    } else {
        reading.status = EntryReading::Status::invalid;
    }
    return reading;
}

std::vector<std::string> get_split(std::string_view text, bool spaces_as_separators) {
    std::vector<std::string> words;
    std::string word;
    int depth = 0;
    for (char c : text) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        // Only the space character separates here, not tabs or newlines; commas separate either
        // way.
        const bool separator = c == ',' || (spaces_as_separators && c == ' ');
        // Unlike split_pairs, this needs depth exactly zero, so after a stray ')' no separator
        // splits for the rest of the text.
        if (separator && depth == 0) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    // Only one parenthesis is removed from each end: "((1, 2))" gives "(1, 2)", and "(1, 2) (3,
    // 4)" with spaces gives "1, 2" and "3, 4".
    for (std::string& w : words) {
        if (!w.empty() && w.front() == '(') w.erase(0, 1);
        if (!w.empty() && w.back() == ')') w.pop_back();
    }
    return words;
}

std::string get_pruned_string(const Value& value) {
    switch (value.kind()) {
        // A top-level text is shown unquoted; items inside containers and maps go through
        // literal_text.
        case Value::Kind::text: return value.as_text();
        case Value::Kind::integer:
        case Value::Kind::real:
        case Value::Kind::boolean: return literal_text(value);
        case Value::Kind::map: {
            std::string out;
            for (const auto& [key, item] : value.as_map().entries) {
                if (!out.empty()) out += ", ";
                out += literal_text(key) + ": " + literal_text(item);
            }
            return out;
        }
        case Value::Kind::tuple:
        case Value::Kind::list:
        case Value::Kind::set: {
            // Sets show their items in stored order, and tuples and lists in sequence order.
            const auto& items = value.is_set() ? value.as_set().items : value.sequence_items();
            std::string out;
            for (const Value& item : items) {
                if (!out.empty()) out += ", ";
                out += literal_text(item);
            }
            return out;
        }
    }
    // Any kind not listed above gives an empty text.
    return {};
}

std::string tuple_to_string(const Value& sequence) {
    // Every ",)" is removed, not only an outer one. Then one pair of brackets is stripped, if the
    // text starts with ( or [ and ends with ) or ]; shorter texts and texts with other ends stay
    // as they are.
    std::string text = replace_all(literal_text(sequence), ",)", ")");
    if (text.size() >= 2 && (text.front() == '(' || text.front() == '[') && (text.back() == ')' || text.back() == ']')) {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

bool typed_value_fits(std::string_view keyword, const Value& value) {
    // A text value of an ambiguous keyword must be one of its special words; every other value is
    // judged under the default keyword.
    if (const auto ambiguous = DICT_AMBIGUOUS_ENTRIES().find(keyword); ambiguous != DICT_AMBIGUOUS_ENTRIES().end()) {
        if (value.is_text()) return ambiguous->second.special_words.contains(value.as_text());
        return typed_value_fits(ambiguous->second.default_keyword, value);
    }
    const auto type = entry_value_type(keyword);
    // Keywords without a value type accept everything.
    if (!type) return true;
    switch (*type) {
        case EntryValueType::no_value: return true;
        // Only finite numbers fit, matching read_number, which refuses infinite and undefined
        // results.
        case EntryValueType::number: return value.is_number() && std::isfinite(value.as_double());
        case EntryValueType::integer:
            // Bounds a stored integer to the int range that read_decimal_integer enforces for
            // typed text, then to the keyword's limits.
            return value.is_int() && value.as_int() >= std::numeric_limits<int>::min() &&
                   value.as_int() <= std::numeric_limits<int>::max() && within_limits(keyword, value.as_int());
        case EntryValueType::text: return value.is_text() && text_obeys_rules(keyword, value.as_text());
        case EntryValueType::fixed_sequence:
        case EntryValueType::unordered_set: {
            // Either container kind is accepted for either keyword type; the item count and each
            // item's fit decide. at throws when the keyword has no inner keyword in the table.
            if (!value.is_sequence() && !value.is_set()) return false;
            const auto& items = value.is_set() ? value.as_set().items : value.sequence_items();
            const auto size = DICT_TUPLE_SIZES().find(keyword);
            if (size != DICT_TUPLE_SIZES().end() && items.size() != size->second) return false;
            return items_fit(DICT_ITERABLE_INNER().at(std::string(keyword)), items);
        }
        case EntryValueType::map: {
            if (!value.is_map()) return false;
            // A named pair, not a structured binding: the lambda below captures it.
            const auto& keywords = DICT_KEY_VALUE_PAIRS().at(std::string(keyword));
            return std::all_of(value.as_map().entries.begin(), value.as_map().entries.end(), [&](const auto& entry) {
                return typed_value_fits(keywords.first, entry.first) && typed_value_fits(keywords.second, entry.second);
            });
        }
    }
    return false;
}

bool setting_obeys_entry_rules(const RunSettings& settings, std::string_view key) {
    // The two atom criteria are exempt, and a key lacking either a value type or a settings key
    // entry always passes; other keys are checked as currently stored, through get_setting.
    if (key == "central_atom_criteria" || key == "ligand_atom_criteria") return true;
    if (!entry_value_type(key) || find_settings_key(key) == nullptr) return true;
    return typed_value_fits(key, get_setting(settings, key));
}

}  // namespace morphalyst
