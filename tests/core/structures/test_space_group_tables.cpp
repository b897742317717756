// Space groups from names, against gemmi's own table: every entry found by its Hall symbol,
// by its Hermann-Mauguin symbol with setting, and every number; and every one of them passes
// the group check that operator loops must pass, while a group missing one operator fails it.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>

#include <gemmi/symmetry.hpp>

#include "core/structures/angles.hpp"
#include "core/structures/space_group_tables.hpp"
#include "core/structures/symmetry_group_check.hpp"

using namespace morphalyst;

namespace {

using OperatorKey = std::array<long, 12>;

std::set<OperatorKey> our_operators(const std::vector<SymmetryMatrix>& matrices) {
    std::set<OperatorKey> keys;
    for (const SymmetryMatrix& matrix : matrices) {
        OperatorKey key{};
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t k = 0; k < 3; ++k) key[row * 4 + k] = std::lround(matrix[row][k]);
            key[row * 4 + 3] = std::lround((matrix[row][3] - std::floor(matrix[row][3])) * 24.0) % 24;
        }
        keys.insert(key);
    }
    return keys;
}

std::set<OperatorKey> gemmi_operators(const gemmi::SpaceGroup& group) {
    std::set<OperatorKey> keys;
    for (const gemmi::Op op : group.operations()) {
        OperatorKey key{};
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t k = 0; k < 3; ++k) key[row * 4 + k] = op.rot[row][k] / gemmi::Op::DEN;
            key[row * 4 + 3] = op.tran[row];
        }
        keys.insert(key);
    }
    return keys;
}

// A cell whose angles fit the group's axes, so that a bare R symbol means what the table says.
CellParameters cell_for(const gemmi::SpaceGroup& group) {
    if (group.ext == 'R') return {5, 5, 5, rad(60), rad(60), rad(60)};
    if (group.ext == 'H') return {5, 5, 14, rad(90), rad(90), rad(120)};
    return {5, 6, 7, rad(90), rad(90), rad(90)};
}

std::vector<WrittenOperator> written(const std::vector<SymmetryMatrix>& matrices) {
    std::vector<WrittenOperator> operators;
    for (const SymmetryMatrix& matrix : matrices) operators.push_back({matrix, "", 0});
    return operators;
}

}  // namespace

TEST(SpaceGroupTables, EveryTableEntryByHallAndHermannMauguinSymbol) {
    std::size_t n_entries = 0;
    for (const gemmi::SpaceGroup& group : gemmi::spacegroup_tables::main) {
        SCOPED_TRACE(group.xhm());
        const std::set<OperatorKey> expected = gemmi_operators(group);
        const auto by_hall = find_space_group_by_hall(group.hall);
        ASSERT_TRUE(by_hall.has_value());
        EXPECT_EQ(our_operators(by_hall->matrices), expected);
        EXPECT_EQ(by_hall->matrices.front(), IDENTITY_SYMMETRY_MATRIX);
        const auto by_name = find_space_group_by_hm(group.xhm(), cell_for(group));
        ASSERT_TRUE(by_name.has_value());
        EXPECT_EQ(our_operators(by_name->matrices), expected);
        EXPECT_TRUE(by_name->assumption.empty());
        EXPECT_FALSE(find_symmetry_group_fault(written(by_hall->matrices)).has_value());
        ++n_entries;
    }
    EXPECT_GT(n_entries, 500u);
}

TEST(SpaceGroupTables, EveryNumberGivesItsStandardSetting) {
    for (int number = 1; number <= 230; ++number) {
        SCOPED_TRACE(number);
        const gemmi::SpaceGroup* reference = gemmi::find_spacegroup_by_number(number);
        ASSERT_NE(reference, nullptr);
        const auto found = find_space_group_by_number(number, cell_for(*reference));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(our_operators(found->matrices), gemmi_operators(*reference));
        EXPECT_EQ(found->assumption.empty(), reference->ext != '1');
    }
    // Unique axis from the cell: c for P 1 1 21/b-type cells, a for alpha alone.
    const auto unique_c = find_space_group_by_number(14, {5, 6, 7, rad(90), rad(90), rad(105)});
    EXPECT_EQ(unique_c->name, "P 1 1 21/a");
    const auto unique_a = find_space_group_by_number(4, {5, 6, 7, rad(95), rad(90), rad(90)});
    EXPECT_EQ(unique_a->name, "P 21 1 1");
    EXPECT_EQ(find_space_group_by_number(166, {5, 5, 5, rad(54), rad(54), rad(54)})->name, "R -3 m:R");
    for (const int number : {0, 231, -1}) EXPECT_FALSE(find_space_group_by_number(number, {}).has_value());
    EXPECT_FALSE(find_space_group_by_hall("-P 9").has_value());
    EXPECT_FALSE(find_space_group_by_hall("").has_value());
    // Screws about a diagonal or a missing axis are refused, not read out of bounds.
    for (const char* hall : {"-F 3vw 2vw3", "P 2 1 2 21", "P 3* 31", "P 2 2\"1"}) {
        EXPECT_FALSE(find_space_group_by_hall(hall).has_value()) << hall;
    }
    const auto implied_x = find_space_group_by_hall("P 2 21");  // a screw about the implied x axis
    ASSERT_TRUE(implied_x.has_value());
    EXPECT_EQ(implied_x->matrices.size(), 4u);
}

TEST(SymmetryGroupCheck, RepeatsGoIdentityComesFirstAndMissingOperatorsAreFound) {
    const auto group = find_space_group_by_hall("-P 2ybc");
    ASSERT_TRUE(group.has_value());
    // The file's order, the identity last and written with a whole cell, and a repeat.
    std::vector<SymmetryMatrix> matrices(group->matrices.begin() + 1, group->matrices.end());
    matrices.push_back({{{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, -1}}});
    matrices.push_back(matrices.front());
    const auto distinct = get_distinct_operators_identity_first(written(matrices));
    ASSERT_EQ(distinct.size(), 4u);
    EXPECT_EQ(distinct[0].matrix, IDENTITY_SYMMETRY_MATRIX);
    EXPECT_EQ(distinct[1].matrix, group->matrices[1]);
    EXPECT_FALSE(find_symmetry_group_fault(distinct).has_value());
    // Any operator left out: the rest is no group, and the fault says which product is missing.
    for (std::size_t left_out = 1; left_out < distinct.size(); ++left_out) {
        std::vector<WrittenOperator> partial = distinct;
        partial.erase(partial.begin() + static_cast<std::ptrdiff_t>(left_out));
        const auto fault = find_symmetry_group_fault(partial);
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->kind, SymmetryGroupFault::Kind::not_closed);
        EXPECT_EQ(fault->product, distinct[left_out].matrix);
    }
}
