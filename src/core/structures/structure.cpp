/*
 * Turns the parsed data of one file into atoms. The constructor fixes the settings-derived state,
 * including the automatic bonding choice before has_voronoi, which depends on it. build() then
 * derives the cell matrices and widths, the generation radius and the block of translations, and
 * adds dummy records. It also assigns radii and the central and ligand names before any atom is
 * made, because atoms copy the record values and the split-position merge reads the name sets.
 * Atoms live in atom_storage_ at fixed addresses, so atoms, unique_atoms, atoms_in_unit_cell and
 * the grid hold plain pointers. Those pointers stay valid when expand_supercell later adds copies
 * of atoms_in_unit_cell.
 */
#include "core/structures/structure.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/geometry/voronoi_atoms.hpp"
#include "core/geometry/voronoi_consistency.hpp"
#include "core/base/text_forms.hpp"
#include "core/structures/atom_criteria_filter.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/combination_generators.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/periodic_site_grid.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/structures/symmetry_matrix_ops.hpp"
#include "core/structures/vector_ops.hpp"
#include "core/structures/voronoi_cell_certificate.hpp"

namespace morphalyst {
namespace {

// Fallback radius for an atom whose label and element the radii map does not know.
constexpr double DEFAULT_RADIUS = 1.4;
// Margin around the home cell of get_atoms_in_buffered_cell.
constexpr double BUFFERED_CELL_MARGIN = 5.5;
// Merged labels list up to this many members; longer ones list the first few and a count.
constexpr std::size_t MAX_MEMBERS_LISTED = 4;
// A site of five or more members lists only its first two, then the count.
constexpr std::size_t MEMBERS_LISTED_IN_SUMMARY = 2;
// Name of the structure the cell viewer builds; it keeps its whole block.
constexpr const char* VISUALIZATION_STRUCTURE_NAME = "cell_for_visualization";

// True when any of the three lists holds an entry; an entirely empty record counts as no criteria.
bool has_criteria(const CriteriaRecord& criteria) {
    return !criteria.and_list().empty() || !criteria.or_list().empty() || !criteria.not_list().empty();
}

// "(Fe1,Ni1)"; a site shared by more than a few records keeps a label of bounded length
// that still tells how many share it: "(Na1,Na2,…,812_sites)".
std::string join_member_texts(const std::vector<RawAtomRecord>& records, const std::vector<std::size_t>& members,
                              std::string RawAtomRecord::*field) {
    // The member pointer picks the name or the element of each record. Three members give
    // "(Fe1,Ni1,Co1)". Four are still all listed. Five give "(Na1,Na2,…,5_sites)", with the first
    // two members followed by the total count.
    const bool is_summarised = members.size() > MAX_MEMBERS_LISTED;
    const std::size_t n_listed = is_summarised ? MEMBERS_LISTED_IN_SUMMARY : members.size();
    std::string text = "(";
    for (std::size_t i = 0; i < n_listed; ++i) {
        if (i > 0) text += ",";
        text += records[members[i]].*field;
    }
    if (is_summarised) text += ",\u2026," + std::to_string(members.size()) + "_sites";
    return text + ")";
}

}  // namespace

// Matrices with a row that has both an x and a y coefficient are skipped. For the others, a
// diagonal product of -1 marks an improper operation: the inversion gives -1·-1·-1 and the mirror
// diag(1,1,-1) gives -1. An x/y swap gives s01·s10·s22 = 1. The identity gives a product of 1 and
// no match, and an empty list returns false.
bool check_if_racemic(const std::vector<SymmetryMatrix>& symmetry_matrices) {
    for (const SymmetryMatrix& s : symmetry_matrices) {
        const bool mixes_x_and_y = std::any_of(s.begin(), s.end(), [](const auto& row) {
            return row[0] != 0.0 && row[1] != 0.0;
        });
        if (mixes_x_and_y) continue;
        if (s[0][0] * s[1][1] * s[2][2] == -1.0 || s[0][1] * s[1][0] * s[2][2] == 1.0) return true;
    }
    return false;
}

// The settings are held by reference, so they must outlive the structure.
Structure::Structure(const RunSettings& dict_process_, std::string filename_,
                     std::vector<SymmetryMatrix> symmetry_matrices_, CellParameters cell_parameters_,
                     const std::vector<RawAtomRecord>& raw_atom_data)
    : dict_process(dict_process_),
      filename(std::move(filename_)),
      symmetry_matrices(std::move(symmetry_matrices_)),
      cell_parameters(cell_parameters_),
      atom_data(raw_atom_data),
      graph_instruction_getter(dict_process_.dict_graph_instructions) {
    // automatic_bonding is chosen before has_voronoi is set, because a Voronoi-based automatic
    // choice also requires the diagram.
    is_automatic = dict_process.connectivity == "automatic";
    if (is_automatic) automatic_bonding = choose_automatic_bonding(atom_data, !symmetry_matrices.empty());
    has_voronoi = dict_process.fit_voronoi || dict_process.connectivity == "voronoi" ||
                  (is_automatic && automatic_bonding.is_voronoi_based());
    selection_keys = dict_process.dict_graph_tracing_keys.select;
    reduction_keys = dict_process.dict_graph_tracing_keys.reduce;
    blocking_keys = dict_process.dict_graph_tracing_keys.block;
    space_group_is_racemic = check_if_racemic(symmetry_matrices);
    // A setting of zero or a negative value becomes 1, so later limit checks never compare against
    // zero.
    n_generated_atoms_max = static_cast<std::size_t>(std::max(1, dict_process.n_generated_atoms_max));
    try {
        // An allocation failure anywhere in build() becomes a StructureError. It reports the
        // larger of the estimate and the atoms actually created.
        build();
    } catch (const std::bad_alloc&) {
        throw StructureError("Not enough memory to build the structure of " + filename + " (about " +
                             std::to_string(std::max(n_generated_atoms_estimate, atom_storage_.size())) +
                             " atoms).");
    }
}

void Structure::build() {
    try {
        // Invalid cell parameters end construction before any atom exists.
        matrix_to_cart = get_transformation_matrix_to_cart(cell_parameters);
        matrix_to_fract = get_transformation_matrix_to_fract(cell_parameters);
    } catch (const InvalidCellParameters& error) {
        throw StructureError("Cannot build the structure of " + filename + ": " + error.what());
    }
    const Vec3 axis_a = coordinate_transformation(X_AXIS, matrix_to_cart);
    const Vec3 axis_b = coordinate_transformation(Y_AXIS, matrix_to_cart);
    const Vec3 axis_c = coordinate_transformation(Z_AXIS, matrix_to_cart);
    try {
        // Each width is the distance from a face spanned by two axes to the third axis, that is,
        // the spacing of opposite cell faces.
        cell_widths = {get_distance_from_plane(axis_a, axis_b, axis_c), get_distance_from_plane(axis_b, axis_c, axis_a),
                       get_distance_from_plane(axis_c, axis_a, axis_b)};
    } catch (const DivisionByZero&) {
        // Axes so short that their cross products underflow to zero.
        throw StructureError("Cannot build the structure of " + filename +
                             ": its cell is too small for the generation radius (" + describe_cell() + ").");
    }

    // Generation radius: enough for the outermost coordination sphere asked for.
    int largest_sphere = 1;
    if (dict_process.fit_ligands && !dict_process.coordination_spheres.empty()) {
        largest_sphere = *std::max_element(dict_process.coordination_spheres.begin(),
                                           dict_process.coordination_spheres.end());
    }
    // Example: a setting of 8 Å with coordination spheres up to 3 gives 8·(0.3+2.1) = 19.2 Å; with
    // the default single sphere it stays 8 Å.
    buffer_atom_generation = dict_process.buffer_atom_generation * (0.3 + 0.7 * largest_sphere);
    // Reduction without molecule creation adds 5 Å to the radius.
    if (!reduction_keys.empty() && !dict_process.create_molecules) buffer_atom_generation += 5.0;
    // Counted in doubles: a tiny cell asks for more cells than any integer holds.
    std::array<double, 3> q{};
    double n_cells = 1.0;
    for (std::size_t k = 0; k < 3; ++k) {
        // q[k] is the number of whole cell widths the radius spans, and each axis then needs 2q+3
        // cells. Example: a radius of 8 Å and a width of 5 Å give q = 1, so 5 cells per axis and
        // translations -2..2.
        q[k] = std::floor(buffer_atom_generation / cell_widths[k]);
        n_cells *= 2.0 * q[k] + 3.0;
    }

    for (std::size_t n = 1; n <= dict_process.dummy_coordinates.size(); ++n) {
        // Dummies are appended after the file's records, so their indices follow the file's and
        // their names are Aux1, Aux2 and so on.
        atom_data.push_back({"Aux" + std::to_string(n), "Aux", dict_process.dummy_coordinates[n - 1], 0.0});
    }
    n_dummy_records_ = dict_process.dummy_coordinates.size();
    // Subcell sizing may assign radii, so it runs after the dummies are appended and before any
    // atom copies a record's radius.
    const double subcell_size = choose_subcell_size();
    select_atom_names();

    // With symmetry, every record is expanded by the operators and then tiled over the whole block
    // of cells.
    if (!symmetry_matrices.empty()) {
        const std::vector<UnitCellSite> sites = collect_unit_cell_sites();
        // Dummies that are not multiplied appear once each, not once per cell.
        const std::size_t n_single = dict_process.dummies_are_multiplied ? 0 : n_dummy_records_;
        // The atom limit is checked on the estimate before any atom is created.
        check_generated_atom_estimate(sites.size(), n_cells, n_single);
        for (std::size_t k = 0; k < 3; ++k) {
            // The range -1-q..1+q holds exactly the 2q+3 cells counted above.
            translation_tuples[k] = {-1 - static_cast<int>(q[k]), 1 + static_cast<int>(q[k])};
        }
        generate_supercell(sites);
    } else {
        for (std::size_t k = 0; k < 3; ++k) {
            // The cast to int is made only for a finite, moderate q. Otherwise the tuples keep
            // their previous value.
            if (std::isfinite(q[k]) && q[k] < 1e6) translation_tuples[k] = {-1 - static_cast<int>(q[k]), 1 + static_cast<int>(q[k])};
        }
        generate_atoms_without_symmetry();
    }
    // The merge renames atoms already created, so it must follow generation.
    merge_split_positions();

    // Central atoms are picked after the merge, because merged names have just been added to the
    // central set.
    for (Atom* atom : unique_atoms) {
        if (set_central_atom_names.contains(atom->name)) unique_central_atoms.push_back(atom);
    }
    // The grid is rebuilt with the chosen subcell size and filled with every generated atom.
    subdivision_all_atoms = CellSubdivision<Atom>(subcell_size);
    subdivision_all_atoms.fill_subcells(atoms);
    warn_about_coinciding_atoms();
    // Molecule runs and the viewer's structure keep the whole block; other runs keep only the
    // environments of central atoms.
    if (!dict_process.create_molecules && filename != VISUALIZATION_STRUCTURE_NAME) trim_atoms();
    if (has_voronoi) build_voronoi_diagram();
    fill_structure_record();
}

// Indices run 0..atom_count-1 in creation order. trim_atoms relies on this to mark atoms by index
// in a vector sized atom_count.
Atom& Structure::create_atom(const std::string& name, const std::string& element, const Vec3& vec_fract,
                             const Vec3& vec_cart, double radius) {
    Atom& atom = atom_storage_.emplace_back();
    atom.index = atom_count++;
    atom.name = name;
    atom.element = element;
    atom.vec_fract = vec_fract;
    atom.vec_cart = vec_cart;
    atom.radius = radius;
    return atom;
}

// Example: with entries O = 1.5 and O1 = 1.2, record O1 of element O gets 1.2, O2 gets 1.5, and an
// unlisted Xe1 gets 1.4. A second call gives the same values.
void Structure::assign_radii() {
    // A label entry takes precedence over the element entry; the first entry of a key counts.
    std::unordered_map<std::string, double> radii;
    for (const auto& [key, radius] : dict_process.dict_atomic_radii) radii.emplace(key, radius);
    for (RawAtomRecord& record : atom_data) {
        if (const auto by_name = radii.find(record.name); by_name != radii.end()) {
            record.radius = by_name->second;
        } else if (const auto by_element = radii.find(record.element); by_element != radii.end()) {
            record.radius = by_element->second;
        } else {
            record.radius = DEFAULT_RADIUS;
        }
    }
}

// Radii bonding needs subcells of twice the largest radius (1.8 Å gives 3.6 Å). Distance bonding
// needs d_max. Other kinds use the generation radius.
double Structure::choose_subcell_size() {
    double size = buffer_atom_generation;
    if (is_automatic) assign_radii();  // molecules are joined by them whatever the bonding
    if (dict_process.connectivity == "radii" || (is_automatic && !automatic_bonding.is_voronoi_based())) {
        assign_radii();
        double largest = 0.0;
        for (const RawAtomRecord& record : atom_data) largest = std::max(largest, record.radius);
        size = 2.0 * largest;
    } else if (dict_process.connectivity == "distance") {
        size = dict_process.d_max;
    }
    // Zero radii or a zero distance window leave no usable subcell; the generation radius
    // gives subcells of the size of the largest query, and 1 Å remains when even that is 0.
    if (!(size > 0.0) || !std::isfinite(size)) size = buffer_atom_generation;
    if (!(size > 0.0) || !std::isfinite(size)) size = 1.0;
    return size;
}

void Structure::select_atom_names() {
    // Dummies become the central atoms only when they exist and no central criteria were given.
    // Otherwise the criteria filter decides.
    if (has_criteria(dict_process.central_atom_criteria) || n_dummy_records_ == 0) {
        set_central_atom_names = get_filtered_atom_data(atom_data, dict_process.central_atom_criteria);
    } else {
        for (std::size_t n = 1; n <= n_dummy_records_; ++n) set_central_atom_names.insert("Aux" + std::to_string(n));
    }
    set_ligand_names = get_filtered_atom_data(atom_data, dict_process.ligand_atom_criteria);
    if (!is_automatic) return;
    // The automatic choice of elements stands where the user gave no criteria of their own.
    const auto names_of = [this](const std::vector<std::string>& elements) {
        std::unordered_set<std::string> names;
        for (const RawAtomRecord& record : atom_data) {
            if (std::find(elements.begin(), elements.end(), record.element) != elements.end()) names.insert(record.name);
        }
        return names;
    };
    // The automatic centre elements apply only when there are neither criteria nor dummies and the
    // choice names at least one element.
    if (!has_criteria(dict_process.central_atom_criteria) && n_dummy_records_ == 0 &&
        !automatic_bonding.centre_elements.empty()) {
        set_central_atom_names = names_of(automatic_bonding.centre_elements);
    }
    if (!has_criteria(dict_process.ligand_atom_criteria) && !automatic_bonding.ligand_elements.empty()) {
        set_ligand_names = names_of(automatic_bonding.ligand_elements);
    }
}

// Sites come out grouped by record in record order, which generate_supercell relies on in its
// single pass. A record whose own coordinates fall near an existing site creates no sites; it is
// added to the split position of the record that owns that site, which is also stored as its first
// member. Images near an existing site, such as those on special positions, are dropped, so each
// site appears once.
std::vector<Structure::UnitCellSite> Structure::collect_unit_cell_sites() {
    // Images closer than the merge distance are one atom (the first image stays); a record
    // that lies that close to a site of an earlier record shares its site.
    std::vector<UnitCellSite> sites;
    PeriodicSiteGrid grid(matrix_to_cart, cell_widths, dict_process.merge_distance);
    std::unordered_map<std::size_t, std::size_t> split_slot_of_first;
    for (std::size_t r = 0; r < atom_data.size(); ++r) {
        const RawAtomRecord& record = atom_data[r];
        if (record.element == "Aux" && !dict_process.dummies_are_multiplied) continue;
        if (const auto shared = grid.find_nearest(record.coordinates)) {
            const std::size_t first = sites[shared->id].record;
            const auto [slot, is_new] = split_slot_of_first.emplace(first, dict_split_positions.size());
            if (is_new) dict_split_positions.push_back({first, {first}});
            dict_split_positions[slot->second].members.push_back(r);
            continue;
        }
        for (const SymmetryMatrix& matrix : symmetry_matrices) {
            const Vec3 image = modulo_one(apply_symmetry_matrix(record.coordinates, matrix));
            if (grid.find_nearest(image)) continue;
            grid.insert(image, sites.size());
            sites.push_back({r, image});
        }
    }
    return sites;
}

// The sites iterator advances together with the record loop, so sites must be ordered by record. A
// split member has no sites and creates no atoms. Its atoms are those of the first record, renamed
// later.
void Structure::generate_supercell(const std::vector<UnitCellSite>& sites) {
    std::size_t n_cells = 1;
    for (const TranslationTuple& tuple : translation_tuples) n_cells *= tuple.size();
    atoms.reserve(sites.size() * n_cells + n_dummy_records_);
    auto site = sites.begin();
    for (std::size_t r = 0; r < atom_data.size(); ++r) {
        const RawAtomRecord& record = atom_data[r];
        if (record.element == "Aux" && !dict_process.dummies_are_multiplied) {
            Atom& dummy = create_atom(record.name, record.element, record.coordinates,
                                      coordinate_transformation(record.coordinates, matrix_to_cart), record.radius);
            atoms.push_back(&dummy);
            unique_atoms.push_back(&dummy);
            continue;
        }
        Atom* last_home_atom = nullptr;
        // Each site yields one atom per translation in the cuboid, for example 27 when q = 0 on
        // every axis. The (0,0,0) copy is the home atom, recorded for later expansion.
        for (; site != sites.end() && site->record == r; ++site) {
            iterate_cuboidal_combinations(
                translation_tuples[0], translation_tuples[1], translation_tuples[2], [&](int x, int y, int z) {
                    const Vec3 vec_fract = add_vec(site->image, Vec3{double(x), double(y), double(z)});
                    Atom& atom = create_atom(record.name, record.element, vec_fract,
                                             coordinate_transformation(vec_fract, matrix_to_cart), record.radius);
                    atoms.push_back(&atom);
                    if (x == 0 && y == 0 && z == 0) last_home_atom = &atom;
                });
            atoms_in_unit_cell.push_back(last_home_atom);
        }
        // The home atom of the record's last site represents the record in unique_atoms.
        if (last_home_atom != nullptr) unique_atoms.push_back(last_home_atom);
    }
}

// Without symmetry, records whose quantized coordinates coincide share a site. The first becomes
// the atom and the rest become split members. Only one copy of each site is made, so the estimate
// counts one cell.
void Structure::generate_atoms_without_symmetry() {
    std::unordered_map<PositionKey, std::size_t, PositionKeyHash> position_map;
    std::unordered_map<std::size_t, std::size_t> split_slot_of_first;
    std::vector<std::size_t> sites;
    for (std::size_t r = 0; r < atom_data.size(); ++r) {
        const auto [known, is_new_site] = position_map.emplace(quantize(atom_data[r].coordinates), r);
        if (is_new_site) {
            sites.push_back(r);
            continue;
        }
        const auto [slot, is_new] = split_slot_of_first.emplace(known->second, dict_split_positions.size());
        if (is_new) dict_split_positions.push_back({known->second, {known->second}});
        dict_split_positions[slot->second].members.push_back(r);
    }
    check_generated_atom_estimate(sites.size(), 1.0, 0);
    for (const std::size_t r : sites) {
        const RawAtomRecord& record = atom_data[r];
        // The basic cell makes fractional and Cartesian coordinates the same.
        Atom& atom = create_atom(record.name, record.element, record.coordinates, record.coordinates, record.radius);
        atoms.push_back(&atom);
        unique_atoms.push_back(&atom);
    }
}

// Example: members Fe1 (radius 1.3) and Ni1 (1.25) give the name "(Fe1,Ni1)", the element
// "(Fe,Ni)" and the radius 1.3. fmax passes over a NaN radius. The merged name is central or
// ligand if any member is.
void Structure::merge_split_positions() {
    struct Combination {
        std::string name, element;
        double radius;
    };
    std::unordered_map<std::string, Combination> combination_of_first_name;
    for (const SplitPosition& split : dict_split_positions) {
        Combination combination{join_member_texts(atom_data, split.members, &RawAtomRecord::name),
                                join_member_texts(atom_data, split.members, &RawAtomRecord::element),
                                atom_data[split.first_record].radius};
        bool any_central = false, any_ligand = false;
        for (const std::size_t member : split.members) {
            combination.radius = std::fmax(combination.radius, atom_data[member].radius);
            any_central = any_central || set_central_atom_names.contains(atom_data[member].name);
            any_ligand = any_ligand || set_ligand_names.contains(atom_data[member].name);
        }
        if (any_central) set_central_atom_names.insert(combination.name);
        if (any_ligand) set_ligand_names.insert(combination.name);
        // Atoms are renamed one site after the other, so the first site of a name wins.
        combination_of_first_name.emplace(atom_data[split.first_record].name, std::move(combination));
    }
    if (combination_of_first_name.empty()) return;
    // Every atom ever created that carries the first record's name is renamed, including any that
    // trimming would drop.
    atom_storage_.for_each([&](Atom& atom) {
        const auto found = combination_of_first_name.find(atom.name);
        if (found == combination_of_first_name.end()) return;
        atom.name = found->second.name;
        atom.element = found->second.element;
        atom.radius = found->second.radius;
    });
}

// Keeps each atom within the generation radius of any unique central atom, once, in the order the
// centres find them. Without central atoms nothing is kept. The grid is refilled so that queries
// see only the kept atoms.
void Structure::trim_atoms() {
    std::vector<char> is_kept(static_cast<std::size_t>(atom_count), 0);
    std::vector<Atom*> kept;
    for (const Atom* center : unique_central_atoms) {
        subdivision_all_atoms.visit_neighborhood(center->vec_cart, buffer_atom_generation, [&](Atom* atom) {
            char& mark = is_kept[static_cast<std::size_t>(atom->index)];
            if (mark == 0) {
                mark = 1;
                kept.push_back(atom);
            }
        });
    }
    atoms = std::move(kept);
    subdivision_all_atoms.clear();
    subdivision_all_atoms.fill_subcells(atoms);
}

void Structure::fill_structure_record() {
    dict_structure.filename = filename;
    // One data block of a file with several: "A.cif:B" has the ending .cif and the name A:B.
    const StructureNameParts parts = split_structure_name(filename);
    dict_structure.file_ending = get_structure_file_ending(parts.file);
    // The file ending is removed from the file part, and a block name is added back after a colon.
    dict_structure.abbreviated_filename = parts.file.substr(0, parts.file.size() - dict_structure.file_ending.size());
    if (!parts.block.empty()) dict_structure.abbreviated_filename += ":" + parts.block;
    dict_structure.is_racemic = space_group_is_racemic;
    dict_structure.custom_axis = ZERO_VEC;
    if (dict_process.has_custom_axis) {
        // An axis of length zero has no direction: it counts as no custom axis.
        const Vec3 axis = coordinate_transformation(dict_process.raw_custom_axis, matrix_to_cart);
        // The axis is given in fractional coordinates and stored as a Cartesian unit vector. A
        // zero or non-finite length leaves ZERO_VEC.
        if (get_length(axis) > 0.0 && std::isfinite(get_length(axis))) dict_structure.custom_axis = unit(axis);
    }
    dict_structure.matrix_to_fract = matrix_to_fract;
    dict_structure.matrix_to_cart = matrix_to_cart;
    dict_structure.cell_parameters = cell_parameters;
    dict_structure.cell_widths = cell_widths;
    dict_structure.translation_tuples = translation_tuples;
    dict_structure.symmetry_matrices = symmetry_matrices;
    dict_structure.atom_data = atom_data;
}

// Each call widens a finite axis by at most one cell per side. Example: with tuples -2..2, a
// lowest x of -1.6 gives -2.1 < -2, so first becomes -3; a highest x of 2.7 gives 3.2 > 3, so last
// becomes 3. An empty group returns the tuples unchanged.
TranslationTuples Structure::get_expanded_translation_tuples(const std::vector<Atom*>& group,
                                                             const BoolTriplet& infinite_directions) const {
    TranslationTuples expanded = translation_tuples;
    if (group.empty()) return expanded;
    for (std::size_t k = 0; k < 3; ++k) {
        if (infinite_directions[k]) continue;
        const auto [lowest, highest] = std::minmax_element(
            group.begin(), group.end(), [k](const Atom* a, const Atom* b) { return a->vec_fract[k] < b->vec_fract[k]; });
        if ((*lowest)->vec_fract[k] - 0.5 < expanded[k].first) expanded[k].first -= 1;
        if ((*highest)->vec_fract[k] + 0.5 > expanded[k].last + 1) expanded[k].last += 1;
    }
    return expanded;
}

void Structure::expand_supercell(const TranslationTuples& new_tuples) {
    // Translations inside the current tuples already have atoms and are skipped.
    const auto is_old = [this](int x, int y, int z) {
        return x >= translation_tuples[0].first && x <= translation_tuples[0].last &&
               y >= translation_tuples[1].first && y <= translation_tuples[1].last &&
               z >= translation_tuples[2].first && z <= translation_tuples[2].last;
    };
    std::vector<Atom*> new_atoms;
    iterate_cuboidal_combinations(new_tuples[0], new_tuples[1], new_tuples[2], [&](int x, int y, int z) {
        if (is_old(x, y, z)) return;
        // The limit is checked per new cell before it is created. It counts all atoms made so far
        // plus one cell's worth of home atoms.
        if (atom_count + atoms_in_unit_cell.size() > n_generated_atoms_max) {
            throw StructureError("Cannot grow the structure of " + filename + ": more than " +
                                 std::to_string(n_generated_atoms_max) +
                                 " atoms would be generated, the limit set by n_generated_atoms_max.");
        }
        const Vec3 t{double(x), double(y), double(z)};
        const Vec3 t_cart = coordinate_transformation(t, matrix_to_cart);
        // Copies take the current, possibly merged, names and radii of the home atoms. The
        // Cartesian shift is added directly, so each cell needs only one transformation.
        for (const Atom* source : atoms_in_unit_cell) {
            Atom& atom = create_atom(source->name, source->element, add_vec(source->vec_fract, t),
                                     add_vec(source->vec_cart, t_cart), source->radius);
            new_atoms.push_back(&atom);
        }
    });
    atoms.insert(atoms.end(), new_atoms.begin(), new_atoms.end());
    // Only the new atoms are filed into the grid, which already holds the others.
    subdivision_all_atoms.fill_subcells(new_atoms);
    // The tuples are updated last, because is_old reads the old ones throughout the iteration.
    translation_tuples = new_tuples;
}

// An atom is inside when, for each of the three face normals, its height lies between -padding and
// the cell height plus padding. The test stops at the first axis that fails.
std::vector<Atom*> Structure::get_atoms_in_buffered_cell() const {
    const PaddedCell cell = make_padded_cell(matrix_to_cart, BUFFERED_CELL_MARGIN);
    std::vector<Atom*> inside;
    for (Atom* atom : atoms) {
        bool is_inside = true;
        for (std::size_t k = 0; k < 3 && is_inside; ++k) {
            const double height = dot(atom->vec_cart, cell.normals[k]);
            is_inside = height >= -cell.padding && height <= cell.heights[k] + cell.padding;
        }
        if (is_inside) inside.push_back(atom);
    }
    return inside;
}

}  // namespace morphalyst
