/*
 * Holds the element wildcard table, built once on first use, and the criteria filter. The filter
 * walks raw atom records in order, tests each against the combined and/or list, the and list and
 * the not list, and collects the names that pass. A wildcard is recognised only when a text
 * starting with '*' is found exactly in the table; any other text is compared literally with name
 * and element.
 */
#include "core/structures/atom_criteria.hpp"

#include <algorithm>
#include <sstream>

namespace morphalyst {
namespace {

std::unordered_set<std::string> symbols(const std::string& text) {
    std::unordered_set<std::string> set;
    std::istringstream stream(text);
    // Splits on whitespace; a repeated symbol collapses into one set entry.
    for (std::string symbol; stream >> symbol;) set.insert(symbol);
    return set;
}

// H, D, T and He to Cn (atomic numbers 2 to 112).
const char* const ALL_SYMBOLS =
    "H D T He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge As Se Br Kr Rb Sr "
    "Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re "
    "Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lr Rf Db Sg Bh Hs Mt Ds Rg Cn";

// The trailing space is needed when these lists are concatenated below, so that "Lu" and "Ac" stay
// separate symbols.
const char* const LANTHANOIDS = "La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu ";
const char* const ACTINOIDS = "Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lr ";

const std::unordered_set<std::string>* find_wildcard(const std::string& criterion) {
    // Texts without a leading '*' skip the table scan. A '*'-text absent from the table returns
    // null and is then compared literally in matches.
    if (criterion.empty() || criterion.front() != '*') return nullptr;
    for (const auto& [wildcard, members] : DICT_ELEMENT_WILDCARDS()) {
        if (wildcard == criterion) return &members;
    }
    return nullptr;
}

bool matches(const std::string& criterion, const RawAtomRecord& record) {
    if (const auto* members = find_wildcard(criterion)) {
        // A wildcard matches by membership only, never by literal equality with the name or
        // element.
        return members->contains(record.name) || members->contains(record.element);
    }
    return criterion == record.name || criterion == record.element;
}

}  // namespace

const std::vector<std::pair<std::string, std::unordered_set<std::string>>>& DICT_ELEMENT_WILDCARDS() {
    // Built once on the first call as a function-local static; its initialisation is thread-safe.
    static const std::vector<std::pair<std::string, std::unordered_set<std::string>>> table = {
        {"*", symbols(ALL_SYMBOLS)},
        {"*Gr1", symbols("H D T Li Na K Rb Cs Fr")},
        {"*Gr2", symbols("Be Mg Ca Sr Ba Ra")},
        {"*Gr3", symbols(std::string("Sc Y ") + LANTHANOIDS + ACTINOIDS)},
        {"*Gr4", symbols("Ti Zr Hf Rf")},
        {"*Gr5", symbols("V Nb Ta Db")},
        {"*Gr6", symbols("Cr Mo W Sg")},
        {"*Gr7", symbols("Mn Tc Re Bh")},
        {"*Gr8", symbols("Fe Ru Os Hs")},
        {"*Gr9", symbols("Co Rh Ir Mt")},
        {"*Gr10", symbols("Ni Pd Pt Ds")},
        {"*Gr11", symbols("Cu Ag Au Rg")},
        {"*Gr12", symbols("Zn Cd Hg Cn")},
        {"*Gr13", symbols("B Al Ga In Tl")},
        {"*Gr14", symbols("C Si Ge Sn Pb")},
        {"*Gr15", symbols("N P As Sb Bi")},
        {"*Gr16", symbols("O S Se Te Po")},
        {"*Gr17", symbols("F Cl Br I At")},
        {"*Gr18", symbols("He Ne Ar Kr Xe Rn")},
        {"*M", symbols("Li Be Na Mg Al K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In "
                       "Sn Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po "
                       "At Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lr Rf Db Sg Bh Hs Mt Ds Rg Cn")},
        {"*E", symbols("H D T He B C N O F Ne Si P S Cl Ar Ga Ge As Se Br Kr In Sn Sb Te I Xe Tl Pb Bi Po At Rn")},
        {"*X", symbols("N O F P S Cl Se Br I")},
        {"*Ln", symbols(LANTHANOIDS)},
        {"*An", symbols(ACTINOIDS)},
        {"*TM", symbols("Ti V Cr Mn Fe Co Ni Cu Zn Zr Nb Mo Tc Ru Rh Pd Ag Cd Hf Ta W Re Os Ir Pt Au Hg Rf Db Sg Bh "
                        "Hs Mt Ds Rg Cn")},
        {"*RE", symbols(std::string("Sc Y ") + LANTHANOIDS)},
    };
    return table;
}

std::unordered_set<std::string> get_filtered_atom_data(const std::vector<RawAtomRecord>& records,
                                                       const CriteriaRecord& criteria) {
    // Held by value, while the other two lists are bound by reference.
    const std::vector<std::string> and_or = criteria.combined_and_or();
    const std::vector<std::string>& and_list = criteria.and_list();
    const std::vector<std::string>& not_list = criteria.not_list();
    std::unordered_set<std::string> names;
    for (const RawAtomRecord& record : records) {
        // A name already selected is not tested again. A name that failed on one record can still
        // be selected by a later record with the same name.
        if (names.contains(record.name)) continue;
        const auto matches_record = [&](const std::string& criterion) { return matches(criterion, record); };
        // Empty lists do not filter: an empty and_or passes by the explicit check, all_of on an
        // empty list is true, and none_of on an empty list is true.
        const bool selected = (and_or.empty() || std::any_of(and_or.begin(), and_or.end(), matches_record)) &&
                              std::all_of(and_list.begin(), and_list.end(), matches_record) &&
                              std::none_of(not_list.begin(), not_list.end(), matches_record);
        if (selected) names.insert(record.name);
    }
    return names;
}

}  // namespace morphalyst
