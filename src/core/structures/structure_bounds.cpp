// The checks that keep a structure within bounds whatever a file holds: the number of atoms
// estimated before any is made, bonds counted as they are recorded, and atoms that nearly
// coincide pointed out.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <unordered_set>

#include "core/base/text_forms.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/structures/structure.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

// Above this many generated cells the cell, not the structure, is at fault.
constexpr double MANY_CELLS = 1000.0;
// Pairs of nearly coinciding atoms named one by one per structure; further pairs are counted.
constexpr std::size_t MAX_COINCIDING_PAIRS_NAMED = 10;

std::string count_text(double n) {
    if (!(n < 1e18)) return "more than 10^18";
    return std::to_string(static_cast<unsigned long long>(n));
}

}  // namespace

std::string Structure::describe_cell() const {
    const auto length = [](double x) { return std::isfinite(x) && std::fabs(x) < 1e6 ? rounded_string(x, 4) : double_literal_text(x); };
    const auto angle = [](double x) { return rounded_string(x * 180.0 / std::numbers::pi, 3); };
    return "a = " + length(cell_parameters[0]) + ", b = " + length(cell_parameters[1]) + ", c = " +
           length(cell_parameters[2]) + " Å, α = " + angle(cell_parameters[3]) + ", β = " + angle(cell_parameters[4]) +
           ", γ = " + angle(cell_parameters[5]) + "°";
}

void Structure::check_generated_atom_estimate(std::size_t n_sites, double n_cells, std::size_t n_single_atoms) {
    const double estimate = static_cast<double>(n_sites) * n_cells + static_cast<double>(n_single_atoms);
    const double allowed = static_cast<double>(n_generated_atoms_max);
    if (estimate <= allowed) {
        n_generated_atoms_estimate = static_cast<std::size_t>(estimate);
        return;
    }
    const std::string limit = "more than n_generated_atoms_max (" + std::to_string(n_generated_atoms_max) +
                              "; --max-atoms on the command line)";
    if (symmetry_matrices.empty()) {
        throw StructureError("Cannot build the structure of " + filename + ": it has " + std::to_string(n_sites) +
                             " atoms at distinct positions, " + limit + ".");
    }
    const std::string counts = "about " + count_text(estimate) + " atoms would be generated (" +
                               std::to_string(n_sites) + (n_sites == 1 ? " site" : " sites") + " in the unit cell x " + count_text(n_cells) +
                               " cells), " + limit;
    if (n_cells > MANY_CELLS) {
        throw StructureError("Cannot build the structure of " + filename +
                             ": its cell is too small for the generation radius of " +
                             rounded_string(buffer_atom_generation, 3) + " Å (" + describe_cell() + "): " + counts +
                             ".");
    }
    throw StructureError("Cannot build the structure of " + filename + ": " + counts + ".");
}

void Structure::record_bonds(std::size_t n_bonds) {
    n_bonds_recorded += n_bonds;
    check_bond_estimate(static_cast<double>(n_bonds_recorded));
}

void Structure::check_bond_estimate(double n_bonds) const {
    const std::size_t allowed = BONDS_PER_ALLOWED_ATOM * n_generated_atoms_max;
    if (n_bonds <= static_cast<double>(allowed)) return;
    throw StructureError("Cannot connect the atoms of " + filename + ": they would have about " + count_text(n_bonds) +
                         " bonds, more than the " + std::to_string(allowed) + " that n_generated_atoms_max allows (" +
                         std::to_string(BONDS_PER_ALLOWED_ATOM) +
                         " per atom), so the atomic radii or distance limits are far too large for its cell (" +
                         describe_cell() + ").");
}

void Structure::warn_about_coinciding_atoms() {
    // Atoms at one site were merged; atoms a little apart are two atoms that a ligand search
    // would take as bonded at almost no distance.
    std::set<std::pair<std::string, std::string>> named;
    std::size_t n_more = 0;
    const std::unordered_set<const Atom*> is_unique(unique_atoms.begin(), unique_atoms.end());
    for (const Atom* atom : unique_atoms) {
        subdivision_all_atoms.visit_neighborhood(atom->vec_cart, COINCIDING_ATOMS_DISTANCE, [&](Atom* other) {
            // A pair of two atoms of the asymmetric unit is met from both; it counts once.
            if (other == atom || (is_unique.contains(other) && other->index < atom->index)) return;
            const double distance = get_distance(atom->vec_cart, other->vec_cart);
            if (!(distance < COINCIDING_ATOMS_DISTANCE)) return;
            auto pair = std::minmax(atom->name, other->name);
            if (named.contains(pair)) return;
            if (named.size() >= MAX_COINCIDING_PAIRS_NAMED) {
                ++n_more;
                return;
            }
            named.insert(pair);
            warnings.push_back({WarningKey::coinciding_atoms,
                                coinciding_atoms_detail(filename, atom->name, other->name, distance)});
        });
    }
    if (n_more > 0) {
        warnings.push_back({WarningKey::coinciding_atoms, "    filename: " + filename + " | " +
                                                              std::to_string(n_more) + " further pairs closer than " +
                                                              rounded_string(COINCIDING_ATOMS_DISTANCE, 1) + " Å"});
    }
}

}  // namespace morphalyst
