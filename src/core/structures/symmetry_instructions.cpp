#include "core/structures/symmetry_instructions.hpp"

#include <string>
#include <vector>

#include "core/structures/text_lines.hpp"

namespace morphalyst {
namespace {

const SymmetryInstructionEntry* find_instruction(std::string_view term) {
    for (const auto& entry : DICT_SYMMETRY_INSTRUCTION_CONVERSION) {
        if (entry.term == term) return &entry;
    }
    return nullptr;
}

bool has_coordinate_letter(std::string_view text) { return text.find_first_of("xyz") != std::string_view::npos; }

bool is_operator_char(char c) { return c == ',' || c == '+' || c == '-' || c == '*' || c == '/'; }

// A leading serial number or id ("1", "12", "a3") separated from the operator by a blank.
bool is_id_field(std::string_view field) {
    for (const char c : field) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return !field.empty() && !has_coordinate_letter(field);
}

// The operator text of a line with blanks removed: the quoted part when there is one,
// otherwise the fields after an id, joined where blanks stand next to an operator sign.
std::string extract_operator_text(const std::string& line) {
    std::string result;
    const std::size_t open = line.find('\'');
    if (open != std::string::npos) {
        const std::size_t close = line.find('\'', open + 1);
        const std::string_view quoted =
            std::string_view(line).substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        // A second operator after the quoted one would otherwise be lost without a word.
        if (close != std::string::npos && has_coordinate_letter(std::string_view(line).substr(close + 1))) return "";
        for (const char c : quoted) {
            if (!is_blank_char(c)) result.push_back(c);
        }
        return result;
    }
    std::vector<std::string_view> fields;
    split_fields(line, fields);
    std::size_t first = 0;
    if (fields.size() > 1 && is_id_field(fields[0])) first = 1;
    // Re-join the remaining fields, dropping a blank only where it touches an operator sign.
    std::string glued;
    for (std::size_t i = first; i < fields.size(); ++i) {
        if (i > first && !is_operator_char(glued.back()) && !is_operator_char(fields[i].front())) glued.push_back(' ');
        glued.append(fields[i]);
    }
    // Trailing columns of the loop (a number after the operator) drop out here.
    split_fields(glued, fields);
    for (const auto field : fields) {
        if (!has_coordinate_letter(field)) continue;
        if (!result.empty()) result.push_back(',');
        result.append(field);
    }
    return result;
}

}  // namespace

std::optional<std::array<double, 4>> get_entry_for_symmetry_matrix(std::string_view expression) {
    std::array<double, 4> row{0.0, 0.0, 0.0, 0.0};
    std::size_t piece_start = 0;
    while (piece_start <= expression.size()) {
        std::size_t piece_end = expression.find('+', piece_start);
        if (piece_end == std::string_view::npos) piece_end = expression.size();
        const std::string_view piece = expression.substr(piece_start, piece_end - piece_start);
        std::size_t sub_start = 0;
        bool first_sub_piece = true;
        while (sub_start <= piece.size()) {
            std::size_t sub_end = piece.find('-', sub_start);
            if (sub_end == std::string_view::npos) sub_end = piece.size();
            const std::string_view sub_piece = piece.substr(sub_start, sub_end - sub_start);
            if (!sub_piece.empty()) {
                const SymmetryInstructionEntry* entry = find_instruction(sub_piece);
                if (entry == nullptr) return std::nullopt;
                row[static_cast<std::size_t>(entry->position)] = first_sub_piece ? entry->value : -entry->value;
            }
            first_sub_piece = false;
            sub_start = sub_end + 1;
        }
        piece_start = piece_end + 1;
    }
    return row;
}

std::optional<SymmetryMatrix> read_symmetry_operator(std::string_view line) {
    std::string lowered(line);
    for (char& c : lowered) {
        if (c == 'X' || c == 'Y' || c == 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const std::string text = extract_operator_text(lowered);
    SymmetryMatrix matrix{};
    std::size_t row_count = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view expression = std::string_view(text).substr(start, end - start);
        // A row without x, y or z would make the operator singular.
        if (row_count == 3 || !has_coordinate_letter(expression)) return std::nullopt;
        const auto row = get_entry_for_symmetry_matrix(expression);
        if (!row) return std::nullopt;
        matrix[row_count++] = *row;
        start = end + 1;
    }
    if (row_count != 3) return std::nullopt;
    return matrix;
}

}  // namespace morphalyst
