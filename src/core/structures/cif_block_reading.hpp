#pragma once
// The three things a structure is built from, read from one CIF data block: operators (from
// the operator loop or the space-group names), cell and atom table. Each throws
// InputFileError with the message for the user; `name` is the structure's name in it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/structures/cif_document.hpp"
#include "core/structures/raw_atom_record.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst {

struct CifBlockContext {
    const CifDocument& document;
    const CifBlock& block;
    std::string name;
};

struct CifBlockOperators {
    std::vector<SymmetryMatrix> matrices;
    std::string source;  // "loop", "hall", "hm" or "number"
    std::vector<std::string> warnings;
};

struct CifBlockAtoms {
    std::vector<RawAtomRecord> atoms;
    std::vector<std::string> warnings;
};

// The value of a data item given once per block: as an item, or as a loop of one row.
const CifValue* find_single_value(const CifBlock& block, std::string_view tag);

// The message for an atom table (whose first tag stands at `line`) that lacks a required column.
std::string get_missing_columns_message(const std::string& name, std::size_t line);

// True when the block has an atom table (a label or coordinate column of _atom_site).
bool has_atom_table(const CifBlock& block);

// `cell` (when the block's cell could be read) decides axes the space-group name leaves open.
CifBlockOperators read_block_operators(const CifBlockContext& context, const std::optional<CellParameters>& cell);
CellParameters read_block_cell(const CifBlockContext& context);
CifBlockAtoms read_block_atoms(const CifBlockContext& context);

}  // namespace morphalyst
