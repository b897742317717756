/*
 * Turns the run's connectivity setting into readable text and lists the atoms an arrangement was
 * built from. For the automatic method, describe_connectivity and describe_automatic_choice both
 * call choose_automatic_bonding with the structure's atom data and whether it has symmetry
 * matrices. list_arrangement_atoms measures every atom from the first central atom.
 */
#include "core/output/connectivity_description.hpp"

#include "core/base/text_forms.hpp"
#include "core/structures/automatic_bonding.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

std::string describe_connectivity(const RunSettings& settings, const StructureRecord& structure) {
    const std::string& method = settings.connectivity;
    // The automatic choice depends on the structure's atom data and on whether it has symmetry
    // matrices, so the text varies by structure and not only by settings.
    if (method == "automatic") {
        const AutomaticBonding choice = choose_automatic_bonding(structure.atom_data, !structure.symmetry_matrices.empty());
        return "automatic, " + choice.kind_text() + ": " + choice.criterion_text();
    }
    if (method == "radii") return "radii: bonded when the distance is at most the sum of the atomic radii";
    // Thresholds are printed with three decimals, read from the settings as they stand.
    if (method == "distance") {
        return "distance: bonded from d_min " + rounded_string(settings.d_min, 3) + " to d_max " +
               rounded_string(settings.d_max, 3) + " \u00c5";
    }
    if (method == "voronoi") {
        return "voronoi: shared Voronoi face of at least omega_min " + rounded_string(settings.omega_min, 3) +
               " (full sphere 720)";
    }
    if (method == "gap") return "gap: distance shells split at gaps above gap_ratio " + rounded_string(settings.gap_ratio, 3) + " x the shortest distance";
    if (method == "fixed_number") {
        return "fixed_number: the n_ligands " + std::to_string(settings.n_ligands) + " nearest at d_min " +
               rounded_string(settings.d_min, 3) + " \u00c5 or farther";
    }
    // A method name matching none of the cases above is returned as it stands.
    return method;
}

std::string describe_automatic_choice(const RunSettings& settings, const StructureRecord& structure) {
    // Any method other than "automatic" yields an empty string, which callers can take to mean
    // there is no choice to show.
    if (settings.connectivity != "automatic") return "";
    return choose_automatic_bonding(structure.atom_data, !structure.symmetry_matrices.empty()).summary();
}

std::vector<ArrangementAtomLine> list_arrangement_atoms(const AtomArrangement& arrangement) {
    std::vector<ArrangementAtomLine> lines;
    // Without a central atom every distance is 0.0. Otherwise the first central atom is measured
    // against itself too, giving 0.
    const Atom* centre = arrangement.central_atoms.empty() ? nullptr : arrangement.central_atoms.front();
    const auto add = [&](const Atom* atom, bool is_central) {
        lines.push_back({atom->name, atom->element,
                         centre != nullptr ? get_distance(atom->vec_cart, centre->vec_cart) : 0.0, atom->vec_cart,
                         is_central});
    };
    for (const Atom* atom : arrangement.central_atoms) add(atom, true);
    for (const Atom* atom : arrangement.ligand_atoms) add(atom, false);
    return lines;
}

}  // namespace morphalyst
