#pragma once
// Operator lists that are not a group: files often list only the few operators "enough to
// build the cell" beside the name of the whole group. Such a list is completed to the group
// its operators generate, as long as that is a crystallographic group of bounded size;
// the completed group can then be checked against the space group the file names.

#include <cstddef>
#include <optional>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// Space groups have at most 192 operators in their conventional cells.
inline constexpr std::size_t MAX_COMPLETED_OPERATORS = 192;

// The group the operators generate: the given operators first (identity first, as given),
// then the new ones. nullopt when the operators are not exact (integer matrices within
// [-7, 7], translations in 24ths), when the group grows beyond max_size, or when it holds a
// pure translation no lattice centring has (a component that is no multiple of 1/2 or 1/3).
std::optional<std::vector<SymmetryMatrix>> complete_symmetry_group(const std::vector<SymmetryMatrix>& operators,
                                                                   std::size_t max_size = MAX_COMPLETED_OPERATORS);

// True when every operator of `part` is one of `whole` (translations compared modulo 1).
bool is_operator_subset(const std::vector<SymmetryMatrix>& part, const std::vector<SymmetryMatrix>& whole);

}  // namespace morphalyst
