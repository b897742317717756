/*
 * Chooses how a file's atoms are bonded (molecular, ionic or metallic) from the set of element
 * symbols it contains, and renders that choice as report text. choose_automatic_bonding first
 * falls back to the default molecular choice for files without a cell, with no elements, organic
 * compounds, or non-metals lacking an anion-former. Otherwise it splits the elements into ligands
 * and centres: ionic when both groups are filled, molecular for pure non-metals, metallic for the
 * rest. The three text methods read only the chosen kind and element lists; summary builds on
 * kind_text, criterion_text and join.
 */
#include "core/structures/automatic_bonding.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "core/base/text_forms.hpp"

namespace morphalyst {
namespace {

// Elements that take electrons from more electropositive partners.
constexpr std::array<std::string_view, 9> ANION_FORMERS{"O", "F", "N", "S", "Se", "Te", "Cl", "Br", "I"};
// The strongest anion-formers: beside them the others are the centres of oxo- and
// fluoro-anions (sulfate, nitrate, perchlorate, iodate, selenite, ...).
constexpr std::array<std::string_view, 2> STRONG_ANION_FORMERS{"O", "F"};
// Elements that on their own form molecules or covalent networks, never metals.
constexpr std::array<std::string_view, 17> NON_METALS{"H", "He", "B", "C", "N", "O", "F", "Ne", "P", "S",
                                                       "Cl", "Ar", "Se", "Br", "Kr", "I", "Xe"};

// A linear scan of a small fixed list, comparing the std::string with each string_view.
template <std::size_t N>
bool is_in(const std::array<std::string_view, N>& list, const std::string& element) {
    return std::find(list.begin(), list.end(), element) != list.end();
}

std::string join(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    // An empty list reads "all elements", matching the rule that an empty centre or ligand list
    // stands for every element.
    return text.empty() ? "all elements" : text;
}

}  // namespace

std::string AutomaticBonding::kind_text() const {
    switch (kind) {
        case BondingKind::ionic: return "ionic (cation-anion bonds only)";
        case BondingKind::metallic: return "metallic (Voronoi neighbours)";
        // Molecular breaks out of the switch, so the return below also covers any value outside
        // the three named kinds.
        case BondingKind::molecular: break;
    }
    return "molecular (covalent bonds by atomic radii)";
}

std::string AutomaticBonding::criterion_text() const {
    if (kind == BondingKind::molecular) return "bonded when the distance is at most the sum of the atomic radii";
    // Ionic and metallic share this Voronoi criterion; rounding to one decimal prints the limits
    // as 1.4 and 0.3.
    return "Voronoi neighbours at most " + rounded_string(MAX_RELATIVE_DISTANCE, 1) +
           " x the shortest neighbour distance with a face of at least " +
           rounded_string(MIN_RELATIVE_SOLID_ANGLE, 1) + " x the largest face's solid angle";
}

std::string AutomaticBonding::summary() const {
    return "automatic connectivity, " + kind_text() + ": centres " + join(centre_elements) + "; ligands " +
           join(ligand_elements) + "; " + criterion_text() +
           ". Override with --central/--ligands (central/ligand atoms in the window) or another connectivity.";
}

AutomaticBonding choose_automatic_bonding(const std::vector<RawAtomRecord>& atoms, bool has_cell) {
    std::set<std::string> elements;
    for (const RawAtomRecord& atom : atoms) {
        // "Aux" records never count as an element, so they affect neither the tests below nor the
        // lists.
        if (atom.element != "Aux") elements.insert(atom.element);
    }
    AutomaticBonding choice;
    // C together with H makes the file organic and hence molecular, even when metals or O are also
    // present.
    const bool is_organic = elements.contains("C") && elements.contains("H");
    const bool only_non_metals = std::all_of(elements.begin(), elements.end(), [](const std::string& e) { return is_in(NON_METALS, e); });
    const bool has_anion_former = std::any_of(elements.begin(), elements.end(), [](const std::string& e) { return is_in(ANION_FORMERS, e); });
    // Returns the default molecular choice with empty lists; for example pure phosphorus with a
    // cell (only non-metals, no anion-former) stays molecular, while NaCl goes on.
    if (!has_cell || elements.empty() || is_organic || (only_non_metals && !has_anion_former)) return choice;

    const bool has_strong = std::any_of(elements.begin(), elements.end(), [](const std::string& e) { return is_in(STRONG_ANION_FORMERS, e); });
    for (const std::string& element : elements) {
        // When O or F is present only they are ligands, so the other anion-formers become centres:
        // for K, S, O, O is the ligand and S and K are centres; for Zn, S, S is the ligand.
        const bool is_ligand = has_strong ? is_in(STRONG_ANION_FORMERS, element) : is_in(ANION_FORMERS, element);
        if (is_ligand) {
            choice.ligand_elements.push_back(element);
        } else if (element != "H") {
            // Hydrogen sits on its anion (hydroxides, water); it is neither centre nor ligand.
            choice.centre_elements.push_back(element);
        }
    }
    if (!choice.ligand_elements.empty() && !choice.centre_elements.empty()) {
        choice.kind = BondingKind::ionic;
        return choice;
    }
    // No centres or no ligands: water has ligand O and only H otherwise, so no centre, and is
    // molecular; S8 has a ligand but no centre.
    if (only_non_metals) return AutomaticBonding{};  // S8, I2, solid nitrogen: molecules
    // Reset so the metallic choice carries empty lists, which makes every atom both centre and
    // ligand.
    choice = AutomaticBonding{};
    choice.kind = BondingKind::metallic;
    return choice;
}

}  // namespace morphalyst
