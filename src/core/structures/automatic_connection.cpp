/*
 * Builds the automatic ionic or metallic bonds from the structure's Voronoi faces.
 * connect_atoms_automatically turns each face with a measurable solid angle into a candidate pair.
 * At the same time it records, for every atom, the shortest distance and largest solid angle among
 * its faces. Each end of a pair then decides on its own, against its own references, whether to
 * take the other as a neighbour. Every neighbour list is rebuilt, directed bonds are counted, and
 * the lists are sorted by distance. is_automatic_ligand_element supplies the cation–anion test,
 * including shared sites written "(A,B)".
 */
#include "core/structures/automatic_connection.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <unordered_map>

#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

// A face between cospherical atoms has no extent: its solid angle is zero up to rounding.
constexpr double SOLID_ANGLE_OF_NO_FACE = 1e-9;
// Distances and solid angles equal to the limits up to rounding are within them.
constexpr double RELATIVE_SLACK = 1e-9;

// Per-atom references: infinity and zero, so the first face of an atom sets both.
struct AtomFaces {
    double shortest = std::numeric_limits<double>::infinity();
    double largest_solid_angle = 0.0;
};

}  // namespace

bool is_automatic_ligand_element(const AutomaticBonding& bonding, const std::string& element) {
    const auto listed = [&](const std::string& e) {
        return std::find(bonding.ligand_elements.begin(), bonding.ligand_elements.end(), e) != bonding.ligand_elements.end();
    };
    // Anything shorter than two characters or not opening with '(' is looked up as a plain
    // element.
    if (element.size() < 2 || element.front() != '(') return listed(element);
    // A shared site: a ligand site when any of its species is one.
    std::stringstream parts(element.substr(1, element.size() - 2));
    std::string part;
    // With ligands {O}, "(O,F)" is a ligand site at its first part, "(Na,Ca)" is not.
    while (std::getline(parts, part, ',')) {
        if (listed(part)) return true;
    }
    return false;
}

void connect_atoms_automatically(Structure& structure) {
    const AutomaticBonding& bonding = structure.automatic_bonding;
    const bool is_ionic = bonding.kind == BondingKind::ionic;
    // Faces name atoms by index; faces whose axis atoms are not in this map are skipped below.
    std::unordered_map<int, Atom*> atom_of_index;
    atom_of_index.reserve(structure.atoms.size());
    for (Atom* atom : structure.atoms) atom_of_index.emplace(atom->index, atom);

    struct Pair {
        Atom* a;
        Atom* b;
        double distance;
        double solid_angle;
    };
    std::vector<Pair> pairs;
    std::unordered_map<const Atom*, AtomFaces> faces_of;
    for (const VoronoiFace& face : structure.voronoi_diagram.voronoi_faces()) {
        // NaN measures (a face through a flat tetrahedron) fail the comparison.
        if (!(face.solid_angle > SOLID_ANGLE_OF_NO_FACE)) continue;
        const auto first = atom_of_index.find(face.axis_atoms[0].index);
        const auto second = atom_of_index.find(face.axis_atoms[1].index);
        if (first == atom_of_index.end() || second == atom_of_index.end()) continue;
        Pair pair{first->second, second->second, get_distance(first->second->vec_cart, second->second->vec_cart),
                  face.solid_angle};
        // Both atoms take their references from every kept face, before the ionic filter, so a
        // cation's shortest distance may be to another cation.
        for (const Atom* atom : {pair.a, pair.b}) {
            AtomFaces& faces = faces_of[atom];
            faces.shortest = std::min(faces.shortest, pair.distance);
            faces.largest_solid_angle = std::max(faces.largest_solid_angle, pair.solid_angle);
        }
        pairs.push_back(pair);
    }
    // Every atom's list is emptied, including those of atoms that share no kept face.
    for (Atom* atom : structure.atoms) atom->neighbors.clear();
    structure.n_bonds_recorded = 0;
    // faces_of has an entry for both atoms of every pair; both were inserted above. With shortest
    // 2.0 Å a pair at 2.8 Å passes and 2.81 Å fails; with largest angle 1.0 a face of 0.3 passes.
    const auto is_chosen_by = [&](const Atom* viewer, const Pair& pair) {
        const AtomFaces& faces = faces_of.at(viewer);
        return pair.distance <= AutomaticBonding::MAX_RELATIVE_DISTANCE * faces.shortest * (1.0 + RELATIVE_SLACK) &&
               pair.solid_angle >=
                   AutomaticBonding::MIN_RELATIVE_SOLID_ANGLE * faces.largest_solid_angle * (1.0 - RELATIVE_SLACK);
    };
    std::size_t n_bonds = 0;
    for (const Pair& pair : pairs) {
        // In ionic structures, pairs whose two ends are both ligands or both not (anion–anion,
        // cation–cation) are never bonded.
        if (is_ionic && is_automatic_ligand_element(bonding, pair.a->element) ==
                            is_automatic_ligand_element(bonding, pair.b->element)) {
            continue;
        }
        // Each direction is judged separately, so a mutual bond counts twice in n_bonds and a
        // one-sided one once.
        if (is_chosen_by(pair.a, pair)) {
            pair.a->neighbors.push_back(pair.b);
            ++n_bonds;
        }
        if (is_chosen_by(pair.b, pair)) {
            pair.b->neighbors.push_back(pair.a);
            ++n_bonds;
        }
    }
    structure.record_bonds(n_bonds);
    // Nearest first: the ligands of an arrangement come in order of distance.
    for (Atom* atom : structure.atoms) {
        // Distances are recomputed per comparison; the stable sort keeps face order among equal
        // distances.
        std::stable_sort(atom->neighbors.begin(), atom->neighbors.end(), [atom](const Atom* x, const Atom* y) {
            return get_distance(atom->vec_cart, x->vec_cart) < get_distance(atom->vec_cart, y->vec_cart);
        });
    }
}

}  // namespace morphalyst
