// The atom table of a CIF data block: label, element (the type symbol, or else the label),
// fractional coordinates. Rows without coordinates and dummy sites are left out with a
// warning; the other atoms are read.

#include <array>
#include <string>

#include "core/structures/cif_block_reading.hpp"
#include "core/structures/element_from_label.hpp"
#include "core/structures/file_numbers.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/structures/rational_number_strings.hpp"
#include "core/structures/repeated_rows.hpp"
#include "core/structures/text_lines.hpp"

namespace morphalyst {
namespace {

// Column tags of the atom table: name, element, x, y, z.
constexpr std::array<std::string_view, 5> DICT_COORDINATE_TABLE_ENTRIES{
    "_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z"};
// Rows whose calc flag is "dum" are dropped as dummy sites.
constexpr std::string_view CALC_FLAG_TAG = "_atom_site_calc_flag";
// Only looked for, to report a Cartesian-only table clearly; these columns are never read.
constexpr std::array<std::string_view, 3> CARTESIAN_TAGS{"_atom_site_cartn_x", "_atom_site_cartn_y",
                                                         "_atom_site_cartn_z"};

// The column index find_column gives for an absent tag, as the checks below compare.
constexpr std::size_t NOT_FOUND = std::string::npos;

// Only a label, fract_x or Cartn_x tag marks a block as holding atoms; a type symbol column alone
// does not.
bool is_atom_table_tag(std::string_view tag) {
    return tag == DICT_COORDINATE_TABLE_ENTRIES[0] || tag == DICT_COORDINATE_TABLE_ENTRIES[2] ||
           tag == CARTESIAN_TAGS[0];
}

// The atom table: the loop with the x column, else the loop with labels or Cartesian
// coordinates, else the _atom_site_ items of a block that lists one atom without a loop
// (gathered into `items`).
const CifTable& find_atom_table(const CifBlock& block, CifTable& items) {
    // The fract_x loop wins over a loop that only has labels or Cartesian columns.
    for (const std::string_view tag : {DICT_COORDINATE_TABLE_ENTRIES[2], DICT_COORDINATE_TABLE_ENTRIES[0], CARTESIAN_TAGS[0]}) {
        if (const CifTable* loop = block.find_loop(tag)) return *loop;
    }
    // Fallback for single items: they are gathered into the caller's items, which the returned
    // reference points to, so items must outlive its use.
    for (const CifPair& pair : block.pairs) {
        // Anisotropic items are skipped; they do not belong to the coordinate table.
        if (!pair.tag.starts_with("_atom_site_") || pair.tag.starts_with("_atom_site_aniso_")) continue;
        // The gathered table takes the line of its first item.
        if (items.tags.empty()) items.line = pair.value.line;
        items.tags.push_back(pair.tag);
        items.values.push_back(pair.value);
    }
    return items;
}

}  // namespace

std::string get_missing_columns_message(const std::string& name, std::size_t line) {
    return "The input file '" + name + "' seems to lack one or more columns in its atom table (starting at line " +
           line_number_text(line) +
           "). Morphalyst requires at least the following columns: '_atom_site_label', '_atom_site_fract_x', "
           "'_atom_site_fract_y' and '_atom_site_fract_z' ('_atom_site_type_symbol' where labels do not begin with "
           "the element).";
}

namespace {

// Names a warning lists; a file with millions of rows gives a warning of bounded length.
constexpr std::size_t MAX_NAMES_LISTED = 20;

// Lists at most 20 names: 25 names give the first 20 then ", … (25 in all)".
std::string join(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size() && i < MAX_NAMES_LISTED; ++i) text += (i == 0 ? "" : ", ") + items[i];
    if (items.size() > MAX_NAMES_LISTED) text += ", \u2026 (" + std::to_string(items.size()) + " in all)";
    return text;
}

}  // namespace

// True as soon as any loop column or single item is a label, fract_x or Cartn_x tag.
bool has_atom_table(const CifBlock& block) {
    for (const CifTable& loop : block.loops) {
        for (const std::string& tag : loop.tags) {
            if (is_atom_table_tag(tag)) return true;
        }
    }
    for (const CifPair& pair : block.pairs) {
        if (is_atom_table_tag(pair.tag)) return true;
    }
    return false;
}

