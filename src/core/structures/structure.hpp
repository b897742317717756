#pragma once
// One input file turned into atoms: the symmetry images of the asymmetric unit in a block of
// unit cells large enough for every central atom's environment, merged split positions,
// the central-atom and ligand names, and the neighbour grid.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/geometry/voronoi_diagram.hpp"
#include "core/settings/run_settings.hpp"
#include "core/base/warnings.hpp"
#include "core/structures/atom.hpp"
#include "core/structures/automatic_bonding.hpp"
#include "core/structures/cell_subdivision.hpp"
#include "core/structures/crystal_placement.hpp"
#include "core/structures/raw_atom_record.hpp"
#include "core/structures/stable_storage.hpp"
#include "core/settings/structure_record.hpp"
#include "core/base/vector_types.hpp"
#include "core/tracing/graph_instruction_getter.hpp"

namespace morphalyst {

// A structure that cannot be built; the text is the complete message for the user.
class StructureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A site shared by several raw records (one site, several species): the first record at the
// site and all records there, both as indices into Structure::atom_data, members in file order.
struct SplitPosition {
    std::size_t first_record;
    std::vector<std::size_t> members;
};

class Structure {
public:
    // Bonds recorded per allowed generated atom before the bonds count as absurd (radii far
    // too large for the cell): they bound the memory of bond lists as the atom limit bounds
    // that of atoms.
    static constexpr std::size_t BONDS_PER_ALLOWED_ATOM = 16;
    // A Voronoi diagram atom takes about as much memory as this many generated atoms.
    static constexpr std::size_t VORONOI_ATOM_WEIGHT = 8;
    // Closer atoms that do not share a site are warned about (Å): no bond is that short, so
    // they are a misplaced atom or disorder the file left unresolved.
    static constexpr double COINCIDING_ATOMS_DISTANCE = 0.5;

    // Reads the settings it is given for as long as it lives. Throws StructureError when the
    // structure would generate more atoms than n_generated_atoms_max allows (estimated
    // before any atom is made), and when memory runs out while it is built.
    Structure(const RunSettings& dict_process, std::string filename, std::vector<SymmetryMatrix> symmetry_matrices,
              CellParameters cell_parameters, const std::vector<RawAtomRecord>& raw_atom_data);

    // Atoms point at each other and the grid points at them: a structure is never copied.
    Structure(const Structure&) = delete;
    Structure& operator=(const Structure&) = delete;
    Structure(Structure&&) = default;

    const RunSettings& dict_process;
    std::string filename;
    std::vector<SymmetryMatrix> symmetry_matrices;
    CellParameters cell_parameters;
    std::vector<RawAtomRecord> atom_data;  // own copy: dummies added, radii assigned
    bool has_voronoi = false;
    std::vector<std::string> selection_keys;
    std::vector<std::string> reduction_keys;
    std::vector<std::string> blocking_keys;
    GraphInstructionGetter graph_instruction_getter;
    int atom_count = 0;             // next atom index
    int reduced_cluster_count = 1;  // next substituent number
    double search_radius_blocks = 0.0;
    std::vector<Warning> warnings;
    std::size_t n_generated_atoms_max = 0;  // the setting of that name
    std::size_t n_generated_atoms_estimate = 0;
    std::size_t n_bonds_recorded = 0;

    std::vector<Atom*> atoms;               // all generated atoms, trimmed after construction
    std::vector<Atom*> unique_atoms;        // one per raw record, plus unmultiplied dummies
    std::vector<Atom*> atoms_in_unit_cell;  // one per distinct symmetry image, in the home cell
    std::vector<Atom*> unique_central_atoms;
    std::unordered_set<std::string> set_central_atom_names;
    std::unordered_set<std::string> set_ligand_names;
    std::vector<SplitPosition> dict_split_positions;  // in order of their first records

    // The choice of the "automatic" connectivity (kind, centres, ligands); set when it is used.
    bool is_automatic = false;
    AutomaticBonding automatic_bonding;

