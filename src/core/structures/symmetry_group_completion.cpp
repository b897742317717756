/*
 * Converts operators to exact integers (rotation coefficients, and translations counted in 24ths
 * after reducing them modulo 1), closes a generator list under composition, and tests whether one
 * list lies inside another. Both public functions key each operator with pack, so equal operators,
 * including ones whose translations differ by whole cells, match in one hash look-up.
 * complete_symmetry_group multiplies each member, as it is appended, by every generator, until no
 * new product appears or a limit is hit.
 */
#include "core/structures/symmetry_group_completion.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace morphalyst {
namespace {

// An operator in integers: rotation coefficients and translations in 24ths in [0, 24).
struct IntegerOperator {
    std::array<int, 9> rotation{};
    std::array<int, 3> translation{};
};

constexpr int MAX_COEFFICIENT = 7;
constexpr int TRANSLATION_DENOMINATOR = 24;

// Fails on a coefficient that is not a whole number within ±7, or on a translation not within 1e-6
// twenty-fourths of a multiple of 1/24; translations are first reduced into [0, 1), so 5/4 becomes
// 6 and -1/4 becomes 18.
std::optional<IntegerOperator> to_integer(const SymmetryMatrix& matrix) {
    IntegerOperator op;
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t k = 0; k < 3; ++k) {
            const double r = matrix[row][k];
            if (r != std::round(r) || std::fabs(r) > MAX_COEFFICIENT) return std::nullopt;
            op.rotation[row * 3 + k] = static_cast<int>(r);
        }
        const double t = (matrix[row][3] - std::floor(matrix[row][3])) * TRANSLATION_DENOMINATOR;
        if (!std::isfinite(t) || std::fabs(t - std::round(t)) > 1e-6) return std::nullopt;
        // The % catches a value just below 1, such as 0.99999999, which rounds to 24 and is taken
        // back to 0.
        op.translation[row] = static_cast<int>(std::lround(t)) % TRANSLATION_DENOMINATOR;
    }
    return op;
}

SymmetryMatrix to_matrix(const IntegerOperator& op) {
    SymmetryMatrix matrix{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t k = 0; k < 3; ++k) matrix[row][k] = op.rotation[row * 3 + k];
        matrix[row][3] = static_cast<double>(op.translation[row]) / TRANSLATION_DENOMINATOR;
    }
    return matrix;
}

// a after b; nullopt when a coefficient leaves the range (no crystallographic operator).
std::optional<IntegerOperator> compose(const IntegerOperator& a, const IntegerOperator& b) {
    // The rotation is the matrix product A·B and the translation is A·t_b + t_a, in 24ths; e.g. a
    // = -x+1/2 (12) after b = x+1/4 (6) gives 12 - 6 = 6, i.e. -x+1/4.
    IntegerOperator product;
    for (std::size_t row = 0; row < 3; ++row) {
        int t = a.translation[row];
        for (std::size_t k = 0; k < 3; ++k) {
            int r = 0;
            for (std::size_t m = 0; m < 3; ++m) r += a.rotation[row * 3 + m] * b.rotation[m * 3 + k];
            if (r < -MAX_COEFFICIENT || r > MAX_COEFFICIENT) return std::nullopt;
            product.rotation[row * 3 + k] = r;
            t += a.rotation[row * 3 + k] * b.translation[k];
        }
        // Taking the remainder twice puts a negative sum into [0, 24): -6 becomes 18.
        product.translation[row] = ((t % TRANSLATION_DENOMINATOR) + TRANSLATION_DENOMINATOR) % TRANSLATION_DENOMINATOR;
    }
    return product;
}

// Each coefficient plus 8 fills 4 bits (1 to 15) and each translation 5 bits (0 to 23), 51 bits in
// all, so distinct operators never share a key.
std::uint64_t pack(const IntegerOperator& op) {
    std::uint64_t key = 0;
    for (const int r : op.rotation) key = key << 4 | static_cast<std::uint64_t>(r + 8);
    for (const int t : op.translation) key = key << 5 | static_cast<std::uint64_t>(t);
    return key;
}

bool is_identity_rotation(const IntegerOperator& op) {
    return op.rotation == std::array<int, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1};
}

// Centring vectors have components in halves and thirds (I, F, C, R lattices).
bool is_lattice_centring(const IntegerOperator& op) {
    // In 24ths, halves are multiples of 12 and thirds are multiples of 8; 0 passes both tests.
    for (const int t : op.translation) {
        if (t % 12 != 0 && t % 8 != 0) return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<SymmetryMatrix>> complete_symmetry_group(const std::vector<SymmetryMatrix>& operators,
                                                                   std::size_t max_size) {
    std::vector<IntegerOperator> generators;
    for (const SymmetryMatrix& matrix : operators) {
        const auto op = to_integer(matrix);
        if (!op) return std::nullopt;
        generators.push_back(*op);
    }
    std::vector<IntegerOperator> group;
    std::unordered_set<std::uint64_t> known;
    // A repeat returns true without being stored; a new pure translation that is no centring, or a
    // group grown past max_size, returns false and ends the completion.
    const auto add = [&](const IntegerOperator& op) {
        if (!known.insert(pack(op)).second) return true;
        if (is_identity_rotation(op) && !is_lattice_centring(op)) return false;
        group.push_back(op);
        return group.size() <= max_size;
    };
    for (const IntegerOperator& op : generators) {
        if (!add(op)) return std::nullopt;
    }
    // Every member times every generator: the closure of a finite set of invertible
    // operators under composition is the group they generate.
    for (std::size_t i = 0; i < group.size(); ++i) {
        for (std::size_t g = 0; g < generators.size(); ++g) {
            // Appended products are themselves multiplied later in this same loop; a coefficient
            // beyond ±7 also ends with nullopt.
            const auto product = compose(generators[g], group[i]);
            if (!product || !add(*product)) return std::nullopt;
        }
    }
    std::vector<SymmetryMatrix> matrices;
    matrices.reserve(group.size());
    for (const IntegerOperator& op : group) matrices.push_back(to_matrix(op));
    return matrices;
}

// Any operator in either list that to_integer cannot convert gives false, even for an empty
// `part`.
bool is_operator_subset(const std::vector<SymmetryMatrix>& part, const std::vector<SymmetryMatrix>& whole) {
    std::unordered_set<std::uint64_t> keys;
    for (const SymmetryMatrix& matrix : whole) {
        const auto op = to_integer(matrix);
        if (!op) return false;
        keys.insert(pack(*op));
    }
    for (const SymmetryMatrix& matrix : part) {
        const auto op = to_integer(matrix);
        if (!op || !keys.contains(pack(*op))) return false;
    }
    return true;
}

}  // namespace morphalyst
