#include "core/structures/structure_tracing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tracing/tracing_fixtures.hpp"
#include "core/run/warnings.hpp"
#include "core/structures/input_file_parser.hpp"

using namespace morphalyst;
using morphalyst::testing::AtomGraph;

namespace {

const std::string DATA = std::string(MORPHALYST_TEST_DATA) + "/";

Structure build(const std::string& relative_path) {
    const InputFileParser parser(relative_path, DATA + relative_path);
    return Structure(DICT_INPUT_DEFAULT(), relative_path, parser.symmetry_matrices, parser.cell_parameters,
                     parser.atom_data);
}

AtomGraph carbon_ring(int n) {
    AtomGraph g;
    g.bond_ring(g.add_many("C", n));
    return g;
}

}  // namespace

TEST(StructureTracing, LigandShellsAreBlockedFirstThenSelected) {
    Structure structure = build("reader/inversion_centre.cif");
    const AtomGraph six = carbon_ring(6);
    const struct {
        std::vector<std::string> select, block;
        bool accepted;
    } cases[] = {
        {{}, {}, true},
        {{"ring[6]"}, {}, true},
        {{"ring[5]"}, {}, false},             // no select instruction of this size decides
        {{"ring[6]"}, {"ring[6]"}, false},    // blocking is tested first
        {{"ring[6]"}, {"chain[6]"}, true},    // a blocking target that is not found
        {{"star[5]", "ring[6]"}, {}, true},
        {{}, {"ring[6]"}, false},
    };
    for (const auto& c : cases) {
        structure.selection_keys = c.select;
        structure.blocking_keys = c.block;
        EXPECT_EQ(check_ligand_graph(structure, six.atoms()), c.accepted)
            << (c.select.empty() ? "" : c.select[0]) << " / " << (c.block.empty() ? "" : c.block[0]);
        EXPECT_FALSE(check_ligand_graph(structure, {}));
    }
    EXPECT_TRUE(structure.warnings.empty());
}

TEST(StructureTracing, RefusedTracingBecomesAWarningAndFindsNothing) {
    Structure structure = build("reader/inversion_centre.cif");
    AtomGraph clump;
    std::vector<Atom*> crowd;
    for (int i = 0; i < 31; ++i) crowd.push_back(clump.add_site("Y" + std::to_string(i), "C", {0.01 * i, 0.0, 0.0}, 1.0));
    for (std::size_t i = 0; i < 31; ++i) {
        for (std::size_t j = i + 1; j < 31; ++j) clump.bond(crowd[i], crowd[j]);
    }
    const auto graph = get_graph(structure, crowd, crowd, "ring[8]", {}, FALSE_TRIPLET);
    EXPECT_TRUE(graph->get_seed_clusters("ring[8]").empty());
    ASSERT_EQ(structure.warnings.size(), 1u);
    EXPECT_EQ(structure.warnings[0].key, WarningKey::graph_overload);
    EXPECT_EQ(structure.warnings[0].detail,
              graph_tracing_detail("reader/inversion_centre.cif", "C31", {0.15, 0.0, 0.0},
                                   "target cluster: ring[8] | overload occured at component: ring[8] | number of "
                                   "unique vertices: 31 | estimated avg. degree: 30"));
    EXPECT_EQ(structure.warnings[0].detail.substr(0, 14), "    filename: ");
    // Without symmetry there is no overload test: a small target is traced.
    const auto plain = get_graph(structure, crowd, crowd, "bond", {}, FALSE_TRIPLET, false);
    EXPECT_EQ(plain->get_seed_clusters("bond").size(), 465u);
}
