#pragma once
// The run settings a structure reads, under their record key names. Defaults are those of
// the run settings record.

#include <string>
#include <utility>
#include <vector>

#include "core/run/criteria_record.hpp"
#include "core/structures/vector_types.hpp"

namespace morphalyst {

struct StructureSettings {
    std::string connectivity = "radii";
    double buffer_atom_generation = 6.5;
    double d_max = 3.5;
    std::vector<int> coordination_spheres{1};
    bool fit_ligands = true;
    bool fit_voronoi = false;
    bool create_molecules = false;
    bool has_custom_axis = false;
    Vec3 raw_custom_axis = ZERO_VEC;  // fractional
    std::vector<Vec3> dummy_coordinates;  // fractional
    bool dummies_are_multiplied = false;
    CriteriaRecord central_atom_criteria;
    CriteriaRecord ligand_atom_criteria;
    std::vector<std::pair<std::string, double>> dict_atomic_radii;  // label or element -> Å
    // Tracing instruction names under "select", "reduce" and "block" of dict_graph_tracing_keys.
    std::vector<std::string> selection_keys;
    std::vector<std::string> reduction_keys;
    std::vector<std::string> blocking_keys;
};

}  // namespace morphalyst
