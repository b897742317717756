#pragma once
// The operators of a space group named by a Hall symbol, a Hermann-Mauguin symbol or an
// International Tables number, from gemmi's space-group tables.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

struct SpaceGroupOperators {
    std::vector<SymmetryMatrix> matrices;  // identity first, translations in [0, 1)
    std::string name;                      // the table's symbol with its setting, such as "F d -3 m:2"
    // Set when the file leaves a choice open that the table decides (origin choice 1 of a
    // group that has two): the text says what was assumed.
    std::string assumption;
};

// A Hall symbol as printed in CIF files ("-P 2ybc", "-P 3*", "F 4d 2 3 -1d").
std::optional<SpaceGroupOperators> find_space_group_by_hall(std::string_view hall);

// A Hermann-Mauguin symbol in the spellings files use: short or full symbols ("P 21/c",
// "P 1 21/c 1", "I 4/m -3 2/m"), settings after a colon (":2", ":R", ":H") or in words
// ("origin choice 2", "(hexagonal axes)", braces with remarks), and old cubic spellings
// without the bar ("P m 3 m"). Without a stated setting, rhombohedral or hexagonal axes
// follow the cell angles (degrees).
std::optional<SpaceGroupOperators> find_space_group_by_hm(std::string_view name, const CellParameters& cell);

// An International Tables number: the standard setting, with monoclinic unique axis and
// rhombohedral or hexagonal axes taken from the cell.
std::optional<SpaceGroupOperators> find_space_group_by_number(int number, const CellParameters& cell);

}  // namespace morphalyst
