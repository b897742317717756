#include <gtest/gtest.h>

#include <vector>

#include "core/structures/coordination_environments.hpp"

namespace morphalyst {
namespace {

RunSettings settings_for(const std::string& connectivity) {
    RunSettings settings;
    settings.connectivity = connectivity;
    settings.central_atom_criteria.or_criteria = std::vector<std::string>{"Fe"};
    settings.ligand_atom_criteria.or_criteria = std::vector<std::string>{"O"};
    return settings;
}

// The ligand names of every set the generator yields for the first central atom.
std::vector<std::vector<std::string>> spheres_of(const Structure& structure, SphereGenerator generator) {
    std::vector<std::vector<std::string>> spheres;
    generator(structure, *structure.unique_central_atoms.at(0), [&](LigandSet set) {
        std::vector<std::string>& names = spheres.emplace_back();
        for (const Atom* atom : set.ligands) names.push_back(atom->name);
        return true;
    });
    return spheres;
}

TEST(CoordinationEnvironments, GapSplitsDistanceShells) {
    const std::vector<RawAtomRecord> atoms{{"Fe1", "Fe", {0, 0, 0}},   {"O1", "O", {2.0, 0, 0}},
                                           {"O2", "O", {0, 2.1, 0}},   {"O3", "O", {0, 0, 2.2}},
                                           {"O4", "O", {-3.0, 0, 0}}};
    RunSettings settings = settings_for("gap");
    settings.gap_ratio = 0.2;
    const Structure first_only(settings, "gap.xyz", {}, BASIC_CELL_PARAMETERS, atoms);
    EXPECT_EQ(spheres_of(first_only, &generate_coordination_spheres_by_gap),
              (std::vector<std::vector<std::string>>{{"O1", "O2", "O3"}}));
    settings.coordination_spheres = {1, 2};
    const Structure both(settings, "gap.xyz", {}, BASIC_CELL_PARAMETERS, atoms);
    EXPECT_EQ(spheres_of(both, &generate_coordination_spheres_by_gap),
              (std::vector<std::vector<std::string>>{{"O1", "O2", "O3"}, {"O4"}}));
}

TEST(CoordinationEnvironments, FixedNumberSkipsLigandsCloserThanTheMinimum) {
    std::vector<RawAtomRecord> atoms{{"Fe1", "Fe", {0, 0, 0}}};
    for (int i = 0; i < 8; ++i) atoms.push_back({"O" + std::to_string(i + 1), "O", {1.9 + 0.1 * i, 0.0, 0.0}});
    RunSettings settings = settings_for("fixed_number");
    settings.n_ligands = 6;
    settings.d_min = 2.0;
    const Structure structure(settings, "fixed.xyz", {}, BASIC_CELL_PARAMETERS, atoms);
    EXPECT_EQ(spheres_of(structure, &generate_coordination_spheres_by_fixed_number),
              (std::vector<std::vector<std::string>>{{"O2", "O3", "O4", "O5", "O6", "O7"}}));
    settings.n_ligands = 9;
    const Structure too_few(settings, "fixed.xyz", {}, BASIC_CELL_PARAMETERS, atoms);
    EXPECT_TRUE(spheres_of(too_few, &generate_coordination_spheres_by_fixed_number).empty());
}

TEST(CoordinationEnvironments, ShellWithoutLigandsIsPassedThrough) {
    const std::vector<RawAtomRecord> atoms{{"Fe1", "Fe", {0, 0, 0}}, {"N1", "N", {1.5, 0, 0}}, {"O1", "O", {3.0, 0, 0}}};
    RunSettings settings = settings_for("distance");
    settings.d_max = 1.6;
    Structure structure(settings, "shells.xyz", {}, BASIC_CELL_PARAMETERS, atoms);
    connect_atoms(structure);
    EXPECT_EQ(spheres_of(structure, &generate_coordination_spheres),
              (std::vector<std::vector<std::string>>{{"O1"}}));
}

TEST(CoordinationEnvironments, AndConditionIgnoresLetterCase) {
    Atom oxygen;
    oxygen.name = "O1";
    oxygen.element = "O";
    const std::vector<const Atom*> atoms{&oxygen};
    EXPECT_TRUE(check_and_condition(atoms, {{"o"}}));
    EXPECT_TRUE(check_and_condition(atoms, {}));
    EXPECT_FALSE(check_and_condition(atoms, {{"O"}, {"N"}}));
}

}  // namespace
}  // namespace morphalyst
