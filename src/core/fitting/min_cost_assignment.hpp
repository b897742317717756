#pragma once
// The minimum-cost assignment of n rows to n columns (the assignment problem), solved
// exactly in O(n^3) by the Hungarian method in its shortest-augmenting-path form with dual
// potentials (H. W. Kuhn, Naval Res. Logist. Q. 2 (1955) 83; J. Munkres, J. SIAM 5 (1957)
// 32; the form of R. Burkard, M. Dell'Amico, S. Martello, "Assignment Problems", SIAM 2009,
// section 4.4). Ties are broken the same way on every call, so equal input gives equal output.

#include <span>
#include <vector>

namespace morphalyst {

// Reusable working storage, so that repeated solves do not allocate.
struct MinCostAssignmentScratch {
    std::vector<double> row_potential;
    std::vector<double> column_potential;
    std::vector<double> min_slack;
    std::vector<int> column_row;  // 1-based row assigned to each 1-based column, 0: none
    std::vector<int> way;
    std::vector<char> is_used;
    std::vector<char> is_row_matched;
};

// cost holds n*n values, row by row (cost[i*n + j]: row i to column j). Writes to
// row_to_column[i] the column of row i and returns true; returns false (row_to_column then
// undefined) when a cost is not finite or the sizes do not match.
bool solve_min_cost_assignment(std::span<const double> cost, std::size_t n, std::span<int> row_to_column,
                               MinCostAssignmentScratch& scratch);

// The same for a caller that found every row's cheapest column (the first of equal ones)
// while filling the costs, and holds it in row_to_column: the rows that share a column are
// then reassigned. Costs must be finite. Gives what the call above gives.
bool complete_min_cost_assignment(std::span<const double> cost, std::size_t n, std::span<int> row_to_column,
                                  MinCostAssignmentScratch& scratch);

}  // namespace morphalyst
