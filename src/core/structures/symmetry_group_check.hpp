#pragma once
// Checks that a list of operators read from a file is a space group in the form the
// structure builder needs: no repeats, identity first, every matrix invertible over the
// lattice, closed under composition (translations compared modulo 1).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// The operators of a file in file order, each with the text it was written as.
struct WrittenOperator {
    SymmetryMatrix matrix;
    std::string text;
    std::size_t line = 0;
};

// More operators than any space group has in any cell a structure file would use.
inline constexpr std::size_t MAX_SYMMETRY_OPERATORS = 4608;

// What is wrong with a list of operators; `operator_index` points at the one to name.
struct SymmetryGroupFault {
    enum class Kind { no_identity, determinant, not_closed, too_many } kind;
    std::size_t operator_index = 0;
    std::size_t other_index = 0;   // not_closed: the operator applied after `operator_index`
    SymmetryMatrix product{};      // not_closed: what the two give
    double determinant = 0.0;      // determinant
};

// Drops repeated operators (the first stays) and moves the identity to the front, the
// others keeping their order.
std::vector<WrittenOperator> get_distinct_operators_identity_first(std::vector<WrittenOperator> operators);

// The first fault of a list as returned by get_distinct_operators_identity_first, or nullopt
// for a group.
std::optional<SymmetryGroupFault> find_symmetry_group_fault(const std::vector<WrittenOperator>& operators);

// a after b: (a o b)(v) = a(b(v)), translation reduced into [0, 1).
SymmetryMatrix compose_symmetry_matrices(const SymmetryMatrix& a, const SymmetryMatrix& b);

}  // namespace morphalyst
