#pragma once
// The "automatic" connectivity: which kind of bonding a structure has, which elements are
// taken as centres and as ligands, and the criterion that picks a centre's ligands.
//
// - ionic and polar structures (an anion-former beside other elements): cations are the
//   centres, anions the ligands, and only cation–anion pairs bond;
// - metals, intermetallics and metalloids: every atom is a centre and a ligand;
// - molecules and molecular crystals (an .xyz file, organic C–H compounds, elements that
//   form only molecules): covalent bonds by the atomic radii, as the "radii" method.
//
// In the first two kinds a centre's ligands are its Voronoi neighbours (faces shared with
// it) whose distance is at most 1.4 times the shortest neighbour distance and whose face
// subtends at least 0.3 of the largest face's solid angle, the simplest strategy of
// pymatgen's ChemEnv (Waroquiers et al., Acta Cryst. B 76, 683 (2020); Chem. Mater. 29,
// 8346 (2017)), restricted to cation–anion pairs for ionic structures.

#include <string>
#include <vector>

#include "core/structures/raw_atom_record.hpp"

namespace morphalyst {

enum class BondingKind { ionic, metallic, molecular };

struct AutomaticBonding {
    // Relative limits of the neighbour criterion.
    static constexpr double MAX_RELATIVE_DISTANCE = 1.4;
    static constexpr double MIN_RELATIVE_SOLID_ANGLE = 0.3;

    BondingKind kind = BondingKind::molecular;
    std::vector<std::string> centre_elements;  // empty: every element
    std::vector<std::string> ligand_elements;  // empty: every element

    bool is_voronoi_based() const { return kind != BondingKind::molecular; }
    // "ionic (cation–anion bonds)", "metallic", "molecular (covalent radii)".
    std::string kind_text() const;
    // The criterion in a line, with its thresholds.
    std::string criterion_text() const;
    // One line for the run report and the window: centres, ligands and how to override.
    std::string summary() const;
};

// The choice for the atoms of a file; has_cell is false for .xyz molecules.
AutomaticBonding choose_automatic_bonding(const std::vector<RawAtomRecord>& atoms, bool has_cell);

}  // namespace morphalyst
