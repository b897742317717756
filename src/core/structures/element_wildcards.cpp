/*
 * Defines the wildcard table: one constexpr array of symbols per wildcard, and
 * DICT_ELEMENT_WILDCARDS, which pairs each key with a span over its array. The spans point at
 * namespace-scope arrays that live for the whole program, so the table never outlives its members.
 * find_element_wildcard builds a map from key to std::set on its first call and answers every
 * later lookup from that map. Wildcards overlap: one element can belong to several, for example Sc
 * to both *Gr3 and *RE.
 */
#include "core/structures/element_wildcards.hpp"

#include <map>

namespace morphalyst {
namespace {

// D and T are the hydrogen isotopes; "*" holds H, D, T and He to Cn.
constexpr std::array<std::string_view, 114> MEMBERS_ALL = {
    "H", "D", "T", "He", "Li", "Be", "B", "C", "N", "O", "F", "Ne", "Na", "Mg", "Al", "Si", "P", "S", "Cl",
    "Ar", "K", "Ca", "Sc", "Ti", "V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br",
    "Kr", "Rb", "Sr", "Y", "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",
    "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu",
    "Hf", "Ta", "W", "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U", "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db", "Sg", "Bh",
    "Hs", "Mt", "Ds", "Rg", "Cn"};
// Group 1 counts the hydrogen isotopes D and T along with H and the alkali metals.
constexpr std::array<std::string_view, 9> MEMBERS_GR1 = {
    "H", "D", "T", "Li", "Na", "K", "Rb", "Cs", "Fr"};
constexpr std::array<std::string_view, 6> MEMBERS_GR2 = {
    "Be", "Mg", "Ca", "Sr", "Ba", "Ra"};
// *Gr3 takes Sc, Y and every lanthanide and actinide: 2 + 15 + 15 = 32 symbols.
constexpr std::array<std::string_view, 32> MEMBERS_GR3 = {
    "Sc", "Y", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Ac",
    "Th", "Pa", "U", "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr"};
constexpr std::array<std::string_view, 4> MEMBERS_GR4 = {
    "Ti", "Zr", "Hf", "Rf"};
constexpr std::array<std::string_view, 4> MEMBERS_GR5 = {
    "V", "Nb", "Ta", "Db"};
constexpr std::array<std::string_view, 4> MEMBERS_GR6 = {
    "Cr", "Mo", "W", "Sg"};
constexpr std::array<std::string_view, 4> MEMBERS_GR7 = {
    "Mn", "Tc", "Re", "Bh"};
constexpr std::array<std::string_view, 4> MEMBERS_GR8 = {
    "Fe", "Ru", "Os", "Hs"};
constexpr std::array<std::string_view, 4> MEMBERS_GR9 = {
    "Co", "Rh", "Ir", "Mt"};
constexpr std::array<std::string_view, 4> MEMBERS_GR10 = {
    "Ni", "Pd", "Pt", "Ds"};
constexpr std::array<std::string_view, 4> MEMBERS_GR11 = {
    "Cu", "Ag", "Au", "Rg"};
constexpr std::array<std::string_view, 4> MEMBERS_GR12 = {
    "Zn", "Cd", "Hg", "Cn"};
constexpr std::array<std::string_view, 5> MEMBERS_GR13 = {
    "B", "Al", "Ga", "In", "Tl"};
constexpr std::array<std::string_view, 5> MEMBERS_GR14 = {
    "C", "Si", "Ge", "Sn", "Pb"};
constexpr std::array<std::string_view, 5> MEMBERS_GR15 = {
    "N", "P", "As", "Sb", "Bi"};
constexpr std::array<std::string_view, 5> MEMBERS_GR16 = {
    "O", "S", "Se", "Te", "Po"};
constexpr std::array<std::string_view, 5> MEMBERS_GR17 = {
    "F", "Cl", "Br", "I", "At"};
constexpr std::array<std::string_view, 6> MEMBERS_GR18 = {
    "He", "Ne", "Ar", "Kr", "Xe", "Rn"};
// The metals leave out H, D, T and the metalloids B, Si, Ge, As, Sb and Te, but they include Al,
// Ga, In, Sn, Tl, Pb, Bi, Po and At.
constexpr std::array<std::string_view, 89> MEMBERS_M = {
    "Li", "Be", "Na", "Mg", "Al", "K", "Ca", "Sc", "Ti", "V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga",
    "Rb", "Sr", "Y", "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Cs", "Ba", "La", "Ce",
    "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W", "Re", "Os",
    "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Fr", "Ra", "Ac", "Th", "Pa", "U", "Np", "Pu", "Am",
    "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn"};
// *E overlaps *M in eight symbols (Ga, In, Sn, Tl, Pb, Bi, Po, At). The counts 89 + 33 - 8 = 114
// equal the size of "*", so the two together cover every symbol of "*".
constexpr std::array<std::string_view, 33> MEMBERS_E = {
    "H", "D", "T", "He", "B", "C", "N", "O", "F", "Ne", "Si", "P", "S", "Cl", "Ar", "Ga", "Ge", "As", "Se",
    "Br", "Kr", "In", "Sn", "Sb", "Te", "I", "Xe", "Tl", "Pb", "Bi", "Po", "At", "Rn"};
// Nine symbols: N, O, F, P, S, Cl, Se, Br and I.
constexpr std::array<std::string_view, 9> MEMBERS_X = {
    "N", "O", "F", "P", "S", "Cl", "Se", "Br", "I"};
constexpr std::array<std::string_view, 15> MEMBERS_LN = {
    "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu"};
constexpr std::array<std::string_view, 15> MEMBERS_AN = {
    "Ac", "Th", "Pa", "U", "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr"};
// Groups 4 to 12 with four symbols each, 9 × 4 = 36, so Sc and Y are not in *TM.
constexpr std::array<std::string_view, 36> MEMBERS_TM = {
    "Ti", "V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd",
    "Hf", "Ta", "W", "Re", "Os", "Ir", "Pt", "Au", "Hg", "Rf", "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn"};
// Sc and Y plus the 15 lanthanides, 17 symbols; the actinides are not included.
constexpr std::array<std::string_view, 17> MEMBERS_RE = {
    "Sc", "Y", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu"};

}  // namespace

// The size 26 must match the extern declaration. Keys are matched exactly, case included, so "*m"
// is no wildcard, and the rows stay in the order the header promises.
constexpr std::array<ElementWildcard, 26> DICT_ELEMENT_WILDCARDS = {{
    {"*", MEMBERS_ALL},
    {"*Gr1", MEMBERS_GR1},
    {"*Gr2", MEMBERS_GR2},
    {"*Gr3", MEMBERS_GR3},
    {"*Gr4", MEMBERS_GR4},
    {"*Gr5", MEMBERS_GR5},
    {"*Gr6", MEMBERS_GR6},
    {"*Gr7", MEMBERS_GR7},
    {"*Gr8", MEMBERS_GR8},
    {"*Gr9", MEMBERS_GR9},
    {"*Gr10", MEMBERS_GR10},
    {"*Gr11", MEMBERS_GR11},
    {"*Gr12", MEMBERS_GR12},
    {"*Gr13", MEMBERS_GR13},
    {"*Gr14", MEMBERS_GR14},
    {"*Gr15", MEMBERS_GR15},
    {"*Gr16", MEMBERS_GR16},
    {"*Gr17", MEMBERS_GR17},
    {"*Gr18", MEMBERS_GR18},
    {"*M", MEMBERS_M},
    {"*E", MEMBERS_E},
    {"*X", MEMBERS_X},
    {"*Ln", MEMBERS_LN},
    {"*An", MEMBERS_AN},
    {"*TM", MEMBERS_TM},
    {"*RE", MEMBERS_RE},
}};

const std::set<std::string>* find_element_wildcard(std::string_view key) {
    // A function-local static is initialised once, on the first call, even when several threads
    // call at the same time. std::less<> lets sets.find take the string_view key without first
    // building a std::string.
    static const std::map<std::string, std::set<std::string>, std::less<>> sets = [] {
        std::map<std::string, std::set<std::string>, std::less<>> built;
        for (const ElementWildcard& wildcard : DICT_ELEMENT_WILDCARDS)
            built.emplace(wildcard.key, std::set<std::string>(wildcard.members.begin(), wildcard.members.end()));
        return built;
    }();
    const auto found = sets.find(key);
    // The pointer refers into the static map and stays usable for the rest of the program.
    return found == sets.end() ? nullptr : &found->second;
}

}  // namespace morphalyst
