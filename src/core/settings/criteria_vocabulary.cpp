/*
 * Fixed word tables for the criteria editors' suggestion lists and their hint texts. The arrays
 * are constant at namespace scope. The hints sit in a map built on the first call of
 * DICT_PREFIX_COMMENTS and looked up by the suggestion text. Atom names that normalise_atom_name
 * writes, such as "*TM" or "*Gr10", use the same spelling as the wildcards here.
 */
#include "core/settings/criteria_vocabulary.hpp"

namespace morphalyst::gui {

// Wildcards come first, then the element symbols grouped by periodic-table family; the hydrogen
// isotopes D and T are listed as symbols of their own.
const std::array<std::string_view, 140> ATOM_KEYWORDS{
    "*",   "*M",    "*E",    "*X",    "*Ln",   "*An",   "*TM",   "*RE",   "*Gr1",  "*Gr2",  "*Gr3",  "*Gr4",
    "*Gr5", "*Gr6", "*Gr7",  "*Gr8",  "*Gr9",  "*Gr10", "*Gr11", "*Gr12", "*Gr13", "*Gr14", "*Gr15", "*Gr16",
    "*Gr17", "*Gr18", "H",   "D",     "T",     "Li",    "Na",    "K",     "Rb",    "Cs",    "Fr",    "Be",
    "Mg",  "Ca",    "Sr",    "Ba",    "Ra",    "B",     "Al",    "Ga",    "In",    "Tl",    "C",     "Si",
    "Ge",  "Sn",    "Pb",    "N",     "P",     "As",    "Sb",    "Bi",    "O",     "S",     "Se",    "Te",
    "Po",  "F",     "Cl",    "Br",    "I",     "At",    "He",    "Ne",    "Ar",    "Kr",    "Xe",    "Rn",
    "Sc",  "Y",     "La",    "Ce",    "Pr",    "Nd",    "Pm",    "Sm",    "Eu",    "Gd",    "Tb",    "Dy",
    "Ho",  "Er",    "Tm",    "Yb",    "Lu",    "Ac",    "Th",    "Pa",    "U",     "Np",    "Pu",    "Am",
    "Cm",  "Bk",    "Cf",    "Es",    "Fm",    "Md",    "No",    "Lr",    "Rf",    "Db",    "Sg",    "Bh",
    "Hs",  "Mt",    "Ds",    "Rg",    "Cn",    "Ti",    "Zr",    "Hf",    "V",     "Nb",    "Ta",    "Cr",
    "Mo",  "W",     "Mn",    "Tc",    "Re",    "Fe",    "Ru",    "Os",    "Co",    "Rh",    "Ir",    "Ni",
    "Pd",  "Pt",    "Cu",    "Ag",    "Au",    "Zn",    "Cd",    "Hg"};

// Four entries per modulation (~h, ~w, ~phi): the parameter, then _init, _frq and _off; then >h
// and >w, each followed by its factor. Types written with more tildes match only after
// reduced_parameter_type.
const std::array<std::string_view, 16> UNCOMMON_PARAMETERS{
    "~h", "~h_init", "~h_frq", "~h_off", "~w", "~w_init", "~w_frq", "~w_off",
    "~phi", "~phi_init", "~phi_frq", "~phi_off", ">h", ">h_factor", ">w", ">w_factor"};

const std::map<std::string, std::string, std::less<>>& DICT_PREFIX_COMMENTS() {
    // Built once, on the first call, and shared afterwards; std::less<> lets callers look up a
    // std::string_view without building a string. A suggestion missing from the map has no hint,
    // and find returns end.
    static const std::map<std::string, std::string, std::less<>> comments{
        {"and", "Every criterion marked with 'and' needs to be met for a given candidate item to be valid."},
        {"or",
         "If there are criteria marked with 'or', at least one of them needs to be met for a given candidate item "
         "to be valid."},
        {"not", "A candidate item is invalid if it meets a criterion marked with 'not'."},
        {"dummy",
         "A dummy atom stands at a point you give in fractional coordinates; it carries no element and no radius."},
        {"\xC2\xB0" "f_max",
         "Enter a positive integer to set a maximum for the degrees of freedom per model (models with more "
         "degrees of freedom are filtered out)."},
        {"~h", "Height modulation: enter a parameter name. Its value is the amplitude of a cosine wave of the "
               "vertex heights along the belt."},
        {"~h_init", "Fixed amplitude of a cosine wave of the vertex heights along the belt, built into the shape. "
                    "Enter a number."},
        {"~h_frq",
         "Modulation frequency. Enter an integer denominator of n. For example, at ~h_off = 0, this will change a "
         "benzene skeleton shaped belt into a cyclohexane skeleton shaped belt (~h_frq = 3 -> chair conformation, "
         "~h_frq = 2 -> tub conformation). ~h_frq = 1 will shear the belt in h direction."},
        {"~h_off", "Phase offset of the height wave, in vertex steps (default 0). Enter a number."},
        {"~w", "Width modulation: enter a parameter name. Its value is the amplitude of a cosine wave of the "
               "vertex distances from the axis along the belt."},
        {"~w_init", "Fixed amplitude of a cosine wave of the vertex distances from the axis, built into the shape. "
                    "Enter a number."},
        {"~w_frq", "Modulation frequency: the number of waves along the belt (default 2). Enter an integer "
                   "denominator of n. On a ring of four, ~w turns the square into a rhombus."},
        {"~w_off", "Phase offset of the width wave, in vertex steps (default 0). Enter a number."},
        {"~phi", "Azimuth modulation: enter a parameter name. Its value is the amplitude of a sine wave of the "
                 "vertex angles about the axis along the belt."},
        {"~phi_init", "Fixed amplitude of a sine wave of the vertex angles about the axis, in radians, built into "
                      "the shape. Enter a number."},
        {"~phi_frq", "Modulation frequency: the number of waves along the belt (default 2). Enter an integer "
                     "denominator of n. On a ring of four, ~phi turns the square into a rectangle."},
        {"~phi_off", "Phase offset of the azimuth wave, in vertex steps (default 0.5). Enter a number."},
        {"dendrites", "Tree-like graphs: atoms joined by bonds without closing a ring."},
        {"chains_of_rings", "Rings joined one after the other into a chain."},
        {"rings_of_rings", "Rings joined into a larger ring."},
    };
    // Returned by reference to the static, so callers must not keep iterators across anything that
    // could replace it; the map itself is never modified.
    return comments;
}

}  // namespace morphalyst::gui
