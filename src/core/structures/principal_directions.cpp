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
    // The solver already sorts ascending; the stable sort keeps that promise explicit.
    std::array<int, 3> order{0, 1, 2};
    std::stable_sort(order.begin(), order.end(), [&](int i, int j) { return values(i) < values(j); });
    std::array<Vec3, 3> directions{};
    for (int k = 0; k < 3; ++k) {
        const int column = order[k];
        directions[k] = unit({vectors(0, column), vectors(1, column), vectors(2, column)});
    }
    return directions;
}

}  // namespace morphalyst
