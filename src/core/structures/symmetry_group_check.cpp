#include "core/structures/symmetry_group_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>

namespace morphalyst {
namespace {

// An operator as exact integers: the coefficients, and the translation modulo 1 on a grid
// of 1e-9 (translations come as exact fractions, so equal ones fall on the same point).
using OperatorKey = std::array<std::int64_t, 12>;

constexpr std::int64_t TRANSLATION_GRID = 1'000'000'000;

OperatorKey get_operator_key(const SymmetryMatrix& matrix) {
    OperatorKey key{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t k = 0; k < 3; ++k) key[row * 4 + k] = std::llround(matrix[row][k]);
        const double t = matrix[row][3] - std::floor(matrix[row][3]);
        key[row * 4 + 3] = std::llround(t * static_cast<double>(TRANSLATION_GRID)) % TRANSLATION_GRID;
    }
    return key;
}

double get_determinant(const SymmetryMatrix& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

}  // namespace

SymmetryMatrix compose_symmetry_matrices(const SymmetryMatrix& a, const SymmetryMatrix& b) {
    SymmetryMatrix product{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t k = 0; k < 4; ++k) {
            double value = k == 3 ? a[row][3] : 0.0;
            for (std::size_t j = 0; j < 3; ++j) value += a[row][j] * b[j][k];
            product[row][k] = value;
        }
        product[row][3] -= std::floor(product[row][3]);
        if (product[row][3] >= 1.0) product[row][3] = 0.0;
    }
    return product;
}

std::vector<WrittenOperator> get_distinct_operators_identity_first(std::vector<WrittenOperator> operators) {
    std::set<OperatorKey> seen;
    std::vector<WrittenOperator> distinct;
    distinct.reserve(operators.size());
    for (WrittenOperator& written : operators) {
        if (seen.insert(get_operator_key(written.matrix)).second) distinct.push_back(std::move(written));
    }
    const OperatorKey identity = get_operator_key(IDENTITY_SYMMETRY_MATRIX);
    const auto first = std::find_if(distinct.begin(), distinct.end(), [&](const WrittenOperator& written) {
        return get_operator_key(written.matrix) == identity;
    });
    if (first != distinct.end()) {
        // "x+1,y,z" counts as the identity; the structure builder expects the exact one.
        first->matrix = IDENTITY_SYMMETRY_MATRIX;
        std::rotate(distinct.begin(), first, first + 1);
    }
    return distinct;
}

std::optional<SymmetryGroupFault> find_symmetry_group_fault(const std::vector<WrittenOperator>& operators) {
    using Kind = SymmetryGroupFault::Kind;
    if (operators.empty() || operators.front().matrix != IDENTITY_SYMMETRY_MATRIX) {
        return SymmetryGroupFault{Kind::no_identity};
    }
    if (operators.size() > MAX_SYMMETRY_OPERATORS) return SymmetryGroupFault{Kind::too_many};
    for (std::size_t i = 0; i < operators.size(); ++i) {
        const double determinant = get_determinant(operators[i].matrix);
        if (determinant != 1.0 && determinant != -1.0) {
            SymmetryGroupFault fault{Kind::determinant, i};
            fault.determinant = determinant;
            return fault;
        }
    }
    std::set<OperatorKey> keys;
    for (const WrittenOperator& written : operators) keys.insert(get_operator_key(written.matrix));
    // Every product must be in the list; with the identity present and finitely many
    // operators, that makes the list a group.
    for (std::size_t i = 0; i < operators.size(); ++i) {
        for (std::size_t j = 0; j < operators.size(); ++j) {
            const SymmetryMatrix product = compose_symmetry_matrices(operators[j].matrix, operators[i].matrix);
            if (!keys.contains(get_operator_key(product))) {
                SymmetryGroupFault fault{Kind::not_closed, i, j};
                fault.product = product;
                return fault;
            }
        }
    }
    return std::nullopt;
}

}  // namespace morphalyst