    bool space_group_is_racemic = false;
    Mat3 matrix_to_cart = IDENTITY_MATRIX;
    Mat3 matrix_to_fract = IDENTITY_MATRIX;
    Vec3 cell_widths{};
    double buffer_atom_generation = 0.0;  // this structure's generation radius, Å
    TranslationTuples translation_tuples = ZERO_TRANSLATION_TUPLES;
    CellSubdivision<Atom> subdivision_all_atoms{1.0};
    VoronoiDiagram voronoi_diagram;  // over get_atoms_for_voronoi_diagram(), built only when has_voronoi
    StructureRecord dict_structure;

    // Grows the generated block by the cell translations of new_tuples that are not yet
    // generated: copies of atoms_in_unit_cell, filed into the grid.
    void expand_supercell(const TranslationTuples& new_tuples);
    // The current tuples, widened by one cell on each side that the atoms come within half a
    // cell of; infinite axes stay as they are.
    TranslationTuples get_expanded_translation_tuples(const std::vector<Atom*>& group,
                                                      const BoolTriplet& infinite_directions) const;
    // The atoms within 5.5 Å of the home cell's faces, in the order of `atoms`.
    std::vector<Atom*> get_atoms_in_buffered_cell() const;
    // The atoms a Voronoi diagram of this structure is built over (when has_voronoi): those of
    // the buffered cell for molecule runs, otherwise all (trimmed) atoms.
    std::vector<Atom*> get_atoms_for_voronoi_diagram() const;
    void check_cells_of_unique_atoms_are_closed() const;
    // Throws StructureError when a diagram of n_atoms would take more memory than
    // n_generated_atoms_max allows.
    void check_voronoi_diagram_size(std::size_t n_atoms) const;
    // Builds voronoi_diagram (when has_voronoi) and makes sure the cells of the home cell's
    // atoms are the crystal's own, widening the diagram's block of atoms where needed.
    void build_voronoi_diagram();
    // The Voronoi face between two atoms, in a crystal found through their images near the
    // home cell; ZERO_VORONOI_FACE when they share none (or the structure has no diagram).
    VoronoiFace get_voronoi_face(const Atom& atom1, const Atom& atom2) const;

    // Counts bonds about to be recorded; throws StructureError when the bonds of the
    // structure exceed BONDS_PER_ALLOWED_ATOM per allowed atom.
    void record_bonds(std::size_t n_bonds);
    // The same check for an estimate of all bonds, before any is recorded.
    void check_bond_estimate(double n_bonds) const;
    // "a = 1, b = 2, c = 3 Å, α = 90, β = 90, γ = 90°", for messages.
    std::string describe_cell() const;

    // Creates an atom owned by this structure with the next index.
    Atom& create_atom(const std::string& name, const std::string& element, const Vec3& vec_fract,
                      const Vec3& vec_cart, double radius);

private:
    StableStorage<Atom> atom_storage_;  // stable addresses for every atom ever created here
    std::size_t n_dummy_records_ = 0;

    // A site of the unit cell: the raw record and its symmetry image (reduced modulo 1).
    struct UnitCellSite {
        std::size_t record;
        Vec3 image;
    };

    std::vector<UnitCellSite> collect_unit_cell_sites();
    void check_generated_atom_estimate(std::size_t n_sites, double n_cells, std::size_t n_single_atoms);
    void warn_about_coinciding_atoms();
    void assign_radii();
    double choose_subcell_size();
    void select_atom_names();
    void build();
    void generate_supercell(const std::vector<UnitCellSite>& sites);
    void generate_atoms_without_symmetry();
    void merge_split_positions();
    void trim_atoms();
    std::string find_uncertain_voronoi_data(double padding) const;
    void widen_voronoi_diagram(std::vector<VoronoiAtom>& diagram_atoms, double padding);
    void fill_structure_record();
};

// True when the operators contain an improper operation (test on the matrices whose rows do
// not mix x and y).
bool check_if_racemic(const std::vector<SymmetryMatrix>& symmetry_matrices);

}  // namespace morphalyst
