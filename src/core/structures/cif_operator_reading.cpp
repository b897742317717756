// The symmetry operators of a CIF data block: the operator loop when there is one, else the
// space group named by its Hall symbol, its Hermann-Mauguin symbol or its number.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

#include "core/structures/cif_block_reading.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/space_group_tables.hpp"
#include "core/structures/symmetry_group_check.hpp"
#include "core/structures/symmetry_group_completion.hpp"
#include "core/structures/symmetry_instructions.hpp"
#include "core/structures/text_lines.hpp"

namespace morphalyst {
namespace {

// The first tag is checked first within each loop, and likewise for single items.
constexpr std::array<std::string_view, 2> OPERATOR_TAGS{"_space_group_symop_operation_xyz",
                                                        "_symmetry_equiv_pos_as_xyz"};
// The name tags as tables keep them, and as files usually spell them (for messages).
struct NameTag {
    std::string_view tag;
    std::string_view spelling;
};
// In each array the first entry is tried first by find_named_value.
constexpr std::array<NameTag, 2> HALL_TAGS{{{"_space_group_name_hall", "_space_group_name_Hall"},
                                            {"_symmetry_space_group_name_hall", "_symmetry_space_group_name_Hall"}}};
constexpr std::array<NameTag, 2> HM_TAGS{{{"_space_group_name_h-m_alt", "_space_group_name_H-M_alt"},
                                          {"_symmetry_space_group_name_h-m", "_symmetry_space_group_name_H-M"}}};
constexpr std::array<NameTag, 2> NUMBER_TAGS{{{"_space_group_it_number", "_space_group_IT_number"},
                                              {"_symmetry_int_tables_number", "_symmetry_Int_Tables_number"}}};

// Starts with "!" to close the sentence that names the file.
const std::string OPERATOR_FORMAT = "! Expected symmetry instructions of format 'x+y+2/3,y+1/3,z+5/6'. ";

// The operator table: a loop with one of the operator tags (the first such loop of the
// block), or a single operator given as a data item.
struct OperatorColumn {
    // nullptr when the block has neither an operator loop nor a usable operator item; column is
    // the index within that table.
    const CifTable* table = nullptr;
    CifTable single;
    std::size_t column = 0;
};

OperatorColumn find_operator_column(const CifBlock& block) {
    OperatorColumn found;
    for (const CifTable& loop : block.loops) {
        for (const std::string_view tag : OPERATOR_TAGS) {
            const std::size_t column = loop.find_column(tag);
            // A loop holding the tag but no values is passed over, so an empty loop does not hide
            // an operator item.
            if (column != std::string::npos && !loop.values.empty()) {
                found.table = &loop;
                found.column = column;
                return found;
            }
        }
    }
    for (const std::string_view tag : OPERATOR_TAGS) {
        // An item whose value is unknown is skipped, leaving the block to the space-group names.
        if (const CifPair* pair = block.find_pair(tag); pair != nullptr && !is_unknown_cif_value(pair->value.raw())) {
            // A one-column, one-row table lets read_operator_values treat a single item like a
            // loop.
            found.single.tags = {pair->tag};
            found.single.values = {pair->value};
            found.single.line = pair->value.line;
            found.table = &found.single;
            return found;
        }
    }
    return found;
}

[[noreturn]] void throw_invalid_operator(const CifBlockContext& context, std::size_t line) {
    throw InputFileError("Found invalid symmetry instructions at line " + line_number_text(line) + " in input file " +
                         context.name + OPERATOR_FORMAT +
                         "Got the following line: " + quote_for_message(context.document.line_text(line)));
}

// Operators written without CIF quoting ("x, y, z" or "1 x + 1/2, y, -z") are several
// values to the grammar; read as lines, as they were meant, they are one operator each.
std::optional<std::vector<WrittenOperator>> read_operator_lines(const CifBlockContext& context, const CifTable& table) {
    std::vector<WrittenOperator> operators;
    // Only the lines from the first to the last value are read, so the loop's tag lines, which
    // come before its values, are never parsed as operators.
    const std::size_t first = table.values.front().line;
    const std::size_t last = table.values.back().line;
    for (std::size_t line = first; line <= last; ++line) {
        const std::string_view text = context.document.line_text(line);
        if (text.empty() || text.front() == '#') continue;
        // Every non-blank line that does not start with "#" in that span must read as an operator;
        // one failure rejects the whole line reading.
        const auto matrix = read_symmetry_operator(text);
        if (!matrix) return std::nullopt;
        operators.push_back({*matrix, std::string(text), line});
    }
    return operators;
}

std::vector<WrittenOperator> read_operator_values(const CifBlockContext& context, const OperatorColumn& found) {
    const CifTable& table = *found.table;
    std::vector<WrittenOperator> operators;
    std::optional<std::size_t> bad_line;
    // A loop whose values do not fill its last row cannot be read row by row, so it goes straight
    // to line reading, with the last value's line cited on failure.
    if (table.is_complete()) {
        for (std::size_t row = 0; row < table.length(); ++row) {
            const CifValue& value = table.at(row, found.column);
            const auto matrix = parse_symmetry_operator(get_cif_value_text(value.raw()));
            if (!matrix) {
                // The first unreadable value stops the row reading; its line is cited if line
                // reading fails too. Example: an unquoted x, y, z gives the value "x,", which
                // fails here, and the line "x, y, z" is then read as one operator.
                bad_line = value.line;
                break;
            }
            operators.push_back({*matrix, std::string(get_cif_value_text(value.raw())), value.line});
        }
    } else {
        bad_line = table.values.back().line;
    }
    if (!bad_line) return operators;
    // A successful line reading replaces the row results entirely.
    if (auto lines = read_operator_lines(context, table)) return std::move(*lines);
    throw_invalid_operator(context, *bad_line);
}

// The group a list of operators that is no group generates, checked against the space group
// the block names: a list that is part of the named group stands for it, otherwise the
// generated group is used. Warnings say which.
struct CompletedOperators {
    std::vector<SymmetryMatrix> matrices;
    std::string warning;
};
using NamedGroupFinder = std::function<std::optional<std::pair<SpaceGroupOperators, std::string>>()>;

std::optional<CompletedOperators> complete_operators(const CifBlockContext& context,
                                                     const std::vector<WrittenOperator>& operators,
                                                     std::size_t loop_line, const NamedGroupFinder& find_named) {
    std::vector<SymmetryMatrix> listed;
    for (const WrittenOperator& written : operators) listed.push_back(written.matrix);
    const auto completed = complete_symmetry_group(listed);
    // Without a generated group the caller reports the not-closed fault.
    if (!completed) return std::nullopt;
    const std::string head = "The " + std::to_string(operators.size()) + " symmetry instructions of the loop at line " +
                             line_number_text(loop_line) + " in input file " + context.name +
                             " are not a group; they generate " + std::to_string(completed->size()) + " operators";
    const auto named = find_named();
    // Example: 3 listed operators generating 4, all of them in a named group of 8, give the
    // group's 8 operators; otherwise the generated 4 are used.
    if (named && is_operator_subset(*completed, named->first.matrices)) {
        return CompletedOperators{named->first.matrices,
                                  head + ", all of space group " + named->second + ", whose " +
                                      std::to_string(named->first.matrices.size()) + " operators were used"};
    }
    if (named) {
        return CompletedOperators{*completed, head + ", which were used: they are not all of space group " +
                                                  named->second + " named in the file"};
    }
    return CompletedOperators{*completed, head + ", which were used (the file names no space group to check them against)"};
}

std::vector<SymmetryMatrix> checked_group(const CifBlockContext& context, std::vector<WrittenOperator> operators,
                                          std::size_t loop_line, const NamedGroupFinder& find_named,
                                          std::vector<std::string>& warnings) {
    // Duplicates are dropped and the identity is moved first before the check, so the fault's
    // indices refer to this list and the cited lines are those of the copies kept.
    operators = get_distinct_operators_identity_first(std::move(operators));
    const auto fault = find_symmetry_group_fault(operators);
    // Only a list that is not closed is completed; every other fault throws below.
    if (fault && fault->kind == SymmetryGroupFault::Kind::not_closed) {
        if (auto completed = complete_operators(context, operators, loop_line, find_named)) {
            warnings.push_back(std::move(completed->warning));
            return std::move(completed->matrices);
        }
    }
    // Reached for the other faults, or for a not-closed list that could not be completed.
    if (fault) {
        using Kind = SymmetryGroupFault::Kind;
        const WrittenOperator& culprit = operators[fault->operator_index];
        switch (fault->kind) {
            case Kind::no_identity:
                throw InputFileError("Found no identity operation among the symmetry instructions in input file " +
                                     context.name + "! Expected the instruction 'x,y,z' in the list of symmetry "
                                     "instructions.");
            case Kind::too_many:
                throw InputFileError("Found " + std::to_string(operators.size()) +
                                     " different symmetry instructions in input file " + context.name +
                                     " (loop at line " + line_number_text(loop_line) + ")! No space group has more "
                                     "than " + std::to_string(MAX_SYMMETRY_OPERATORS) + " in any usual cell.");
            case Kind::determinant:
                throw InputFileError("Found invalid symmetry instructions at line " + line_number_text(culprit.line) +
                                     " in input file " + context.name + "! The instruction '" + quote_for_message(culprit.text) +
                                     "' is no symmetry operation: the determinant of its matrix is " +
                                     std::to_string(std::llround(fault->determinant)) + ", not 1 or -1.");
            case Kind::not_closed: {
                const WrittenOperator& other = operators[fault->other_index];
                throw InputFileError("Found symmetry instructions that do not form a space group in input file " +
                                     context.name + " (loop at line " + line_number_text(loop_line) +
                                     ")! The instruction '" + quote_for_message(culprit.text) + "' (line " +
                                     line_number_text(culprit.line) + ") followed by '" + quote_for_message(other.text) + "' (line " +
                                     line_number_text(other.line) + ") gives " +
                                     get_symmetry_operator_text(fault->product) +
                                     ", which is not in the list, and the operators do not generate a space group "
                                     "of at most " + std::to_string(MAX_COMPLETED_OPERATORS) +
                                     " operators. Atoms would be placed by a partial or wrong set of operators.");
            }
        }
    }
    // Without a fault the operators are returned in their deduplicated order, identity first.
    std::vector<SymmetryMatrix> matrices;
    matrices.reserve(operators.size());
    for (const WrittenOperator& written : operators) matrices.push_back(written.matrix);
    return matrices;
}

// A found name: its value text and where it stands.
struct NamedValue {
    // Holds the spelling of the tag, for messages.
    std::string_view tag;
    const CifValue* value = nullptr;
};

std::optional<NamedValue> find_named_value(const CifBlock& block, const std::array<NameTag, 2>& tags) {
    for (const NameTag& tag : tags) {
        const CifValue* value = find_single_value(block, tag.tag);
        // A quoted '?' is still no name.
        if (value != nullptr && !is_unknown_cif_value(get_cif_value_text(value->raw()))) {
            return NamedValue{tag.spelling, value};
        }
    }
    return std::nullopt;
}

std::optional<int> parse_group_number(std::string_view text) {
    int number = 0;
    // The whole text must be a decimal integer: "14" gives 14, while " 14", "+14" or "14a" give
    // nothing. The range is left to find_space_group_by_number.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

}  // namespace

CifBlockOperators read_block_operators(const CifBlockContext& context, const std::optional<CellParameters>& cell) {
    CifBlockOperators result;
    // Without the cell, the names' own settings decide (hexagonal axes for a bare "R").
    const CellParameters axes = cell.value_or(CellParameters{1, 1, 1, 0, 0, 0});
    const OperatorColumn found = find_operator_column(context.block);
    if (found.table != nullptr) {
        // A Hall name is preferred to a Hermann-Mauguin name, and an unknown Hall name falls
        // through to it; the group number is not consulted on this path.
        const NamedGroupFinder find_named = [&]() -> std::optional<std::pair<SpaceGroupOperators, std::string>> {
            const auto describe_name = [](const NamedValue& named, const SpaceGroupOperators& group) {
                return "'" + group.name + "' (" + std::string(named.tag) + " at line " + line_number_text(named.value->line) + ")";
            };
            if (const auto hall = find_named_value(context.block, HALL_TAGS)) {
                if (auto group = find_space_group_by_hall(get_cif_value_text(hall->value->raw()))) {
                    std::string text = describe_name(*hall, *group);
                    return std::pair{std::move(*group), std::move(text)};
                }
            }
            if (const auto hm = find_named_value(context.block, HM_TAGS)) {
                if (auto group = find_space_group_by_hm(get_cif_value_text(hm->value->raw()), axes)) {
                    std::string text = describe_name(*hm, *group);
                    return std::pair{std::move(*group), std::move(text)};
                }
            }
            return std::nullopt;
        };
        // The table's line is that of the loop's first tag, or the item's value line for a single
        // operator.
        result.matrices = checked_group(context, read_operator_values(context, found), found.table->line, find_named,
                                        result.warnings);
        result.source = "loop";
        return result;
    }
    // Collects each name that is present but unknown, for the final message.
    std::vector<std::string> found_names;
    const auto describe = [&](const NamedValue& named) {
        found_names.push_back(std::string(named.tag) + " '" + quote_for_message(get_cif_value_text(named.value->raw())) +
                              "' (line " + line_number_text(named.value->line) + ")");
    };
    std::optional<SpaceGroupOperators> group;
    if (const auto hall = find_named_value(context.block, HALL_TAGS)) {
        group = find_space_group_by_hall(get_cif_value_text(hall->value->raw()));
        // source records the last kind tried, so an unknown Hall name followed by a known
        // Hermann-Mauguin name gives "hm".
        result.source = "hall";
        if (!group) describe(*hall);
    }
    if (!group) {
        if (const auto hm = find_named_value(context.block, HM_TAGS)) {
            group = find_space_group_by_hm(get_cif_value_text(hm->value->raw()), axes);
            result.source = "hm";
            if (!group) describe(*hm);
        }
    }
    if (!group) {
        if (const auto number = find_named_value(context.block, NUMBER_TAGS)) {
            // A number text that is no integer leaves the group empty and is reported like an
            // unknown name.
            if (const auto n = parse_group_number(get_cif_value_text(number->value->raw()))) {
                group = find_space_group_by_number(*n, axes);
            }
            result.source = "number";
            if (!group) describe(*number);
        }
    }
    if (!group) {
        std::string found_text = "Found none of these keys.";
        if (!found_names.empty()) {
            found_text = "Found ";
            for (std::size_t i = 0; i < found_names.size(); ++i) {
                // Names are joined as "A, B and C": a comma before each middle name and "and"
                // before the last.
                if (i > 0) found_text += i + 1 == found_names.size() ? " and " : ", ";
                found_text += found_names[i];
            }
            found_text += found_names.size() == 1 ? ", which names no space group Morphalyst knows."
                                                  : ", none of which names a space group Morphalyst knows.";
        }
        throw InputFileError("Found no symmetry instructions in input file " + context.name +
                             "! Expected a loop with the key _space_group_symop_operation_xyz or "
                             "_symmetry_equiv_pos_as_xyz, followed by symmetry instructions of format "
                             "'x+y+2/3,y+1/3,z+5/6', or a space group given by _space_group_name_Hall, "
                             "_space_group_name_H-M_alt or _space_group_IT_number. " + found_text);
    }
    result.matrices = std::move(group->matrices);
    // A non-empty assumption reported by the lookup is passed on as a warning.
    if (!group->assumption.empty()) result.warnings.push_back(group->assumption);
    return result;
}

}  // namespace morphalyst
