// PDB and mmCIF files, read by gemmi. A protein is analysed as a molecule: Cartesian
// coordinates of the first model, without the crystal symmetry (which would surround every
// metal site with symmetry copies of the chains), unless the user asks for the crystal.
// Of atoms in alternative conformations the first conformer is kept unless the user names
// one. Atoms are named NAME_CHAINSEQ ("FE_A142", "NE2_A87") so that each name is one atom.

#include <gemmi/cif.hpp>
#include <gemmi/mmcif.hpp>
#include <gemmi/pdb.hpp>

#include <cmath>
#include <set>
#include <string>

#include "core/base/numeric_conventions.hpp"
#include "core/structures/angles.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/other_structure_formats.hpp"
#include "core/structures/text_lines.hpp"

namespace morphalyst {
namespace {

// Returned as the only suggested central atom of every structure this reader produces.
constexpr std::string_view METAL_WILDCARD = "*M";

// Joins the chain name, the sequence number when present and the insertion code unless it is
// blank; e.g. chain "A", number 142 and no code give "A142", and with code 'B' "A142B". The key
// becomes the suffix of each atom name.
std::string residue_key(const gemmi::Chain& chain, const gemmi::Residue& residue) {
    std::string key = chain.name;
    if (residue.seqid.num.has_value()) key += std::to_string(static_cast<int>(residue.seqid.num));
    if (residue.seqid.icode != ' ') key += residue.seqid.icode;
    return key;
}

// Turns each gemmi operation of the file's space group into a 3×4 matrix: the rotation and
// translation integers are divided by Op::DEN, and the translation is also passed through
// modulo_one. When no space group is found, the file's Hermann–Mauguin text is quoted in the
// error.
std::vector<SymmetryMatrix> get_space_group_matrices(const gemmi::Structure& structure, const std::string& filename) {
    const gemmi::SpaceGroup* group = structure.find_spacegroup();
    if (group == nullptr) {
        throw InputFileError("The file " + filename + " names no space group that is known ('" +
                             structure.spacegroup_hm + "'), so its crystal cannot be built.");
    }
    std::vector<SymmetryMatrix> matrices;
    for (const gemmi::Op& op : group->operations()) {
        SymmetryMatrix matrix{};
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t c = 0; c < 3; ++c) matrix[r][c] = double(op.rot[r][c]) / gemmi::Op::DEN;
            matrix[r][3] = modulo_one(double(op.tran[r]) / gemmi::Op::DEN);
        }
        matrices.push_back(matrix);
    }
    return matrices;
}

}  // namespace

// A plain substring test over the whole text: mmCIF here means Cartesian atom_site coordinates and
// no fractional ones.
bool is_mmcif_text(std::string_view text) {
    return text.find("_atom_site.Cartn_x") != std::string_view::npos &&
           text.find("_atom_site_fract_x") == std::string_view::npos;
}

