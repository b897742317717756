#pragma once
// The atom as a vertex of bond graphs. Atoms are compared by identity (compare their
// addresses) and ordered by index; the structure that creates them owns them and keeps
// their addresses stable, so every later step holds plain pointers.

#include <string>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

struct Atom {
    int index = -1;  // unique within a structure; copies made for arrangements keep it
    std::string name;
    std::string element;
    Vec3 vec_cart = ZERO_VEC;
    Vec3 vec_fract = ZERO_VEC;
    double radius = 0.0;
    std::vector<Atom*> neighbors;  // bonded atoms, recorded on both sides

    // Adjacency is always recorded on both sides.
    void add_neighbor(Atom& other) {
        neighbors.push_back(&other);
        other.neighbors.push_back(this);
    }
};

// The atom's identity and position without its bonds: the start of the copies that
// arrangements and reductions bond among themselves.
inline Atom unbonded_copy(const Atom& atom) {
    return Atom{atom.index, atom.name, atom.element, atom.vec_cart, atom.vec_fract, atom.radius, {}};
}

// The null atom: stands for the absence of an atom.
inline const Atom ZERO_ATOM{};

// Sort key of atoms: their index.
struct AtomIndexLess {
    bool operator()(const Atom* a, const Atom* b) const { return a->index < b->index; }
};

}  // namespace morphalyst
