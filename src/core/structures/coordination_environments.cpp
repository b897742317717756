/*
 * Bonds the structure's atoms and then yields, for each unique central atom, raw coordination
 * environments built from ligand sets. create_coordination_environments drives the flow:
 * connect_atoms fills every atom's neighbour list first, because the shell generator walks those
 * lists; then the generator chosen by the connectivity setting is run per central atom, and each
 * ligand set it yields is wrapped with the central atom's Voronoi keys. Ligand copies and "Vor"
 * atoms are kept alive through shared pointers stored beside the record, while copies made for
 * reductions live in the tracing state.
 */
#include "core/structures/coordination_environments.hpp"

#include <algorithm>
#include <cctype>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

#include "core/geometry/voronoi_atoms.hpp"
#include "core/structures/automatic_connection.hpp"
#include "core/structures/cell_transformation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

namespace {

std::string to_lower(std::string text) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The ligand atoms within the structure's generation radius of the central atom, nearest
// first (stable, so the grid's order decides ties).
std::vector<std::pair<double, const Atom*>> get_ligand_candidates(const Structure& structure, const Atom& centre) {
    // Pairs of distance and atom; the sort compares distances only, so equal distances keep the
    // order in which the grid visited them.
    std::vector<std::pair<double, const Atom*>> candidates;
    structure.subdivision_all_atoms.visit_neighborhood(
        centre.vec_cart, structure.buffer_atom_generation, [&](const Atom* atom) {
            // The centre itself and atoms whose name is not a ligand name never become candidates.
            if (atom == &centre || !structure.set_ligand_names.contains(atom->name)) return;
            candidates.emplace_back(get_distance(atom->vec_cart, centre.vec_cart), atom);
        });
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return candidates;
}

bool is_target(const std::vector<int>& targets, int count) {
    return std::find(targets.begin(), targets.end(), count) != targets.end();
}

int largest_target(const std::vector<int>& targets) {
    // An empty target list gives 0, so the generators stop after their first sphere without
    // offering any, since no count matches.
    return targets.empty() ? 0 : *std::max_element(targets.begin(), targets.end());
}

// A face between cospherical atoms (every cube of a cubic lattice has them along its
// diagonals) has all its vertices at one point: its solid angle is zero up to rounding.
constexpr double SOLID_ANGLE_OF_NO_FACE = 1e-9;

void connect_atoms_by_voronoi(Structure& structure) {
    // Degrees of solid angle map to steradians by pi/180, so the full 720 becomes 4 pi; omega_min
    // 90 gives about 1.571 sr.
    const double threshold = get_voronoi_bond_threshold(structure.dict_process.omega_min);
    // Faces name their atoms by index, so atoms are looked up by index; a face whose atom is not
    // in structure.atoms is skipped.
    std::unordered_map<int, Atom*> atom_of_index;
    atom_of_index.reserve(structure.atoms.size());
    for (Atom* atom : structure.atoms) atom_of_index.emplace(atom->index, atom);
    for (const VoronoiFace& face : structure.voronoi_diagram.voronoi_faces()) {
        if (!is_voronoi_bond(face, threshold)) continue;
        const auto first = atom_of_index.find(face.axis_atoms[0].index);
        const auto second = atom_of_index.find(face.axis_atoms[1].index);
        if (first == atom_of_index.end() || second == atom_of_index.end()) continue;
        // Each accepted face makes exactly one add_neighbor call, on the first axis atom with the
        // second.
        first->second->add_neighbor(*second->second);
    }
}

// Copies of the atoms around the central atom, bonded as the originals among themselves,
// with every "reduce" instruction applied; returns the central atom's copy.
Atom* reduce_ligands_around(Structure& structure, StructureTracingState& state, const Atom& central_atom) {
    std::vector<const Atom*> originals;
    structure.subdivision_all_atoms.visit_neighborhood(central_atom.vec_cart, structure.buffer_atom_generation,
                                                       [&](const Atom* atom) { originals.push_back(atom); });
    // The neighbourhood search may not return the centre itself, so it is added to make sure
    // copy_of.at(&central_atom) finds a copy.
    if (std::find(originals.begin(), originals.end(), &central_atom) == originals.end()) {
        originals.push_back(&central_atom);
    }
    std::unordered_map<const Atom*, Atom*> copy_of;
    std::vector<Atom*> atoms;
    atoms.reserve(originals.size());
    for (const Atom* original : originals) {
        Atom& copy = state.atom_copies.emplace_back(unbonded_copy(*original));
        copy_of.emplace(original, &copy);
        atoms.push_back(&copy);
    }
    // Bonds are copied only when both ends lie in the neighbourhood; bonds leaving it are dropped
    // from the copies.
    for (const Atom* original : originals) {
        Atom* copy = copy_of.at(original);
        for (const Atom* neighbor : original->neighbors) {
            if (const auto found = copy_of.find(neighbor); found != copy_of.end()) copy->neighbors.push_back(found->second);
        }
    }
    Atom* start = copy_of.at(&central_atom);
    // Reductions run in the order of reduction_keys, each pass working on the atom list returned
    // by the previous one.
    for (const std::string& key : structure.reduction_keys) {
        atoms = reduce_ligand_clusters(structure, state, atoms, key, start);
    }
    return start;
}

}  // namespace