CifBlockAtoms read_block_atoms(const CifBlockContext& context) {
    CifTable items;
    const CifTable& table = find_atom_table(context.block, items);
    std::array<std::size_t, 5> positions;
    // Column positions of label, type symbol, x, y and z, in that order.
    for (std::size_t k = 0; k < positions.size(); ++k) positions[k] = table.find_column(DICT_COORDINATE_TABLE_ENTRIES[k]);
    const bool has_fractional = positions[2] != NOT_FOUND && positions[3] != NOT_FOUND && positions[4] != NOT_FOUND;
    // A Cartesian-only table gets its own message, before the generic missing-columns one.
    if (!has_fractional && table.find_column(CARTESIAN_TAGS[0]) != NOT_FOUND) {
        throw InputFileError("The input file '" + context.name + "' gives its atoms only in Cartesian coordinates "
                             "(_atom_site_Cartn_x, _atom_site_Cartn_y, _atom_site_Cartn_z; atom table at line " +
                             line_number_text(table.line) + "). Morphalyst reads the fractional coordinates "
                             "_atom_site_fract_x, _atom_site_fract_y and _atom_site_fract_z of crystal structures.");
    }
    // The label and all three fractional columns are required; the type symbol is optional.
    if (!has_fractional || positions[0] == NOT_FOUND) {
        throw InputFileError(get_missing_columns_message(context.name, table.line));
    }
    const std::string coordinate_columns = std::to_string(positions[2]) + ", " + std::to_string(positions[3]) +
                                           ", " + std::to_string(positions[4]);
    if (!table.is_complete()) {
        // The values run out inside the last row: a value is missing somewhere in the table.
        const std::size_t line = table.values[table.length() * table.width()].line;
        throw InputFileError("Found an invalid atom table row at line " + line_number_text(line) + " in input file " +
                             context.name + "! Expected atom name at position " + std::to_string(positions[0]) +
                             ", atom type or element at position " +
                             (positions[1] == NOT_FOUND ? std::string("(none)") : std::to_string(positions[1])) +
                             " and atom coordinates at positions " + coordinate_columns +
                             ". Got the following line: " + quote_for_message(context.document.line_text(line)));
    }
    // The calc flag column is optional; without it no row counts as a dummy.
    const std::size_t calc_flag = table.find_column(CALC_FLAG_TAG);
    CifBlockAtoms result;
    // The filter appends to result.atoms and gets each record with its coordinates as written.
    RepeatedRowFilter rows(result.atoms);
    std::vector<std::string> derived;
    std::vector<std::string> dummies;
    std::vector<std::string> without_coordinates;
    for (std::size_t row = 0; row < table.length(); ++row) {
        RawAtomRecord record;
        // The name is read first so dummy and unknown-coordinate rows can be named in warnings.
        record.name = std::string(get_cif_value_text(table.at(row, positions[0]).raw()));
        // Dummy rows are skipped before their coordinates are parsed, so any coordinate text there
        // is accepted.
        if (calc_flag != NOT_FOUND && get_cif_value_text(table.at(row, calc_flag).raw()) == "dum") {
            dummies.push_back(record.name);
            continue;
        }
        bool unknown = false;
        Vec3 written{};
        for (std::size_t k = 0; k < 3; ++k) {
            const CifValue& value = table.at(row, positions[2 + k]);
            // An unknown value in any one coordinate drops the whole row into the warning list.
            if (is_unknown_cif_value(value.raw())) {
                unknown = true;
                break;
            }
            std::string_view text = get_cif_value_text(value.raw());
            // Cuts a standard uncertainty off the number: "0.1234(5)" becomes "0.1234".
            text = text.substr(0, text.find('('));
            // When get_rational_replacement gives a replacement, that is evaluated instead of the
            // text itself.
            const auto number = evaluate_coordinate_text(get_rational_replacement(text).value_or(text));
            if (!number) {
                throw InputFileError("Found invalid atom coordinates at line " + line_number_text(value.line) +
                                     " in input file " + context.name + "! Expected atom coordinates at positions " +
                                     coordinate_columns + ". Got the following line: " +
                                     quote_for_message(context.document.line_text(value.line)));
            }
            // written keeps the number as read; record.coordinates holds it after modulo_one.
            written[k] = *number;
            record.coordinates[k] = modulo_one(*number);
        }
        if (unknown) {
            without_coordinates.push_back(std::move(record.name));
            continue;
        }
        const CifValue* type = positions[1] == NOT_FOUND ? nullptr : &table.at(row, positions[1]);
        if (type != nullptr && !is_unknown_cif_value(type->raw())) {
            // Only the leading letters of the type symbol become the element.
            record.element = std::string(leading_letters(get_cif_value_text(type->raw())));
        } else {
            // Without a usable type symbol the element comes from the label; a label that yields
            // none is listed as "(none)".
            record.element = get_element_from_label(record.name);
            derived.push_back(record.name + " (" + (record.element.empty() ? "none" : record.element) + ")");
        }
        rows.append(std::move(record), written);
    }
    if (!without_coordinates.empty()) {
        // Singular or plural wording, depending on how many atoms were dropped.
        result.warnings.push_back((without_coordinates.size() == 1 ? "atom " : "atoms ") + join(without_coordinates) +
                                  (without_coordinates.size() == 1 ? " has" : " have") +
                                  " unknown coordinates and " + (without_coordinates.size() == 1 ? "was" : "were") +
                                  " left out");
    }
    // The repeated-row warning follows the unknown-coordinate one.
    if (const std::string repeated = rows.warning(); !repeated.empty()) result.warnings.push_back(repeated);
    if (!dummies.empty()) {
        // Inserted at the front, so the final order is derived elements, dummies, unknown
        // coordinates, repeated rows.
        result.warnings.insert(result.warnings.begin(),
                               "dummy sites (calc flag 'dum') left out: " + join(dummies));
    }
    if (!derived.empty()) {
        result.warnings.insert(result.warnings.begin(), "elements derived from the atom labels, for want of type "
                                                        "symbols: " + join(derived));
    }
    // Fails when no row reached result.atoms, for instance when every row is a dummy or lacks
    // coordinates.
    if (result.atoms.empty()) {
        throw InputFileError("Found no atoms in the atom table of input file " + context.name +
                             " (starting at line " + line_number_text(table.line) +
                             ")! Expected one row per atom after the column keys.");
    }
    return result;
}

}  // namespace morphalyst
