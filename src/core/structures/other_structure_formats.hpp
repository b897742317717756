#pragma once
// The structure files besides CIF and plain XYZ, read from text already in memory into the
// triple the CIF reader builds (symmetry matrices, cell, raw atom records). Crystals come
// with fractional coordinates reduced modulo 1 and at least the identity operator;
// molecules with Cartesian coordinates, no operators and the basic cell. All throw
// InputFileError with a message that names the file and, where one is at fault, the line.

#include <string>
#include <string_view>
#include <vector>

#include "core/structures/raw_atom_record.hpp"
#include "core/structures/structure_read_options.hpp"

namespace morphalyst {

// VASP POSCAR/CONTCAR (VASP 4 and 5): one crystal in P1, atoms named Ti1, Ti2, … per species.
InputFileData read_poscar_text(std::string_view text, const std::string& filename,
                               const StructureReadOptions& options);

// SHELX .res/.ins: operators from LATT and SYMM, elements from SFAC, occupancies from the
// free variables; the atom list ends at HKLF or END.
InputFileData read_shelx_text(std::string_view text, const std::string& filename,
                              const StructureReadOptions& options);

// Extended XYZ: one structure per frame (named FILE:N when there are several); frames with a
// lattice periodic in all three directions are crystals, the others molecules.
std::vector<StructureFileEntry> read_extended_xyz_text(std::string_view text, const std::string& filename);
// Whether the comment line of an XYZ file carries extended XYZ keys (Lattice=, Properties=).
bool is_extended_xyz_text(std::string_view text);

// PDB and mmCIF through gemmi: the first model, a molecule unless crystal symmetry is asked for.
InputFileData read_macromolecule_text(std::string text, const std::string& filename, bool is_mmcif,
                                      const StructureReadOptions& options);
// Whether a .cif text is an mmCIF (Cartesian atom_site table) rather than a small-molecule CIF.
bool is_mmcif_text(std::string_view text);

// Replaces the sites of a P1 crystal by one site per orbit of the space group spglib finds,
// with that group's operators; records the multiplicities. Leaves the data as it is when the
// group is P1 or spglib finds none.
void group_symmetry_orbits(InputFileData& data);

}  // namespace morphalyst
