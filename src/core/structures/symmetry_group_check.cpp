#include "core/structures/symmetry_group_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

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

constexpr std::size_t NONE = static_cast<std::size_t>(-1);

// The usual case, exactly in integers: coefficients within [-7, 7] and translations in 24ths
// (every translation of the space-group tables is one), each operator packed into one
// number, so that a product is found in the list by one look-up.
class ExactOperators {
public:
    struct Operator {
        std::array<int, 9> rotation;
        std::array<int, 3> translation;  // in 24ths, in [0, 24)
    };

    static std::optional<ExactOperators> make(const std::vector<WrittenOperator>& operators) {
        ExactOperators exact;
        for (const WrittenOperator& written : operators) {
            Operator op{};
            for (std::size_t row = 0; row < 3; ++row) {
                for (std::size_t k = 0; k < 3; ++k) {
                    const double r = written.matrix[row][k];
                    if (r != std::round(r) || std::fabs(r) > 7.0) return std::nullopt;
                    op.rotation[row * 3 + k] = static_cast<int>(r);
                }
                const double t = (written.matrix[row][3] - std::floor(written.matrix[row][3])) * 24.0;
                if (std::fabs(t - std::round(t)) > 1e-9) return std::nullopt;
                op.translation[row] = static_cast<int>(std::lround(t)) % 24;
            }
            exact.index_.emplace(pack(op), exact.operators_.size());
            exact.operators_.push_back(op);
        }
        return exact;
    }

    std::size_t size() const { return operators_.size(); }

    // The list index of "j after i", or NONE when the product is not in the list.
    std::size_t product(std::size_t i, std::size_t j) const {
        const Operator& a = operators_[j];
        const Operator& b = operators_[i];
        Operator product{};
        for (std::size_t row = 0; row < 3; ++row) {
            int t = a.translation[row];
            for (std::size_t k = 0; k < 3; ++k) {
                int r = 0;
                for (std::size_t m = 0; m < 3; ++m) r += a.rotation[row * 3 + m] * b.rotation[m * 3 + k];
                if (r < -7 || r > 7) return NONE;
                product.rotation[row * 3 + k] = r;
                t += a.rotation[row * 3 + k] * b.translation[k];
            }
            product.translation[row] = ((t % 24) + 24) % 24;
        }
        const auto found = index_.find(pack(product));
        return found == index_.end() ? NONE : found->second;
    }

private:
    static std::uint64_t pack(const Operator& op) {
        std::uint64_t key = 0;
        for (const int r : op.rotation) key = key << 4 | static_cast<std::uint64_t>(r + 8);
        for (const int t : op.translation) key = key << 5 | static_cast<std::uint64_t>(t);
        return key;
    }

    std::vector<Operator> operators_;
    std::unordered_map<std::uint64_t, std::size_t> index_;
};

// The group the list generates, built from the identity (index 0) by multiplying with
// generators picked from the list, must stay inside the list and take in all of it; that
// costs list size times a handful of generators, not list size squared. `product`(i, j) is
// the list index of "j after i", or NONE. Returns the first pair (i, j) whose product is
// missing from the list, or nullopt for a group.
template <typename Product>
std::optional<std::pair<std::size_t, std::size_t>> find_missing_product(std::size_t size, const Product& product) {
    std::vector<bool> in_group(size);
    in_group[0] = true;
    std::vector<std::size_t> members{0};
    std::vector<std::size_t> applied{0};  // per member: generators it has been multiplied with
    std::vector<std::size_t> generators;
    for (std::size_t candidate = 1; candidate < size; ++candidate) {
        if (in_group[candidate]) continue;
        generators.push_back(candidate);
        for (std::size_t m = 0; m < members.size(); ++m) {
            for (; applied[m] < generators.size(); ++applied[m]) {
                const std::size_t generator = generators[applied[m]];
                const std::size_t index = product(generator, members[m]);
                if (index == NONE) return std::pair{generator, members[m]};
                if (in_group[index]) continue;
                in_group[index] = true;
                members.push_back(index);
                applied.push_back(0);
            }
        }
    }
    return std::nullopt;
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
    const auto fault_of = [&](std::size_t i, std::size_t j) {
        SymmetryGroupFault fault{Kind::not_closed, i, j};
        fault.product = compose_symmetry_matrices(operators[j].matrix, operators[i].matrix);
        return fault;
    };
    std::optional<std::pair<std::size_t, std::size_t>> missing;
    if (const auto exact = ExactOperators::make(operators)) {
        missing = find_missing_product(exact->size(), [&](std::size_t i, std::size_t j) { return exact->product(i, j); });
    } else {
        std::map<OperatorKey, std::size_t> index;
        for (std::size_t i = 0; i < operators.size(); ++i) index.emplace(get_operator_key(operators[i].matrix), i);
        missing = find_missing_product(operators.size(), [&](std::size_t i, std::size_t j) {
            const auto found = index.find(get_operator_key(compose_symmetry_matrices(operators[j].matrix, operators[i].matrix)));
            return found == index.end() ? NONE : found->second;
        });
    }
    if (missing) return fault_of(missing->first, missing->second);
    return std::nullopt;
}

}  // namespace morphalyst
