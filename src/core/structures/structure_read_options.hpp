#pragma once
// Choices a user makes about how a structure file is read, where the file alone cannot say:
// the species of an old POSCAR without a species line, which alternative conformation or
// disorder part of a refined structure is analysed, whether a protein's crystal symmetry is
// applied, and whether symmetry-equivalent sites of a P1 file are grouped into orbits.

#include <string>
#include <vector>

namespace morphalyst {

// Data blocks with atoms one file may hold before it is refused (max_blocks_per_file).
inline constexpr int DEFAULT_MAX_BLOCKS_PER_FILE = 10'000;

struct StructureReadOptions {
    // Element symbols of the POSCAR counts, in order ("--species Ti,O"); they replace a
    // species line when one is given.
    std::vector<std::string> species{};
    // PDB/mmCIF alternative location kept: empty for the first one of each atom, "*" keeps all.
    std::string altloc{};
    // Applies the CRYST1 / _symmetry operators of a PDB or mmCIF file (a crystal, not a molecule).
    bool macromolecule_symmetry = false;
    // SHELX disorder: PART 0 and this part are kept; 0 keeps every part (as split positions).
    int shelx_part = 1;
    // "auto": group POSCAR and periodic extended XYZ files; "on": also P1 CIF and SHELX files;
    // "off": never.
    std::string symmetry_orbits = "auto";
    // A CIF with more data blocks with atoms than this is refused before any is read.
    int max_blocks = DEFAULT_MAX_BLOCKS_PER_FILE;
};

}  // namespace morphalyst
