// CIF files read by the CIF grammar: every data block with an atom table is one structure,
// its operators from the operator loop or else from the space-group names, its cell from
// the _cell_ items.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/structures/angles.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/cif_block_reading.hpp"
#include "core/structures/file_numbers.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/structure_file_formats.hpp"
#include "core/structures/text_lines.hpp"

namespace morphalyst {
namespace {

// The order matches the cell's indices: 0 to 2 are lengths, and 3 to 5 are angles in degrees,
// which read_block_cell converts to radians.
constexpr std::array<std::string_view, 6> DICT_CELL_PARAMETER_ENTRIES{
    "_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};

// Used when any of the six values is missing, whichever it is.
[[noreturn]] void throw_incomplete_cell(const CifBlockContext& context) {
    throw InputFileError("Found incomplete cell parameters in input file " + context.name +
                         "! Expected keys in the format _cell_length_a or _cell_angle_alpha, followed by numeric "
                         "values in the same line.");
}

// The cell when all six values read as numbers, for choosing the axes of a space-group name
// before the cell's own messages are due.
std::optional<CellParameters> try_read_cell(const CifBlockContext& context) {
    // read_block_cell runs again for the entry itself, so a faulty cell still gets its own message
    // there, after any fault in the operators.
    try {
        return read_block_cell(context);
    } catch (const InputFileError&) {
        return std::nullopt;
    }
}

// A data name may stand once in a block: as an item, or as one column of one loop. A second
// one (an item given twice, a second _atom_site_ loop, a column twice) would leave the
// reader to pick one silently, so the block is refused with both places named.
void check_repeated_data_names(const CifDocument& document, const CifBlock& block, const std::string& filename) {
    struct Place {
        std::string_view tag;
        std::size_t line;  // from 0
        bool in_loop;
    };
    // Items are placed at their value's line (which is the tag's line when the value is empty);
    // every tag of a loop is placed at the loop's first-tag line.
    std::vector<Place> places;
    for (const CifPair& pair : block.pairs) places.push_back({pair.tag, pair.value.line, false});
    for (const CifTable& loop : block.loops) {
        for (const std::string& tag : loop.tags) places.push_back({tag, loop.line, true});
    }
    // The stable sort makes equal tags adjacent while keeping items ahead of loop columns, each in
    // file order.
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.tag < b.tag; });
    const Place* first = nullptr;
    const Place* second = nullptr;
    for (std::size_t i = 1; i < places.size(); ++i) {
        if (places[i].tag != places[i - 1].tag) continue;
        if (second == nullptr || std::max(places[i - 1].line, places[i].line) < second->line) {
            // first always ends up at the earlier line of the two.
            const bool in_order = places[i - 1].line <= places[i].line;
            first = in_order ? &places[i - 1] : &places[i];
            second = in_order ? &places[i] : &places[i - 1];
        }
    }
    if (second == nullptr) return;
    const auto where = [&](const Place& place) {
        return std::string(place.in_loop ? "in the loop from line " : "at line ") + line_number_text(place.line) +
               " ('" + quote_for_message(document.line_text(place.line)) + "')";
    };
    // Two columns of one loop share its first-tag line, so they are named as a single place.
    const bool one_loop = first->in_loop && second->in_loop && first->line == second->line;
    throw InputFileError("The data block '" + block.name + "' of input file " + filename + " gives the data name " +
                         std::string(first->tag) + " twice: " +
                         (one_loop ? "as two columns of the loop from line " + line_number_text(first->line)
                                   : where(*first) + " and " + where(*second)) +
                         ". A data name may stand once in a block; remove one of them.");
}

}  // namespace

const CifValue* find_single_value(const CifBlock& block, std::string_view tag) {
    // An item is preferred to a loop column with the same tag.
    if (const CifPair* pair = block.find_pair(tag)) return &pair->value;
    const CifTable* loop = block.find_loop(tag);
    // length() counts complete rows, so a loop with two or more rows gives nullptr, as if the
    // value were absent.
    if (loop != nullptr && loop->length() == 1) return &loop->at(0, loop->find_column(tag));
    return nullptr;
}