double get_voronoi_bond_threshold(double omega_min) { return std::numbers::pi * omega_min / 180.0; }

bool is_voronoi_bond(const VoronoiFace& face, double threshold) {
    // NaN measures (a face through a flat tetrahedron) fail both comparisons.
    return face.solid_angle >= threshold && face.solid_angle > SOLID_ANGLE_OF_NO_FACE;
}

// No criteria gives true; any criterion with no atoms gives false. Keys are lowered once per
// criterion set, atom names and elements once per check.
bool check_and_condition(const std::vector<const Atom*>& atoms, const std::vector<std::set<std::string>>& and_criteria) {
    for (const std::set<std::string>& keys : and_criteria) {
        std::unordered_set<std::string> lowered;
        for (const std::string& key : keys) lowered.insert(to_lower(key));
        const bool met = std::any_of(atoms.begin(), atoms.end(), [&](const Atom* atom) {
            return lowered.contains(to_lower(atom->name)) || lowered.contains(to_lower(atom->element));
        });
        if (!met) return false;
    }
    return true;
}

void connect_atoms(Structure& structure) {
    const RunSettings& settings = structure.dict_process;
    // The automatic Voronoi path returns before the neighbour lists are cleared, leaving bonding
    // to connect_atoms_automatically.
    if (structure.is_automatic && structure.automatic_bonding.is_voronoi_based()) {
        connect_atoms_automatically(structure);
        return;
    }
    // Molecules under the automatic connectivity are bonded by the atomic radii.
    const std::string connectivity = structure.is_automatic ? "radii" : settings.connectivity;
    // Other connectivities ("gap", "fixed_number") return here, leaving existing neighbour lists
    // untouched.
    if (connectivity != "radii" && connectivity != "distance" && connectivity != "voronoi") return;
    // All lists and the bond count are reset before any bond is recorded, so a second call does
    // not duplicate bonds.
    for (Atom* atom : structure.atoms) atom->neighbors.clear();
    structure.n_bonds_recorded = 0;
    if (connectivity == "voronoi") {
        connect_atoms_by_voronoi(structure);
        return;
    }
    double r_max = 0.0;
    // r_max is the largest radius among unique_atoms, so a search of a->radius + r_max reaches
    // every partner whose radius is at most r_max; a radius of 1.0 with r_max 1.5 searches 2.5.
    for (const Atom* atom : structure.unique_atoms) r_max = std::max(r_max, atom->radius);
    const auto visit_bonded = [&](Atom* a, auto&& take) {
        if (connectivity == "radii") {
            structure.subdivision_all_atoms.visit_neighborhood(a->vec_cart, a->radius + r_max, [&](Atom* b) {
                if (b != a && get_distance(a->vec_cart, b->vec_cart) <= a->radius + b->radius) take(b);
            });
            return;
        }
        // The window is inclusive at both ends: d_min <= distance <= d_max.
        structure.subdivision_all_atoms.visit_neighborhood(a->vec_cart, settings.d_max, [&](Atom* b) {
            if (b == a) return;
            const double distance = get_distance(a->vec_cart, b->vec_cart);
            if (distance >= settings.d_min && distance <= settings.d_max) take(b);
        });
    };
    // Every generated atom of a crystal is an image of a home-cell atom with (at most) its
    // bonds: counting the home cell's bonds bounds them all before one is recorded.
    if (!structure.atoms_in_unit_cell.empty()) {
        // Each atom counts its own partners, so every home-cell bond is counted from both ends; 24
        // home bonds over 4 home atoms with 400 atoms gives an estimate of 2400.
        std::size_t n_home_bonds = 0;
        for (Atom* a : structure.atoms_in_unit_cell) visit_bonded(a, [&](Atom*) { ++n_home_bonds; });
        structure.check_bond_estimate(static_cast<double>(n_home_bonds) * static_cast<double>(structure.atoms.size()) /
                                      static_cast<double>(structure.atoms_in_unit_cell.size()));
    }
    for (Atom* a : structure.atoms) {
        // Each atom's list comes from its own search, so a bond appears in both atoms' lists
        // through two separate searches.
        visit_bonded(a, [a](Atom* b) { a->neighbors.push_back(b); });
        structure.record_bonds(a->neighbors.size());
    }
}

