#pragma once
// Small hand-built bond graphs for the tracing tests: atoms at given positions in a cubic
// cell of edge 1 Å (fractional = Cartesian), bonded as listed.

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/structures/atom.hpp"
#include "core/tracing/cluster.hpp"

namespace morphalyst::testing {

class AtomGraph {
public:
    Atom* add(const std::string& element, const Vec3& position = ZERO_VEC) {
        Atom& atom = arena_.emplace_back();
        atom.index = static_cast<int>(arena_.size()) - 1;
        atom.element = element;
        atom.name = element + std::to_string(atom.index + 1);
        atom.vec_cart = position;
        atom.vec_fract = position;
        atoms_.push_back(&atom);
        return &atom;
    }
    // An atom of a crystal: fractional position in a cubic cell of the given edge.
    Atom* add_site(const std::string& name, const std::string& element, const Vec3& vec_fract, double edge) {
        Atom& atom = arena_.emplace_back();
        atom.index = static_cast<int>(arena_.size()) - 1;
        atom.name = name;
        atom.element = element;
        atom.vec_fract = vec_fract;
        atom.vec_cart = scale(vec_fract, edge);
        atoms_.push_back(&atom);
        return &atom;
    }
    // n atoms of one element.
    std::vector<Atom*> add_many(const std::string& element, int n) {
        std::vector<Atom*> added;
        for (int i = 0; i < n; ++i) added.push_back(add(element, {0.1 * static_cast<double>(atoms_.size()), 0.0, 0.0}));
        return added;
    }
    void bond(Atom* a, Atom* b) { a->add_neighbor(*b); }
    // Bonds consecutive atoms, closing the cycle.
    void bond_ring(const std::vector<Atom*>& ring) {
        for (std::size_t i = 0; i < ring.size(); ++i) bond(ring[i], ring[(i + 1) % ring.size()]);
    }
    void bond_chain(const std::vector<Atom*>& chain) {
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) bond(chain[i], chain[i + 1]);
    }
    // Adds `count` hydrogens bonded to the atom.
    void add_hydrogens(Atom* atom, int count) {
        for (int i = 0; i < count; ++i) bond(atom, add("H"));
    }
    const std::vector<Atom*>& atoms() const { return atoms_; }

private:
    std::deque<Atom> arena_;
    std::vector<Atom*> atoms_;
};

inline Mat3 cubic_matrix(double edge) { return {{{edge, 0.0, 0.0}, {0.0, edge, 0.0}, {0.0, 0.0, edge}}}; }

// The first atom of each name, in order.
inline std::vector<Atom*> first_of_each_name(const std::vector<Atom*>& atoms) {
    std::vector<Atom*> unique;
    for (Atom* atom : atoms) {
        if (std::none_of(unique.begin(), unique.end(), [&](const Atom* u) { return u->name == atom->name; })) {
            unique.push_back(atom);
        }
    }
    return unique;
}

inline std::vector<std::string> sorted_names(const Cluster& cluster) {
    std::vector<std::string> names;
    for (const Atom* atom : cluster.atom_objects) names.push_back(atom->name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace morphalyst::testing
