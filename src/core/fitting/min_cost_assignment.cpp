#include "core/fitting/min_cost_assignment.hpp"

#include <cmath>
#include <limits>

namespace morphalyst {

bool solve_min_cost_assignment(std::span<const double> cost, std::size_t n, std::span<int> row_to_column,
                               MinCostAssignmentScratch& scratch) {
    if (cost.size() != n * n || row_to_column.size() != n) return false;
    // Every row's cheapest column (the first of equal ones). A NaN or infinite cost would
    // leave the augmenting search without a column to take.
    bool is_finite = true;
    for (std::size_t i = 0; i < n; ++i) {
        const double* const row = cost.data() + i * n;
        double least = row[0];
        std::size_t cheapest = 0;
        is_finite &= std::isfinite(least);
        for (std::size_t j = 1; j < n; ++j) {
            is_finite &= std::isfinite(row[j]);
            if (row[j] < least) {
                least = row[j];
                cheapest = j;
            }
        }
        row_to_column[i] = static_cast<int>(cheapest);
    }
    if (!is_finite) return false;
    return complete_min_cost_assignment(cost, n, row_to_column, scratch);
}

bool complete_min_cost_assignment(std::span<const double> cost, std::size_t n, std::span<int> row_to_column,
                                  MinCostAssignmentScratch& scratch) {
    if (cost.size() != n * n || row_to_column.size() != n) return false;
    constexpr double INF = std::numeric_limits<double>::infinity();
    // When the cheapest columns are all different, that choice is optimal (its sum is a lower
    // bound on every assignment): the common case of a shape already laid well.
    std::vector<char>& taken = scratch.is_used;
    taken.assign(n, 0);
    bool is_permutation = true;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t cheapest = static_cast<std::size_t>(row_to_column[i]);
        if (cheapest >= n) return false;
        is_permutation = is_permutation && !taken[cheapest];
        taken[cheapest] = 1;
    }
    if (is_permutation) return true;

    scratch.row_potential.assign(n + 1, 0.0);
    scratch.column_potential.assign(n + 1, 0.0);
    scratch.column_row.assign(n + 1, 0);
    scratch.way.assign(n + 1, 0);
    scratch.min_slack.resize(n + 1);
    scratch.is_used.resize(n + 1);
    double* const u = scratch.row_potential.data();
    double* const v = scratch.column_potential.data();
    double* const min_slack = scratch.min_slack.data();
    int* const p = scratch.column_row.data();
    int* const way = scratch.way.data();
    char* const used = scratch.is_used.data();
    // Row reduction: each row's potential is its cheapest cost, which keeps every reduced
    // cost non-negative, and each row whose cheapest column is still free takes it (a tight
    // edge). Only the rows left over need an augmenting search.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t cheapest = static_cast<std::size_t>(row_to_column[i]);
        u[i + 1] = cost[i * n + cheapest];
        if (p[cheapest + 1] == 0) p[cheapest + 1] = static_cast<int>(i + 1);
    }
    std::vector<char>& is_matched = scratch.is_row_matched;
    is_matched.assign(n + 1, 0);
    for (std::size_t j = 1; j <= n; ++j) is_matched[static_cast<std::size_t>(p[j])] = 1;
    // Column 0 is the root of each augmenting search: it holds the row being added.
    for (std::size_t i = 1; i <= n; ++i) {
        if (is_matched[i]) continue;
        p[0] = static_cast<int>(i);
        std::size_t j0 = 0;
        std::fill(min_slack, min_slack + n + 1, INF);
        std::fill(used, used + n + 1, 0);
        do {
            used[j0] = 1;
            const std::size_t i0 = static_cast<std::size_t>(p[j0]);
            const double* const row = cost.data() + (i0 - 1) * n - 1;  // row[j] for 1-based j
            const double u0 = u[i0];
            double delta = INF;
            std::size_t j1 = 0;
            for (std::size_t j = 1; j <= n; ++j) {
                if (used[j]) continue;
                const double slack = row[j] - u0 - v[j];
                if (slack < min_slack[j]) {
                    min_slack[j] = slack;
                    way[j] = static_cast<int>(j0);
                }
                if (min_slack[j] < delta) {
                    delta = min_slack[j];
                    j1 = j;
                }
            }
            // Finite costs always leave a free column; j1 == 0 could only follow from overflow.
            if (j1 == 0) return false;
            for (std::size_t j = 0; j <= n; ++j) {
                if (used[j]) {
                    u[p[j]] += delta;
                    v[j] -= delta;
                } else {
                    min_slack[j] -= delta;
                }
            }
            j0 = j1;
        } while (p[j0] != 0);
        // Augment along the alternating path back to the root.
        do {
            const std::size_t j1 = static_cast<std::size_t>(way[j0]);
            p[j0] = p[j1];
            j0 = j1;
        } while (j0 != 0);
    }
    for (std::size_t j = 1; j <= n; ++j) row_to_column[static_cast<std::size_t>(p[j]) - 1] = static_cast<int>(j) - 1;
    return true;
}

}  // namespace morphalyst
