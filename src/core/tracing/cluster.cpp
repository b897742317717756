/*
 * Implements clusters as deduplicated atom sets that also keep a copy sorted by address, so
 * membership is a binary search and overlap a single merge pass. The geometry getters work from
 * the atoms' stored coordinates, and get_radius reads vec_cart, so set_centroid must run first.
 * The validity checks compare the bond degrees inside the cluster, and the dendritic ids, with a
 * record's counts through match_distribution. Adjacency is always recorded on both sides, and
 * generate_variable_cages collects linked clusters into cages breadth first.
 */
#include "core/tracing/cluster.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

#include "core/structures/cell_transformation.hpp"
#include "core/structures/neighbour_generators.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/tracing/vertex_graph.hpp"

namespace morphalyst {

namespace {

// A linear search keeps the first occurrence of each atom, so order of first appearance is
// preserved at up to n squared comparisons.
void append_distinct(std::vector<Atom*>& atoms, Atom* atom) {
    if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end()) atoms.push_back(atom);
}

// The vector must be sorted with this same std::less order; std::less gives pointers a total
// order, which the built-in < does not promise for unrelated pointers.
bool sorted_contains(const std::vector<Atom*>& sorted, const Atom* atom) {
    return std::binary_search(sorted.begin(), sorted.end(), atom, std::less<const Atom*>());
}

}  // namespace

// Example: atoms {A, B, A} give atom_objects {A, B} and n_atoms 2, and the sorted copy holds the
// same two atoms.
Cluster::Cluster(int index_, std::span<Atom* const> atoms) : index(index_) {
    atom_objects.reserve(atoms.size());
    for (Atom* atom : atoms) append_distinct(atom_objects, atom);
    set_atom_objects = atom_objects;
    std::sort(set_atom_objects.begin(), set_atom_objects.end(), std::less<Atom*>());
    n_atoms = static_cast<int>(atom_objects.size());
}

bool Cluster::contains(const Atom* atom) const { return sorted_contains(set_atom_objects, atom); }

bool Cluster::has_neighbor(const Cluster* other) const {
    return std::find(neighbors.begin(), neighbors.end(), other) != neighbors.end();
}

void Cluster::add_neighbor(Cluster& other) {
    neighbors.push_back(&other);
    other.neighbors.push_back(this);
}

void Cluster::set_centroid(const Mat3& matrix_to_cart) {
    Vec3 sum = ZERO_VEC;
    for (const Atom* atom : atom_objects) sum = add_vec(sum, atom->vec_fract);
    // An empty cluster gets the zero vector instead of a division by zero; fractional x values of
    // 0.1 and 0.3 average to 0.2.
    vec_fract = n_atoms == 0 ? ZERO_VEC : scale(sum, 1.0 / n_atoms);
    vec_cart = coordinate_transformation(vec_fract, matrix_to_cart);
}

double Cluster::get_radius() const {
    double radius = 0.0;
    for (const Atom* atom : atom_objects) radius = std::max(radius, get_distance(vec_cart, atom->vec_cart));
    return radius;
}

double Cluster::get_pds() const {
    double sum = 0.0;
    iterate_dyads(atom_objects, [&sum](const Atom* a, const Atom* b) { sum += get_distance(a->vec_cart, b->vec_cart); });
    // The rounding lets sums that differ only by floating noise compare equal, and
    // generate_variable_cages hashes these exact values.
    return round_to_decimals(sum, 8);
}

std::vector<double> Cluster::get_atom_signature() const {
    std::vector<double> signature;
    signature.reserve(atom_objects.size());
    for (const Atom* atom : atom_objects) {
        const Vec3& v = atom->vec_fract;
        // Sorting afterwards makes the signature independent of the order in which atoms were
        // found.
        signature.push_back(round_to_decimals(47.0 * v[0] + 67.0 * v[1] + 97.0 * v[2], 8));
    }
    std::sort(signature.begin(), signature.end());
    return signature;
}

int Cluster::get_overlap(const Cluster& other) const {
    // Both sets are sorted by address: one merge pass.
    int shared = 0;
    auto a = set_atom_objects.begin();
    auto b = other.set_atom_objects.begin();
    const std::less<const Atom*> less;
    while (a != set_atom_objects.end() && b != other.set_atom_objects.end()) {
        // Advance the side holding the smaller address; equal addresses are a shared atom, so {p1,
        // p3, p5} and {p3, p4, p5} share 2.
        if (less(*a, *b)) {
            ++a;
        } else if (less(*b, *a)) {
            ++b;
        } else {
            ++shared;
            ++a;
            ++b;
        }
    }
    return shared;
}

bool Cluster::check_atom_degrees(const std::optional<DegreeCounts>& target, bool counted) const {
    if (!target) return true;
    return match_distribution(
        atom_objects.size(), *target,
        [&](std::size_t i) {
            // An atom's degree counts only its bonds to atoms inside this cluster.
            int degree = 0;
            for (const Atom* neighbor : atom_objects[i]->neighbors) {
                if (contains(neighbor)) ++degree;
            }
            return degree;
        },
        counted);
}

