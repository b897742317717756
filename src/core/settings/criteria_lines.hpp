#pragma once
// What the criteria editors decide, free of the window toolkit: how an entered prefix and
// search text become lines of the editor's list ("or octahedron", "Na1 1.2",
// "select star[3]", "~~h hm2"), with the messages of rejected entries, and how the lines
// read back as run settings. A line is a first word, one blank and the rest.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/value.hpp"

namespace morphalyst::gui {

using CriteriaLines = std::vector<std::string>;

// One change of the list: the line replaces the line at `index`, or is appended (nullopt).
struct CriteriaEdit {
    std::optional<std::size_t> index;
    std::string line;
};

// The changes of one entry, in the order they apply, and the red messages it caused.
struct CriteriaEntry {
    std::vector<CriteriaEdit> edits;
    std::vector<std::string> errors;
};

// The first word of a line and the rest after its first blank.
std::pair<std::string, std::string> split_criteria_line(std::string_view line);
// The index of the first line whose word (0: first word, 1: the rest) equals the text.
std::optional<std::size_t> get_index(const CriteriaLines& lines, std::string_view text, int word_index);
void apply_criteria_edits(CriteriaLines& lines, const std::vector<CriteriaEdit>& edits);

// Model criteria: prefix "and", "or", "not", "°f_min" or "°f_max"; terms separated by commas
// or blanks, "-term" meaning not and "!term" and.
CriteriaEntry process_model_criteria_entry(const CriteriaLines& lines, std::string_view prefix, std::string_view text);
// The line with its logic word replaced ("and", "or" or "not"); "°f" lines stay as they are.
std::string with_logic(std::string_view line, std::string_view logic);
// {model_criteria: {and, or, not}} plus °f_min / °f_max when such lines exist.
Value read_model_criteria(const CriteriaLines& lines);

// Atomic radii: "*tm" -> "*TM", "*gr10" -> "*Gr10", "na1" -> "Na1", "CL" -> "Cl".
std::string normalise_atom_name(std::string_view name);
CriteriaEntry process_atom_radius_entry(const CriteriaLines& lines, std::string_view name, std::string_view radius);
// {dict_atomic_radii: the default radii with each line's radius set}.
Value read_atomic_radii(const CriteriaLines& lines);

// Graph tracing: prefix "select", "reduce" or "block"; a generic name within its limits or
// the shortest search keyword containing the text, synonyms followed.
CriteriaEntry process_graph_criteria_entry(const CriteriaLines& lines, std::string_view prefix, std::string_view text,
                                           const std::vector<std::string>& search_keywords);
// {dict_graph_tracing_keys: {reduce, block, select}}.
Value read_graph_criteria(const CriteriaLines& lines);

// Uncommon belt parameters: "~~h" reduced to "~h" before it is checked.
std::string reduced_parameter_type(std::string_view type);
bool is_uncommon_parameter(std::string_view type);
// Modulations are appended with one more "~" for each one of their type already listed;
// ">h", ">w" and their factors replace their line.
CriteriaEntry process_uncommon_parameter_entry(const CriteriaLines& lines, std::string_view type, std::string_view text);
// {first word: rest} of every line, texts as typed.
Value read_uncommon_parameters(const CriteriaLines& lines);

}  // namespace morphalyst::gui
