#pragma once
// What decided an arrangement's atoms, for the reports, the JSON output and the window: the
// connectivity method with its thresholds (and, for the automatic method, the bonding kind
// and the elements taken as centres and ligands), and each atom with its distance from the
// central atom and its Cartesian position.

#include <string>
#include <vector>

#include "core/base/vector_types.hpp"
#include "core/fitting/atom_arrangement.hpp"
#include "core/settings/run_settings.hpp"
#include "core/settings/structure_record.hpp"

namespace morphalyst {

// "radii: bonded when the distance is at most the sum of the atomic radii", "distance:
// d_min 0.5 to d_max 3.5 Å", ...; for the automatic method the choice made for the structure.
std::string describe_connectivity(const RunSettings& settings, const StructureRecord& structure);

// The automatic choice for a structure in one line (centres, ligands, criterion, how to
// override); empty when another method is used.
std::string describe_automatic_choice(const RunSettings& settings, const StructureRecord& structure);

struct ArrangementAtomLine {
    std::string label;
    std::string element;
    double distance = 0.0;  // Å from the (first) central atom; 0 without one
    Vec3 cartesian{};
    bool is_central = false;
};

// The central atoms, then the ligands, in the arrangement's order.
std::vector<ArrangementAtomLine> list_arrangement_atoms(const AtomArrangement& arrangement);

}  // namespace morphalyst