InputFileData read_macromolecule_text(std::string text, const std::string& filename, bool is_mmcif,
                                      const StructureReadOptions& options) {
    const char* kind = is_mmcif ? "mmCIF" : "PDB";
    gemmi::Structure structure;
    try {
        if (is_mmcif) {
            // Any exception gemmi raises while parsing is rethrown as InputFileError, with its
            // message quoted for the user.
            structure = gemmi::make_structure(gemmi::cif::read_memory(text.data(), text.size(), filename.c_str()));
        } else {
            structure = gemmi::read_pdb_from_memory(text.data(), text.size(), filename);
        }
    } catch (const std::exception& error) {
        throw InputFileError("Could not read the " + std::string(kind) + " file " + filename + ": " +
                             quote_for_message(error.what()));
    }
    // An empty model list and a model whose atoms are all filtered out (checked below) give the
    // same "no atoms" message.
    if (structure.models.empty()) {
        throw InputFileError("Found no atoms in the " + std::string(kind) + " file " + filename + ".");
    }
    InputFileData data;
    data.reader = is_mmcif ? "mmcif" : "pdb";
    data.suggested_central_atoms = {std::string(METAL_WILDCARD)};
    const bool is_crystal = options.macromolecule_symmetry;
    // The crystal mode needs a real cell. Its angles are converted with rad, and the symmetry
    // comes from the space group, marked with operator_source "hm".
    if (is_crystal) {
        if (!structure.cell.is_crystal()) {
            throw InputFileError("The " + std::string(kind) + " file " + filename +
                                 " gives no crystal cell, so its crystal symmetry cannot be applied.");
        }
        const gemmi::UnitCell& cell = structure.cell;
        data.cell_parameters = {cell.a, cell.b, cell.c, rad(cell.alpha), rad(cell.beta), rad(cell.gamma)};
        data.symmetry_matrices = get_space_group_matrices(structure, filename);
        data.operator_source = "hm";
    }
    std::size_t n_other_conformers = 0;
    std::set<char> altlocs_left_out;
    // Only the first model is read; a warning below reports the rest.
    const gemmi::Model& model = structure.models.front();
    for (const gemmi::Chain& chain : model.chains) {
        for (const gemmi::Residue& residue : chain.residues) {
            // The first conformer of each residue, unless one is named.
            char first_altloc = '\0';
            const std::string key = residue_key(chain, residue);
            for (const gemmi::Atom& atom : residue.atoms) {
                if (atom.altloc != '\0') {
                    if (first_altloc == '\0') first_altloc = atom.altloc;
                    // "*" keeps every conformer, an empty option keeps the first letter met in the
                    // residue, and any other option is compared by its first character only. Atoms
                    // without an altloc are always kept.
                    const bool is_kept = options.altloc == "*" ||
                                         (options.altloc.empty() ? atom.altloc == first_altloc
                                                                 : atom.altloc == options.altloc.front());
                    if (!is_kept) {
                        altlocs_left_out.insert(atom.altloc);
                        ++n_other_conformers;
                        continue;
                    }
                }
                RawAtomRecord& record = data.atom_data.emplace_back();
                record.name = atom.name + "_" + key;
                // With "*", the letter is appended so that conformers keep distinct names, e.g.
                // "CA_A87" with altloc 'B' becomes "CA_A87B".
                if (atom.altloc != '\0' && options.altloc == "*") record.name += atom.altloc;
                // When gemmi has no element for the atom, the element is taken from the leading
                // letters of the atom name.
                record.element = atom.element == gemmi::El::X ? std::string(leading_letters(atom.name))
                                                               : std::string(atom.element.name());
                const Vec3 cart{atom.pos.x, atom.pos.y, atom.pos.z};
                // In crystal mode the coordinates are fractional and passed through modulo_one;
                // otherwise they are gemmi's Cartesian positions.
                if (is_crystal) {
                    const gemmi::Fractional f = structure.cell.fractionalize(atom.pos);
                    record.coordinates = modulo_one(Vec3{f.x, f.y, f.z});
                } else {
                    record.coordinates = cart;
                }
                // Occupancies run parallel to atom_data, with one entry per kept atom.
                data.occupancies.push_back(atom.occ);
            }
        }
    }
    if (data.atom_data.empty()) {
        throw InputFileError("Found no atoms in the " + std::string(kind) + " file " + filename + ".");
    }
    if (structure.models.size() > 1) {
        data.warnings.push_back("the file holds " + std::to_string(structure.models.size()) +
                                " models; the first is analysed.");
    }
    if (n_other_conformers > 0) {
        std::string letters;
        // The std::set gives each left-out letter once, in sorted order, joined as "A, B".
        for (const char c : altlocs_left_out) letters += (letters.empty() ? "" : ", ") + std::string(1, c);
        data.warnings.push_back(std::to_string(n_other_conformers) + (n_other_conformers == 1 ? " atom" : " atoms") +
                                " of other alternative conformations (" + letters +
                                ") left out; choose one with --altloc, or keep all with --altloc '*'.");
    }
    return data;
}

}  // namespace morphalyst
