/*
 * A symmetric matrix is copied into Eigen and solved with the self-adjoint solver. Column indices
 * are reordered by ascending eigenvalue with a three-item insertion sort, and each chosen column
 * is normalised into a Vec3.
 */
#include "core/structures/principal_directions.hpp"

#include <Eigen/Eigenvalues>
#include <algorithm>

namespace morphalyst {

std::array<Vec3, 3> get_symmetric_matrix_eigenvectors(const Mat3& symmetric) {
    Eigen::Matrix3d matrix;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) matrix(i, j) = symmetric[i][j];
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(matrix, Eigen::ComputeEigenvectors);
    const Eigen::Vector3d& values = solver.eigenvalues();
    const Eigen::Matrix3d& vectors = solver.eigenvectors();
    // The solver already sorts ascending; the stable insertion sort keeps that promise explicit
    // without the heap buffer a library stable sort asks for on every call.
    std::array<int, 3> order{0, 1, 2};
    // Strict comparison: columns with equal eigenvalues keep the solver's order, which is what
    // makes the sort stable.
    const auto before = [&](int i, int j) { return values(i) < values(j); };
    for (std::size_t k = 1; k < order.size(); ++k) {
        const int column = order[k];
        std::size_t at = k;
        // An item smaller than the first is moved to the front in one shift. Otherwise order[0] is
        // known not to follow it, so the while loop stops by index 1 at the latest and never reads
        // order[-1].
        if (before(column, order[0])) {
            at = 0;
            std::move_backward(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(k),
                               order.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        } else {
            while (before(column, order[at - 1])) {
                order[at] = order[at - 1];
                --at;
            }
        }
        order[at] = column;
    }
    std::array<Vec3, 3> directions{};
    for (int k = 0; k < 3; ++k) {
        const int column = order[k];
        // unit is applied although the solver's eigenvectors should already have length one.
        directions[k] = unit({vectors(0, column), vectors(1, column), vectors(2, column)});
    }
    return directions;
}

}  // namespace morphalyst