bool generate_concentric_ligand_shells(const Structure& structure, const std::vector<const Atom*>& central_atoms,
                                       const LigandSetVisitor& visitor) {
    const std::vector<int>& targets = structure.dict_process.coordination_spheres;
    const int top = largest_target(targets);
    // Central atoms are seeded as visited so no shell contains them; every atom is reached at most
    // once, at its first shell.
    std::unordered_set<const Atom*> visited(central_atoms.begin(), central_atoms.end());
    std::vector<const Atom*> previous = central_atoms;
    // count numbers only shells that hold a ligand; with targets {1, 3}, shells 1 and 3 are
    // offered and the walk ends after shell 3.
    int count = 1;
    while (true) {
        std::vector<const Atom*> current;
        for (const Atom* atom : previous) {
            for (const Atom* neighbor : atom->neighbors) {
                if (visited.insert(neighbor).second) current.push_back(neighbor);
            }
        }
        if (current.empty()) return true;
        // The frontier advances with all atoms of the shell, including non-ligand ones, so a shell
        // without ligands still leads outward.
        previous = current;

        // Copies of the shell's ligand atoms, bonded only within the shell; each atom's copy
        // is found in a list sorted by address (shells are small: cheaper than hashing).
        auto copies = std::make_shared<std::deque<Atom>>();
        // Entries are unique by original pointer, so sorting the pairs orders them by address for
        // the binary search below; the deque keeps copy addresses fixed as it grows.
        std::vector<std::pair<const Atom*, Atom*>> copy_of;
        for (const Atom* atom : current) {
            if (!structure.set_ligand_names.contains(atom->name)) continue;
            Atom& copy = copies->emplace_back(unbonded_copy(*atom));
            copy_of.emplace_back(atom, &copy);
        }
        if (copies->empty()) continue;  // not a sphere: the walk goes on with the same count
        std::sort(copy_of.begin(), copy_of.end());
        for (const auto& [original, copy] : copy_of) {
            for (const Atom* neighbor : original->neighbors) {
                const auto found = std::lower_bound(copy_of.begin(), copy_of.end(), neighbor,
                                                    [](const auto& entry, const Atom* atom) { return entry.first < atom; });
                if (found != copy_of.end() && found->first == neighbor) copy->neighbors.push_back(found->second);
            }
        }
        // The and-condition looks at the whole shell, non-ligand atoms included, not only at the
        // copies.
        if (is_target(targets, count) && check_and_condition(current, structure.dict_process.ligand_and_criteria)) {
            LigandSet set;
            for (const Atom& copy : *copies) set.ligands.push_back(&copy);
            // Moving the shared pointer leaves the deque where it is, so the ligand pointers stay
            // valid after this function returns.
            set.owned = std::move(copies);
            if (!visitor(std::move(set))) return false;
        }
        if (count >= top) return true;
        ++count;
    }
}

