// The narrow CIF reader: three anchor lines found by their prefixes, then simple
// line-oriented blocks after them. Lines of text fields (between lines that start with ";")
// are invisible to every step, so prose can never pass for operators, cell values or atoms.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/structures/cell_transformation.hpp"
#include "core/structures/file_numbers.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/numeric_conventions.hpp"
#include "core/structures/rational_number_strings.hpp"
#include "core/structures/structure_file_formats.hpp"
#include "core/structures/symmetry_instructions.hpp"
#include "core/structures/text_lines.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

constexpr std::array<std::pair<std::string_view, int>, 6> DICT_CELL_PARAMETER_ENTRIES{{
    {"_cell_length_a", 0},
    {"_cell_length_b", 1},
    {"_cell_length_c", 2},
    {"_cell_angle_alpha", 3},
    {"_cell_angle_beta", 4},
    {"_cell_angle_gamma", 5},
}};

// Column tags of the atom table: name, element, x, y, z.
constexpr std::array<std::string_view, 5> DICT_COORDINATE_TABLE_ENTRIES{
    "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z"};

constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);

class CifText {
public:
    CifText(std::string_view text, const std::string& filename_) : filename(filename_) {
        const std::vector<std::string_view> raw_lines = split_lines(text);
        lines.reserve(raw_lines.size());
        is_text_field.reserve(raw_lines.size());
        bool inside = false;
        for (const auto raw : raw_lines) {
            // A text field runs from a line starting with ";" to the next such line, both included.
            const bool delimiter = !raw.empty() && raw.front() == ';';
            is_text_field.push_back(inside || delimiter);
            if (delimiter) inside = !inside;
            lines.push_back(trim(raw));
        }
    }

    // Line number for messages: the first line whose trimmed text equals that of line i.
    std::size_t reported_line(std::size_t i) const {
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), lines[i]) - lines.begin());
    }

    std::vector<std::string_view> lines;
    std::vector<bool> is_text_field;
    const std::string& filename;
};

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

struct Anchors {
    std::size_t symmetry = NOT_FOUND;
    std::size_t cell = NOT_FOUND;
    std::size_t atoms = NOT_FOUND;
};

Anchors find_anchors(const CifText& cif) {
    Anchors anchors;
    for (std::size_t i = 0; i < cif.lines.size(); ++i) {
        if (cif.is_text_field[i]) continue;
        const std::string_view line = cif.lines[i];
        if (anchors.symmetry == NOT_FOUND &&
            (starts_with(line, "_space_group_symop_operation_xyz") || starts_with(line, "_symmetry_equiv_pos_as_xyz"))) {
            anchors.symmetry = i;
        }
        if (anchors.cell == NOT_FOUND && (starts_with(line, "_cell_length") || starts_with(line, "_cell_angle"))) {
            anchors.cell = i;
        }
        if (anchors.atoms == NOT_FOUND && starts_with(line, "_atom_site")) anchors.atoms = i;
        if (anchors.symmetry != NOT_FOUND && anchors.cell != NOT_FOUND && anchors.atoms != NOT_FOUND) break;
    }
    return anchors;
}

[[noreturn]] void throw_no_operators(const CifText& cif) {
    throw InputFileError("Found no symmetry instructions in input file " + cif.filename +
                         "! Expected a loop with the key _space_group_symop_operation_xyz or "
                         "_symmetry_equiv_pos_as_xyz, followed by symmetry instructions of format "
                         "'x+y+2/3,y+1/3,z+5/6'.");
}

std::vector<SymmetryMatrix> read_symmetry_matrices(const CifText& cif, std::size_t anchor) {
    // Without the anchor every later block would be guesswork: reading on from the top of the
    // file would take prose lines with commas for operators.
    if (anchor == NOT_FOUND) throw_no_operators(cif);
    std::vector<SymmetryMatrix> matrices;
    for (std::size_t i = anchor + 1; i < cif.lines.size(); ++i) {
        if (cif.is_text_field[i]) continue;
        const std::string_view line = cif.lines[i];
        if (!matrices.empty() && (starts_with(line, "_") || starts_with(line, "loop_"))) break;
        if (starts_with(line, "#") || line.find(',') == std::string_view::npos) continue;
        const auto matrix = read_symmetry_operator(line);
        if (!matrix) {
            throw InputFileError("Found invalid symmetry instructions at line " +
                                 std::to_string(cif.reported_line(i)) + " in input file " + cif.filename +
                                 "! Expected symmetry instructions of format 'x+y+2/3,y+1/3,z+5/6'. Got the "
                                 "following line: " + std::string(line));
        }
        matrices.push_back(*matrix);
    }
    if (matrices.empty()) throw_no_operators(cif);
    const auto identity = std::find(matrices.begin(), matrices.end(), IDENTITY_SYMMETRY_MATRIX);
    if (identity == matrices.end()) {
        throw InputFileError("Found no identity operation among the symmetry instructions in input file " +
                             cif.filename + "! Expected the instruction 'x,y,z' in the list of symmetry "
                             "instructions.");
    }
    // The identity goes first; the others keep their order.
    std::rotate(matrices.begin(), identity, identity + 1);
    return matrices;
}