CellParameters read_block_cell(const CifBlockContext& context) {
    CellParameters cell{};
    for (std::size_t k = 0; k < DICT_CELL_PARAMETER_ENTRIES.size(); ++k) {
        const CifValue* value = find_single_value(context.block, DICT_CELL_PARAMETER_ENTRIES[k]);
        // A missing value gets the general message; a value that is present but unreadable is
        // cited with its line below.
        if (value == nullptr) throw_incomplete_cell(context);
        std::string_view text = get_cif_value_text(value->raw());
        // A standard uncertainty in parentheses, as in 10.12(5), is dropped.
        if (text.ends_with(')')) text = text.substr(0, text.find('('));
        const auto number = parse_decimal(text);
        if (!number) {
            throw InputFileError("Could not read cell parameter data at line " + line_number_text(value->line) +
                                 " in input file " + context.name + ". Problematic line: '" +
                                 quote_for_message(context.document.line_text(value->line)) + "'.");
        }
        // Example: k = 3 with the text "90" stores rad(90); lengths are stored unchanged.
        cell[k] = k < 3 ? *number : rad(*number);
    }
    try {
        // The matrix is computed only to validate the cell; its result is discarded.
        get_transformation_matrix_to_cart(cell);
    } catch (const InvalidCellParameters& error) {
        throw InputFileError("Found invalid cell parameters in input file " + context.name + "! " + error.what());
    }
    return cell;
}

std::vector<StructureFileEntry> read_cif_text(std::string text, const std::string& filename, int max_blocks) {
    const CifDocument document(std::move(text), filename);
    std::vector<const CifBlock*> blocks;
    for (const CifBlock& block : document.blocks()) {
        // Blocks without an atom table are skipped, so they neither become structures nor count
        // against max_blocks.
        if (has_atom_table(block)) blocks.push_back(&block);
    }
    if (blocks.empty()) {
        throw InputFileError(get_missing_columns_message(filename, 0));
    }
    // A max_blocks below 1 acts as 1: with max_blocks 0, a file with one block passes and a file
    // with two throws.
    if (blocks.size() > static_cast<std::size_t>(std::max(1, max_blocks))) {
        throw InputFileError("The input file " + filename + " holds " + std::to_string(blocks.size()) +
                             " data blocks with atoms, more than max_blocks_per_file (" + std::to_string(max_blocks) +
                             ") allows. Split the file, or raise the limit (--max-blocks).");
    }
    std::vector<StructureFileEntry> entries;
    entries.reserve(blocks.size());
    for (const CifBlock* block : blocks) {
        check_repeated_data_names(document, *block, filename);
        // Example: "a.cif:phase1" when the file has several blocks with atoms; just "a.cif" when
        // it has one.
        const std::string name = blocks.size() > 1 ? filename + ":" + block->name : filename;
        const CifBlockContext context{document, *block, name};
        // Operators are read before the cell and the atoms, so their errors are reported first.
        CifBlockOperators operators = read_block_operators(context, try_read_cell(context));
        StructureFileEntry& entry = entries.emplace_back();
        entry.name = name;
        entry.block = block->name;
        entry.data.cell_parameters = read_block_cell(context);
        CifBlockAtoms atoms = read_block_atoms(context);
        entry.data.symmetry_matrices = std::move(operators.matrices);
        entry.data.operator_source = std::move(operators.source);
        entry.data.atom_data = std::move(atoms.atoms);
        // Operator warnings come before atom warnings.
        entry.data.warnings = std::move(operators.warnings);
        entry.data.warnings.insert(entry.data.warnings.end(), atoms.warnings.begin(), atoms.warnings.end());
    }
    return entries;
}

}  // namespace morphalyst