bool generate_coordination_spheres(Structure& structure, StructureTracingState& state, const Atom& central_atom,
                                   const LigandSetVisitor& visitor) {
    // Without reduction keys the walk runs on the structure's own atoms and their bonds.
    const Atom* start = structure.reduction_keys.empty() ? &central_atom
                                                         : reduce_ligands_around(structure, state, central_atom);
    return generate_concentric_ligand_shells(structure, {start}, [&](LigandSet set) {
        std::vector<Atom*> shell;
        // owned is always set here, since the shell walk only yields sets that hold copies.
        shell.reserve(set.owned->size());
        for (Atom& atom : *set.owned) shell.push_back(&atom);
        // A shell rejected by the ligand graph check is skipped, but the walk goes on to the next
        // shell.
        if (!check_ligand_graph(structure, shell)) return true;
        return visitor(std::move(set));
    });
}

bool generate_coordination_spheres_by_gap(const Structure& structure, const Atom& central_atom,
                                          const LigandSetVisitor& visitor) {
    const auto candidates = get_ligand_candidates(structure, central_atom);
    if (candidates.empty()) return true;
    const RunSettings& settings = structure.dict_process;
    const std::vector<int>& targets = settings.coordination_spheres;
    const int top = largest_target(targets);
    // The gap is measured between consecutive ligands, not from the sphere's start: nearest 2.0
    // and gap_ratio 0.2 give a step of 0.4, so distances 2.0, 2.1, 2.6 split before 2.6.
    const double step = settings.gap_ratio * candidates.front().first;
    int count = 1;
    LigandSet sphere;
    double previous = candidates.front().first;
    const auto offer = [&]() {
        if (!is_target(targets, count) || !check_and_condition(sphere.ligands, settings.ligand_and_criteria)) return true;
        // The set is passed by copy because sphere is refilled for the next shell; owned stays
        // null for these sets.
        return visitor(sphere);
    };
    for (const auto& [distance, atom] : candidates) {
        if (!sphere.ligands.empty() && distance - previous > step) {
            if (!offer()) return false;
            if (count >= top) return true;
            ++count;
            sphere.ligands.clear();
        }
        sphere.ligands.push_back(atom);
        previous = distance;
    }
    // The last sphere is offered only when the candidates ran out before top was reached.
    return offer();
}

bool generate_coordination_spheres_by_fixed_number(const Structure& structure, const Atom& central_atom,
                                                   const LigandSetVisitor& visitor) {
    const RunSettings& settings = structure.dict_process;
    // A count of zero or less yields nothing.
    if (settings.n_ligands <= 0) return true;
    LigandSet set;
    for (const auto& [distance, atom] : get_ligand_candidates(structure, central_atom)) {
        if (distance < settings.d_min) continue;
        set.ligands.push_back(atom);
        if (static_cast<int>(set.ligands.size()) == settings.n_ligands) break;
    }
    // Fewer qualifying candidates than n_ligands yields nothing rather than a short set.
    if (static_cast<int>(set.ligands.size()) < settings.n_ligands) return true;
    if (!check_and_condition(set.ligands, settings.ligand_and_criteria)) return true;
    return visitor(std::move(set));
}