bool Cluster::check_dendritic_ids(const std::optional<DendriticIdCounts>& target) const {
    if (!target) return true;
    return match_distribution(atom_objects.size(), *target, [&](std::size_t i) {
        return get_dendritic_id(*atom_objects[i], atom_objects.size(), [&](const Atom* a) { return contains(a); });
    });
}

bool Cluster::check_validity(const GraphInstruction& record) const {
    // A record without components needs only the atom count; a mesh record checks degrees with
    // counted false and ignores the count; any other record needs the count, the degrees and the
    // dendritic ids. A record without n_atoms fails the first and last cases.
    if (!record.has_components()) return record.n_atoms && *record.n_atoms == n_atoms;
    if (record.strategy == "mesh") return check_atom_degrees(record.dict_atom_degrees, false);
    return record.n_atoms && *record.n_atoms == n_atoms && check_atom_degrees(record.dict_atom_degrees) &&
           check_dendritic_ids(record.dict_dendritic_ids);
}

void Cluster::connect_neighbors(const std::vector<int>& overlaps, const std::optional<DegreeCounts>& doublet_degrees) {
    // Walk a snapshot: linking two neighbours never changes this cluster's own list, but
    // the snapshot keeps that obvious.
    const std::vector<Cluster*> arms = neighbors;
    iterate_dyads(arms, [&](Cluster* first, Cluster* second) {
        // add_neighbor appends on both sides without checking, so an already linked pair is
        // skipped to avoid recording it twice.
        if (first == second || first->has_neighbor(second)) return;
        // binary_search needs overlaps sorted ascending, and a pair whose overlap is not listed
        // stays unlinked.
        if (!std::binary_search(overlaps.begin(), overlaps.end(), first->get_overlap(*second))) return;
        if (check_joined_atom_degrees(*first, *second, doublet_degrees)) first->add_neighbor(*second);
    });
}

bool check_joined_atom_degrees(const Cluster& a, const Cluster& b, const std::optional<DegreeCounts>& target) {
    if (!target) return true;
    const auto in_union = [&](const Atom* atom) { return a.contains(atom) || b.contains(atom); };
    const auto degree_of = [&](const Atom* atom) {
        int degree = 0;
        for (const Atom* neighbor : atom->neighbors) {
            if (in_union(neighbor)) ++degree;
        }
        return degree;
    };
    // The atoms of a, then those of b that a lacks.
    std::size_t extra = 0;
    // The union is indexed without being built: positions below n_a are a's atoms, and later
    // positions map through extra_positions to b's atoms that a lacks. Example: a and b of 4 atoms
    // sharing 2 give six positions, and position 5 reads b at extra_positions[1].
    for (const Atom* atom : b.atom_objects) {
        if (!a.contains(atom)) ++extra;
    }
    detail::IndexBuffer extra_positions(extra);
    std::size_t k = 0;
    for (std::size_t i = 0; i < b.atom_objects.size(); ++i) {
        if (!a.contains(b.atom_objects[i])) extra_positions.span()[k++] = i;
    }
    const std::size_t n_a = a.atom_objects.size();
    return match_distribution(n_a + extra, *target, [&](std::size_t i) {
        return degree_of(i < n_a ? a.atom_objects[i] : b.atom_objects[extra_positions.span()[i - n_a]]);
    });
}

void extract_atom_objects(std::span<Atom* const> vertices, std::vector<Atom*>& atoms) {
    // Clearing first lets callers reuse one buffer.
    atoms.clear();
    for (Atom* atom : vertices) append_distinct(atoms, atom);
}

void extract_atom_objects(std::span<Cluster* const> vertices, std::vector<Atom*>& atoms) {
    atoms.clear();
    for (const Cluster* cluster : vertices) {
        for (Atom* atom : cluster->atom_objects) append_distinct(atoms, atom);
    }
}

}  // namespace morphalyst

namespace morphalyst {

std::vector<std::vector<Cluster*>> generate_variable_cages(std::span<Cluster* const> starts, std::size_t& examined) {
    std::vector<std::vector<Cluster*>> cages;
    std::unordered_set<double> seen;
    std::unordered_set<const Cluster*> reached;
    for (Cluster* start : starts) {
        // Every start counts as examined, including the skipped ones.
        ++examined;
        // A start is skipped when its fingerprint equals that of any member of an earlier cage,
        // even one it cannot reach.
        if (seen.contains(start->get_pds())) continue;
        std::vector<Cluster*> cage{start};
        reached.clear();
        reached.insert(start);
        // cage doubles as the queue, read by head while it grows; reached is cleared for each
        // start.
        for (std::size_t head = 0; head < cage.size(); ++head) {
            for (Cluster* neighbor : cage[head]->neighbors) {
                if (reached.insert(neighbor).second) cage.push_back(neighbor);
            }
        }
        for (const Cluster* member : cage) seen.insert(member->get_pds());
        cages.push_back(std::move(cage));
    }
    return cages;
}

}  // namespace morphalyst
