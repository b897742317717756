#pragma once
// The composition string of a set of atoms: each element with its count (when not 1),
// "/" in element names written as ",", the pieces sorted as strings and joined: six O and
// one Fe give FeO6; C, H, H, Cl give CClH2.

#include <span>
#include <string>
#include <vector>

namespace morphalyst {

std::string get_composition(std::span<const std::string> elements);

// The same for a range of atoms (anything with an `element` member, or pointers to such).
template <class Range>
std::string get_composition_of_atoms(const Range& atoms) {
    std::vector<std::string> elements;
    for (const auto& atom : atoms) {
        if constexpr (requires { atom->element; }) {
            elements.push_back(atom->element);
        } else {
            elements.push_back(atom.element);
        }
    }
    return get_composition(elements);
}

}  // namespace morphalyst
