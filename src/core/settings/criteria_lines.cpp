/*
 * Turns one entry typed into a criteria editor into edits of that editor's line list, and turns a
 * finished list back into run-setting values. Each process_* function first checks the prefix and
 * the text. On a rejected entry it returns early with a message and no edits. Otherwise it writes
 * its lines through EntryBuilder, either replacing the line that get_index finds or appending a
 * new one. The caller's lines are only read here; the caller applies the returned edits with
 * apply_criteria_edits. Each read_* function splits every line at its first blank and groups the
 * rest texts by their first word.
 */
#include "core/settings/criteria_lines.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/models/parse_math.hpp"
#include "core/base/text_forms.hpp"
#include "core/settings/typed_entries.hpp"
#include "core/structures/covalent_radii.hpp"
#include "core/tracing/graph_tracing_vocabulary.hpp"
#include "core/settings/criteria_vocabulary.hpp"

namespace morphalyst::gui {
namespace {

// Lines with these prefixes start with exactly these bytes, and get_index and read_model_criteria
// compare first words with them byte for byte.
constexpr std::string_view F_MIN = "\xC2\xB0" "f_min";  // °f_min
constexpr std::string_view F_MAX = "\xC2\xB0" "f_max";

// The six C whitespace characters, tested without any locale; atom names holding one are rejected.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// ASCII-only case mapping on plain char, so std::transform can use it directly, with no cast to
// unsigned char as std::toupper would need; bytes of multibyte UTF-8 text pass through unchanged.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Applies each edit to a working copy as it is made, so that a later term of the same entry
// finds the line an earlier one wrote.
class EntryBuilder {
public:
    explicit EntryBuilder(const CriteriaLines& lines) : working_(lines) {}

    // Example: under "or" with an empty list, "a a" first appends "or a"; the second "a" then
    // finds that line at index 0 in the working copy and replaces it instead of appending a
    // duplicate.
    void put(std::optional<std::size_t> index, std::string line) {
        entry_.edits.push_back({index, line});
        apply_criteria_edits(working_, {entry_.edits.back()});
    }
    void error(std::string message) { entry_.errors.push_back(std::move(message)); }
    const CriteriaLines& lines() const { return working_; }
    // Moves the collected entry out, so it is called once, as the last step of each process_*
    // function.
    CriteriaEntry take() { return std::move(entry_); }

private:
    CriteriaLines working_;
    CriteriaEntry entry_;
};

Value text_list(const std::vector<std::string>& texts) {
    List list;
    list.items.assign(texts.begin(), texts.end());
    return list;
}

std::string not_recognised(std::string_view text) {
    return "Did not recognize tracing instruction '" + std::string(text) + "'.";
}

}  // namespace

// Splits at the first blank only: "Na1 1.2" gives ("Na1", "1.2"), a rest may hold further blanks,
// and a line without a blank gives (line, "").
std::pair<std::string, std::string> split_criteria_line(std::string_view line) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return {std::string(line), std::string()};
    return {std::string(line.substr(0, blank)), std::string(line.substr(blank + 1))};
}

// Linear scan that returns the first match only; a later line with the same word is never found.
std::optional<std::size_t> get_index(const CriteriaLines& lines, std::string_view text, int word_index) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto [first, rest] = split_criteria_line(lines[i]);
        if ((word_index == 0 ? first : rest) == text) return i;
    }
    return std::nullopt;
}

// An index past the end appends, just like nullopt, and the edits apply in order, so an index may
// refer to a line an earlier edit of the same list appended.
void apply_criteria_edits(CriteriaLines& lines, const std::vector<CriteriaEdit>& edits) {
    for (const CriteriaEdit& edit : edits) {
        if (edit.index && *edit.index < lines.size()) {
            lines[*edit.index] = edit.line;
        } else {
            lines.push_back(edit.line);
        }
    }
}

CriteriaEntry process_model_criteria_entry(const CriteriaLines& lines, std::string_view prefix, std::string_view text) {
    EntryBuilder entry(lines);
    // The degree prefixes take integer terms and keep one line each; the logic prefixes take
    // keywords.
    const bool degrees = prefix == F_MIN || prefix == F_MAX;
    if (prefix != "and" && prefix != "or" && prefix != "not" && !degrees) {
        entry.error("Please select a valid keyword from the dropdown menu ('and', 'or', 'not', '\xC2\xB0" "f_min' or "
                    "'\xC2\xB0" "f_max').");
        return entry.take();
    }
    // Each term starts with the prefix as its logic word; a leading '-' or '!' overrides it for
    // that term alone and is removed from the term.
    for (std::string term : split_into_words(text, true)) {
        std::string logic(prefix);
        if (term.front() == '-') {
            logic = "not";
            term.erase(0, 1);
        } else if (term.front() == '!') {
            logic = "and";
            term.erase(0, 1);
        } else if (degrees) {
            const std::optional<int> value = read_decimal_integer(term);
            if (!value) {
                entry.error("'" + term + "' is not a valid entry for '" + std::string(prefix) + "'!");
                continue;
            }
            // Matched by first word, so a "°f_max 7" line is replaced by "°f_max 5" rather than
            // joined by a second limit.
            entry.put(get_index(entry.lines(), prefix, 0), logic + " " + std::to_string(*value));
            continue;
        }
        // A lone "-" or "!" leaves an empty term, which writes nothing.
        if (term.empty()) continue;
        entry.put(get_index(entry.lines(), term, 1), logic + " " + term);
    }
    return entry.take();
}