SphereGenerator get_coordination_sphere_generator(Structure& structure, StructureTracingState& state) {
    const std::string& connectivity = structure.dict_process.connectivity;
    if (connectivity == "gap") {
        return [&structure](const Atom& centre, const LigandSetVisitor& visitor) {
            return generate_coordination_spheres_by_gap(structure, centre, visitor);
        };
    }
    if (connectivity == "fixed_number") {
        return [&structure](const Atom& centre, const LigandSetVisitor& visitor) {
            return generate_coordination_spheres_by_fixed_number(structure, centre, visitor);
        };
    }
    // Every other connectivity gets the bond shells; the lambdas hold structure and state by
    // reference, so both must outlive the generator.
    return [&structure, &state](const Atom& centre, const LigandSetVisitor& visitor) {
        return generate_coordination_spheres(structure, state, centre, visitor);
    };
}

std::vector<const Atom*> add_voronoi_atoms(std::deque<Atom>& owned, const std::vector<Vec3>& vertices,
                                           const Mat3& matrix_to_fract) {
    std::vector<const Atom*> atoms;
    atoms.reserve(vertices.size());
    for (std::size_t c = 0; c < vertices.size(); ++c) {
        Atom& atom = owned.emplace_back();
        // Index follows the list position and the name counts from one: vertex 0 becomes index 0
        // named "Vor1".
        atom.index = static_cast<int>(c);
        atom.name = "Vor" + std::to_string(c + 1);
        atom.element = "Vor";
        atom.vec_cart = vertices[c];
        atom.vec_fract = coordinate_transformation(vertices[c], matrix_to_fract);
        atom.radius = 0.0;
        atoms.push_back(&atom);
    }
    return atoms;
}

std::shared_ptr<const std::deque<Atom>> fill_voronoi_keys(ArrangementRecord& record, const VoronoiCellData& cell,
                                                          const Mat3& matrix_to_fract) {
    auto atoms = std::make_shared<std::deque<Atom>>();
    // The record's Voronoi atom pointers point into atoms, so the caller must keep the returned
    // owner alive, as create_coordination_environments does in owned_atoms.
    record.voronoi_atoms = add_voronoi_atoms(*atoms, cell.voronoi_vertices, matrix_to_fract);
    // A face of no extent adds its one vertex to itself: that is no edge.
    record.voronoi_edges.clear();
    for (const auto& edge : cell.edges) {
        if (edge.first != edge.second) record.voronoi_edges.push_back(edge);
    }
    record.voronoi_surface_area = cell.surface_area;
    record.voronoi_volume = cell.volume;
    return atoms;
}

void create_coordination_environments(Structure& structure, StructureTracingState& state,
                                      const std::function<void(RawCoordinationEnvironment)>& visitor) {
    connect_atoms(structure);
    const SphereGenerator generator = get_coordination_sphere_generator(structure, state);
    for (const Atom* central : structure.unique_central_atoms) {
        RawCoordinationEnvironment environment{DICT_ARRANGEMENT_RAW_DEFAULT(), {}};
        environment.record.central_atoms = {central};
        if (structure.voronoi_diagram) {
            // The Voronoi keys are computed once per central atom and shared by all its ligand
            // sets, since each set copies this environment with its owned pointers.
            const VoronoiCellData cell = structure.voronoi_diagram.get_data_single_atom(to_voronoi_atom(*central));
            environment.owned_atoms.push_back(fill_voronoi_keys(environment.record, cell, structure.matrix_to_fract));
        }
        if (!structure.dict_process.fit_ligands) {
            visitor(std::move(environment));
            continue;
        }
        // The inner visitor always returns true, so every ligand set is handed over; the
        // generator's result is not used.
        generator(*central, [&](LigandSet ligands) {
            RawCoordinationEnvironment with_ligands = environment;
            with_ligands.record.ligand_atoms = std::move(ligands.ligands);
            // Sets from the gap and fixed-number generators carry no owner, so nothing is added
            // for them.
            if (ligands.owned) with_ligands.owned_atoms.push_back(std::move(ligands.owned));
            visitor(std::move(with_ligands));
            return true;
        });
    }
}

}  // namespace morphalyst
