/*
 * Converts custom relations to and from the lines of the relations editor's list, reads the index
 * map as the user types it, checks that a map covers every vertex once and lists the model names
 * the editor offers. Relations keep 0-based vertex indices, while lines and typed maps use 1-based
 * numbers, so relation_line adds one and read_relation_line subtracts one.
 */
#include "gui/windows/relation_lines.hpp"

#include <algorithm>

#include "core/settings/typed_entries.hpp"
#include "gui/windows/result_lines.hpp"

namespace morphalyst::gui {

std::string relation_line(const CustomRelation& relation) {
    Tuple belts;
    for (const std::vector<int>& belt : relation.map) {
        Tuple numbers;
        // Stored indices are 0-based and shown 1-based, so a belt {0, 2, 4} is written as (1, 3,
        // 5).
        for (const int index : belt) numbers.items.emplace_back(index + 1);
        belts.items.emplace_back(std::move(numbers));
    }
    return shown_name(relation.parent) + ", " + shown_name(relation.child) + ": " + tuple_to_string(Value(std::move(belts)));
}

std::optional<CustomRelation> read_relation_line(const std::string& line) {
    const std::size_t comma = line.find(", ");
    // The ": " is searched only after the comma, so the child is always the text between the two
    // separators.
    const std::size_t colon = comma == std::string::npos ? std::string::npos : line.find(": ", comma + 2);
    if (colon == std::string::npos) return std::nullopt;
    // For «a, b: (1)» the comma is at 1 and the colon at 4, so the child is the one character from
    // 3, "b".
    CustomRelation relation{stored_name(line.substr(0, comma)), stored_name(line.substr(comma + 2, colon - comma - 2)), {}};
    // The map text is parsed as a "map_tuple_belts" entry; text that entry type rejects makes the
    // whole line unreadable.
    const EntryReading map = process_input_string("map_tuple_belts", line.substr(colon + 2));
    if (!map.has_value()) return std::nullopt;
    for (const Value& belt : map.value.sequence_items()) {
        std::vector<int>& indices = relation.map.emplace_back();
        for (const Value& number : belt.sequence_items()) {
            // Numbers below 1 would turn into negative indices, so the whole line is refused.
            if (number.as_int() < 1) return std::nullopt;
            indices.push_back(static_cast<int>(number.as_int()) - 1);
        }
    }
    return relation;
}

std::optional<std::vector<int>> read_flat_index_map(const std::string& text) {
    std::string flat = text;
    // Dropping parentheses flattens belts: «(1, 3, 5), (2, 4, 6)» becomes «1, 3, 5, 2, 4, 6».
    std::erase_if(flat, [](char c) { return c == '(' || c == ')'; });
    std::vector<int> numbers;
    for (const std::string& word : split_into_words(flat, true)) {
        const std::optional<int> number = read_decimal_integer(word);
        // A word with an explicit sign is refused even when it reads as a number, so «+3» fails.
        if (!number || *number < 0 || word.find_first_of("+-") != std::string::npos) return std::nullopt;
        numbers.push_back(*number);
    }
    // Blank or parentheses-only input gives no map rather than an empty one.
    if (numbers.empty()) return std::nullopt;
    return numbers;
}

bool is_complete_index_map(const std::vector<int>& numbers, int count) {
    // Checking the size first keeps every sorted[i] below within range.
    if (static_cast<int>(numbers.size()) != count) return false;
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < count; ++i) {
        // After sorting, place i must hold i + 1, so a gap or a repeat fails: {2, 1, 2} with count
        // 3 sorts to {1, 2, 2} and fails at i = 2.
        if (sorted[static_cast<std::size_t>(i)] != i + 1) return false;
    }
    return true;
}

std::vector<std::string> relation_model_names(const ModelTables& tables) {
    std::vector<std::string> names;
    for (const auto& [name, info] : tables.dict_model_bits_n_bobs) {
        // A chiral model is offered as two names, one per handedness, so it never appears without
        // a suffix.
        if (info.chiral) {
            names.push_back(shown_name(name) + "[dextro]");
            names.push_back(shown_name(name) + "[laevo]");
        } else {
            names.push_back(shown_name(name));
        }
    }
    return names;
}

}  // namespace morphalyst::gui