std::string with_logic(std::string_view line, std::string_view logic) {
    const auto [first, rest] = split_criteria_line(line);
    // Example: ("or octa", "not") gives "not octa"; a line whose first word is none of the three
    // logic words is returned unchanged.
    if (first != "and" && first != "or" && first != "not") return std::string(line);
    return std::string(logic) + " " + rest;
}

Value read_model_criteria(const CriteriaLines& lines) {
    std::vector<std::string> and_terms, or_terms, not_terms;
    Map result;
    std::optional<int> f_min, f_max;
    for (const std::string& line : lines) {
        const auto [first, rest] = split_criteria_line(line);
        if (first == "and") and_terms.push_back(rest);
        if (first == "or") or_terms.push_back(rest);
        if (first == "not") not_terms.push_back(rest);
        // A later line's value replaces an earlier one's, and a rest that read_decimal_integer
        // does not accept clears it.
        if (first == F_MIN) f_min = read_decimal_integer(rest);
        if (first == F_MAX) f_max = read_decimal_integer(rest);
    }
    // The key model_criteria is always present with all three lists, even when they are empty; the
    // °f keys are added only when a line gave a value.
    result.entries.emplace_back(
        "model_criteria",
        Value::map({{"and", text_list(and_terms)}, {"or", text_list(or_terms)}, {"not", text_list(not_terms)}}));
    if (f_min) result.entries.emplace_back(std::string(F_MIN), *f_min);
    if (f_max) result.entries.emplace_back(std::string(F_MAX), *f_max);
    return Value(std::move(result));
}

std::string normalise_atom_name(std::string_view name) {
    std::string result(name);
    if (result.empty()) return result;
    if (result.front() == '*') {
        std::string upper_case = result;
        std::transform(upper_case.begin(), upper_case.end(), upper_case.begin(), upper);
        if (upper_case == "*TM" || upper_case == "*RE") return upper_case;
        // Wildcards keep their first two characters upper case and lower the rest: "*ln" gives
        // "*Ln", "*GR10" gives "*Gr10", while "*tm" and "*re" become wholly upper case.
        for (std::size_t i = 0; i < result.size(); ++i) result[i] = i < 2 ? upper(result[i]) : lower(result[i]);
        return result;
    }
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = i < 1 ? upper(result[i]) : lower(result[i]);
    return result;
}

CriteriaEntry process_atom_radius_entry(const CriteriaLines& lines, std::string_view name, std::string_view radius) {
    EntryBuilder entry(lines);
    const std::string atom = normalise_atom_name(name);
    // A blank would split the line into other words than the ones entered.
    if (std::any_of(atom.begin(), atom.end(), is_blank)) {
        entry.error("'" + atom + "' is not a valid atom name: names cannot contain blanks.");
        return entry.take();
    }
    double value = 0.0;
    try {
        // parse_math may throw; the exception becomes NaN, so a single isfinite test rejects both
        // unparsable and infinite results.
        value = parse_math(radius);
    } catch (const std::exception&) {
        value = std::numeric_limits<double>::quiet_NaN();
    }
    // The entry was already taken out of the box: say why it went, rather than drop it unseen.
    if (!std::isfinite(value)) {
        entry.error("'" + std::string(radius) + "' is not a valid radius for " + atom + "!");
        return entry.take();
    }
    // The value is rounded through its text form; a result that compares equal to zero, negative
    // zero included, is written as plain 0.0.
    const double rounded = std::stod(rounded_string(value, 5));
    // Matched by the normalised name, so entering a new radius for "Na1" replaces its line.
    entry.put(get_index(entry.lines(), atom, 0), atom + " " + double_literal_text(rounded == 0.0 ? 0.0 : rounded));
    return entry.take();
}

Value read_atomic_radii(const CriteriaLines& lines) {
    Map radii;
    // The default covalent radii come first; each line then overrides its symbol's radius or adds
    // a new name.
    for (const auto& [symbol, radius] : get_covalent_radii_list()) radii.entries.emplace_back(symbol, radius);
    Value table(std::move(radii));
    for (const std::string& line : lines) {
        const auto [name, radius] = split_criteria_line(line);
        double value = 0.0;
        // from_chars must consume the whole rest, so a line such as "Na1 1.2x" is skipped and its
        // default radius stays.
        const auto [end, error] = std::from_chars(radius.data(), radius.data() + radius.size(), value);
        if (error == std::errc() && end == radius.data() + radius.size()) table.insert_or_assign(name, value);
    }
    return Value::map({{"dict_atomic_radii", table}});
}