CellParameters read_cell_parameters(const CifText& cif, std::size_t anchor) {
    CellParameters cell{};
    std::array<bool, 6> known{};
    std::vector<std::string_view> fields;
    for (std::size_t i = anchor == NOT_FOUND ? 0 : anchor; i < cif.lines.size(); ++i) {
        if (cif.is_text_field[i]) continue;
        const std::string_view line = cif.lines[i];
        if (starts_with(line, "#")) continue;
        split_fields(line, fields);
        if (fields.size() != 2) continue;
        const auto entry = std::find_if(DICT_CELL_PARAMETER_ENTRIES.begin(), DICT_CELL_PARAMETER_ENTRIES.end(),
                                        [&](const auto& e) { return e.first == fields[0]; });
        if (entry == DICT_CELL_PARAMETER_ENTRIES.end()) continue;
        std::string_view value_text = fields[1];
        // A standard uncertainty in parentheses, as in 10.12(5), is dropped.
        if (line.back() == ')') value_text = value_text.substr(0, value_text.find('('));
        const auto value = parse_decimal(value_text);
        if (!value) {
            throw InputFileError("Could not read cell parameter data at line " +
                                 std::to_string(cif.reported_line(i)) + " in input file " + cif.filename +
                                 ". Problematic line: '" + std::string(line) + "'.");
        }
        const auto index = static_cast<std::size_t>(entry->second);
        cell[index] = index < 3 ? *value : rad(*value);
        known[index] = true;
        if (std::all_of(known.begin(), known.end(), [](bool k) { return k; })) {
            try {
                get_transformation_matrix_to_cart(cell);
            } catch (const InvalidCellParameters&) {
                throw InputFileError("Found invalid cell parameters in input file " + cif.filename +
                                     "! The lengths a, b and c must be positive and the angles alpha, beta and "
                                     "gamma must lie between 0 and 180 degrees and form the corner of a cell.");
            }
            return cell;
        }
    }
    throw InputFileError("Found incomplete cell parameters in input file " + cif.filename +
                         "! Expected keys in the format _cell_length_a or _cell_angle_alpha, followed by "
                         "numeric values in the same line.");
}

std::vector<RawAtomRecord> read_atom_table(const CifText& cif, std::size_t anchor) {
    const std::size_t start = anchor == NOT_FOUND ? 0 : anchor;
    std::array<std::size_t, 5> positions;
    positions.fill(NOT_FOUND);
    std::size_t column = 0;
    std::size_t row_start = NOT_FOUND;
    for (std::size_t i = start; i < cif.lines.size(); ++i) {
        if (cif.is_text_field[i]) continue;
        const std::string_view line = cif.lines[i];
        if (!starts_with(line, "_atom_site_")) continue;
        for (std::size_t k = 0; k < positions.size(); ++k) {
            if (line == DICT_COORDINATE_TABLE_ENTRIES[k]) positions[k] = column;
        }
        ++column;
        if (std::find(positions.begin(), positions.end(), NOT_FOUND) == positions.end()) {
            row_start = i + 1;
            break;
        }
    }
    if (row_start == NOT_FOUND) {
        throw InputFileError("The input file '" + cif.filename +
                             "' seems to lack one or more columns in its atom table (starting at line " +
                             std::to_string(start) +
                             "). Morphalyst requires at least the following columns: '_atom_site_label', "
                             "'_atom_site_type_symbol', '_atom_site_fract_x', '_atom_site_fract_y' and "
                             "'_atom_site_fract_z'.");
    }
    const std::string coordinate_columns = std::to_string(positions[2]) + ", " + std::to_string(positions[3]) +
                                           ", " + std::to_string(positions[4]);
    std::vector<RawAtomRecord> atoms;
    std::vector<std::string_view> fields;
    for (std::size_t i = row_start; i < cif.lines.size(); ++i) {
        if (cif.is_text_field[i]) continue;
        const std::string_view line = cif.lines[i];
        if (!atoms.empty() && (starts_with(line, "_") || starts_with(line, "loop_"))) break;
        if (line.empty() || starts_with(line, "_") || starts_with(line, "#")) continue;
        split_fields(line, fields);
        if (positions[0] >= fields.size() || positions[1] >= fields.size()) {
            throw InputFileError("Found an invalid atom table row at line " + std::to_string(cif.reported_line(i)) +
                                 " in input file " + cif.filename + "! Expected atom name at position " +
                                 std::to_string(positions[0]) + ", atom type or element at position " +
                                 std::to_string(positions[1]) + " and atom coordinates at positions " +
                                 coordinate_columns + ". Got the following line: " + std::string(line));
        }
        RawAtomRecord record;
        record.name = std::string(fields[positions[0]]);
        record.element = std::string(leading_letters(fields[positions[1]]));
        for (std::size_t k = 0; k < 3; ++k) {
            std::optional<double> value;
            if (positions[2 + k] < fields.size()) {
                std::string_view text = fields[positions[2 + k]];
                text = text.substr(0, text.find('('));
                value = evaluate_coordinate_text(get_rational_replacement(text).value_or(text));
            }
            if (!value) {
                throw InputFileError("Found invalid atom coordinates at line " + std::to_string(cif.reported_line(i)) +
                                     " in input file " + cif.filename + "! Expected atom coordinates at positions " +
                                     coordinate_columns + ". Got the following line: " + std::string(line));
            }
            record.coordinates[k] = modulo_one(*value);
        }
        atoms.push_back(std::move(record));
    }
    if (atoms.empty()) {
        throw InputFileError("Found no atoms in the atom table of input file " + cif.filename +
                             " (starting at line " + std::to_string(start) +
                             ")! Expected one row per atom after the column keys.");
    }
    return atoms;
}

}  // namespace

InputFileData read_cif_text(std::string_view text, const std::string& filename) {
    const CifText cif(text, filename);
    const Anchors anchors = find_anchors(cif);
    InputFileData data;
    data.symmetry_matrices = read_symmetry_matrices(cif, anchors.symmetry);
    data.cell_parameters = read_cell_parameters(cif, anchors.cell);
    data.atom_data = read_atom_table(cif, anchors.atoms);
    return data;
}

}  // namespace morphalyst
