#pragma once
// The sodalite framework reduced to its T atoms, shared by the tracing tests and benchmarks:
// the 96 operators of Im-3m and the 12 T sites of one cell (the images of T at 0, 1/4, 1/2).

#include <vector>

#include "core/base/numeric_conventions.hpp"
#include "core/structures/symmetry_matrix_ops.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst::testing {

// Every signed permutation of the axes, with and without the body centring.
inline std::vector<SymmetryMatrix> im3m_operators() {
    std::vector<SymmetryMatrix> operators;
    const int permutations[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const double centring : {0.0, 0.5}) {
        for (const auto& p : permutations) {
            for (int signs = 0; signs < 8; ++signs) {
                SymmetryMatrix m{};
                for (std::size_t row = 0; row < 3; ++row) {
                    m[row][static_cast<std::size_t>(p[row])] = (signs >> row) & 1 ? -1.0 : 1.0;
                    m[row][3] = centring;
                }
                operators.push_back(m);
            }
        }
    }
    return operators;
}

// The T sites of the cell in the order the operators first reach them, coordinates in [0, 1).
inline std::vector<Vec3> sodalite_t_sites() {
    std::vector<Vec3> sites;
    for (const SymmetryMatrix& m : im3m_operators()) {
        Vec3 v = modulo_one(apply_symmetry_matrix({0.0, 0.25, 0.5}, m));
        for (double& x : v) x = x > 1.0 - 1e-9 ? 0.0 : x;
        bool known = false;
        for (const Vec3& s : sites) known = known || get_squared_distance(s, v) < 1e-12;
        if (!known) sites.push_back(v);
    }
    return sites;
}

}  // namespace morphalyst::testing