CriteriaEntry process_graph_criteria_entry(const CriteriaLines& lines, std::string_view prefix, std::string_view text,
                                           const std::vector<std::string>& search_keywords) {
    EntryBuilder entry(lines);
    if (prefix != "select" && prefix != "reduce" && prefix != "block") {
        entry.error("Please select a valid keyword from the dropdown menu ('select', 'reduce' or 'block').");
        return entry.take();
    }
    // The text is lowered and stripped of leading '>' and '$' characters, so ">$Ring[3]" is
    // checked as "ring[3]"; text made only of those characters is rejected.
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), lower);
    const std::size_t start = lowered.find_first_not_of(">$");
    const std::string stripped = start == std::string::npos ? std::string() : lowered.substr(start);
    if (stripped.empty()) {
        entry.error(not_recognised(lowered));
        return entry.take();
    }
    std::string name;
    // Only leading characters were stripped, so the last character of lowered is also the last
    // character of the nonempty stripped text.
    if (lowered.back() == ']') {
        const GenericGraphNameCheck check = check_generic_graph_name(stripped);
        if (check.status == GenericGraphNameCheck::Status::unrecognised) {
            entry.error(not_recognised(lowered));
            return entry.take();
        }
        if (check.status == GenericGraphNameCheck::Status::out_of_limits) {
            entry.error(generic_graph_requirement_text(check.base));
            return entry.take();
        }
        name = stripped;
    } else {
        // The shortest keyword that contains the text wins; with equal lengths the first one
        // listed is kept, since only a strictly shorter keyword replaces it. For "abc" with
        // keywords "abcd" and "xabc", "abcd" is chosen.
        const std::string* shortest = nullptr;
        for (const std::string& keyword : search_keywords) {
            if (keyword.find(stripped) != std::string::npos && (!shortest || keyword.size() < shortest->size())) {
                shortest = &keyword;
            }
        }
        if (!shortest) {
            entry.error(not_recognised(lowered));
            return entry.take();
        }
        name = resolve_graph_tracing_synonym(*shortest);
        // A generic keyword such as "ring[?]" still needs its numbers.
        if (name.find('?') != std::string::npos) {
            entry.error(generic_graph_requirement_text(name.substr(0, name.find('['))));
            return entry.take();
        }
    }
    // Matched by name, so one graph appears under a single prefix at most: "select x" followed by
    // the entry "block x" replaces the line.
    entry.put(get_index(entry.lines(), name, 1), std::string(prefix) + " " + name);
    return entry.take();
}

Value read_graph_criteria(const CriteriaLines& lines) {
    std::vector<std::string> reduce, block, select;
    for (const std::string& line : lines) {
        const auto [first, rest] = split_criteria_line(line);
        if (first == "reduce") reduce.push_back(rest);
        if (first == "block") block.push_back(rest);
        if (first == "select") select.push_back(rest);
    }
    return Value::map(
        {{"dict_graph_tracing_keys",
          Value::map({{"reduce", text_list(reduce)}, {"block", text_list(block)}, {"select", text_list(select)}})}});
}

std::string reduced_parameter_type(std::string_view type) {
    // The first '~' is kept and the others are dropped: "~~~w_frq" gives "~w_frq", while "~h",
    // ">h" and a type without tildes come back unchanged.
    const std::size_t tildes = std::min(type.find_first_not_of('~'), type.size());
    if (tildes <= 1) return std::string(type);
    return std::string(type.substr(tildes - 1));
}

bool is_uncommon_parameter(std::string_view type) {
    // Exact comparison, so a type with repeated tildes matches only after reduced_parameter_type.
    return std::find(UNCOMMON_PARAMETERS.begin(), UNCOMMON_PARAMETERS.end(), type) != UNCOMMON_PARAMETERS.end();
}

CriteriaEntry process_uncommon_parameter_entry(const CriteriaLines& lines, std::string_view type, std::string_view text) {
    EntryBuilder entry(lines);
    if (type.empty() || !process_input_string(type, text).has_value()) {
        entry.error("Entry invalid for " + std::string(type) + "!");
        return entry.take();
    }
    if (type.front() == '~') {
        // Counts the listed lines of the same type: with "~h a" and "~~h b" listed, entering "~h"
        // appends "~~~h text". Modulation lines are always appended, never replaced.
        const auto same_type = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return reduced_parameter_type(split_criteria_line(line).first) == type;
        });
        entry.put(std::nullopt, std::string(static_cast<std::size_t>(same_type), '~') + std::string(type) + " " +
                                    std::string(text));
    } else {
        // Other types, ">h" and the factors, are matched by first word in the lines as given and
        // replace their line.
        entry.put(get_index(lines, type, 0), std::string(type) + " " + std::string(text));
    }
    return entry.take();
}

Value read_uncommon_parameters(const CriteriaLines& lines) {
    Map parameters;
    for (const std::string& line : lines) {
        auto [first, rest] = split_criteria_line(line);
        // Entries follow the order of the lines, and the rest keeps any further blanks it holds.
        parameters.entries.emplace_back(std::move(first), std::move(rest));
    }
    return Value(std::move(parameters));
}

}  // namespace morphalyst::gui
