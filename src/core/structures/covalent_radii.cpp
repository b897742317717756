/*
 * Holds one fixed table of 93 symbol and radius pairs and serves it in two ways: a lookup by exact
 * symbol, and a copy as an owned list. Both functions walk DICT_COVALENT_RADII from front to back,
 * so callers always see the table's row order.
 */
#include "core/structures/covalent_radii.hpp"

namespace morphalyst {

// The size 93 must match the extern declaration in the header. D and T share H's radius, and the
// lookup returns the first row whose symbol matches.
constexpr std::array<CovalentRadius, 93> DICT_COVALENT_RADII = {{
    {"Aux", 0.3}, {"H", 0.45}, {"D", 0.45}, {"T", 0.45}, {"Li", 1.3}, {"Na", 1.66},
    {"K", 1.99}, {"Rb", 2.2}, {"Cs", 2.45}, {"Be", 0.95}, {"Mg", 1.42}, {"Ca", 1.77},
    {"Sr", 1.98}, {"Ba", 2.18}, {"B", 1.1}, {"Al", 1.31}, {"Ga", 1.37}, {"In", 1.43},
    {"Tl", 1.46}, {"C", 0.88}, {"Si", 1.29}, {"Ge", 1.44}, {"Sn", 1.51}, {"Pb", 1.55},
    {"N", 0.8}, {"P", 1.26}, {"As", 1.37}, {"Sb", 1.44}, {"Bi", 1.55}, {"O", 0.75},
    {"S", 1.22}, {"Se", 1.31}, {"Te", 1.38}, {"Po", 1.44}, {"F", 0.67}, {"Cl", 1.21},
    {"Br", 1.32}, {"I", 1.38}, {"He", 0.3}, {"Ne", 0.58}, {"Ar", 1.13}, {"Kr", 1.23},
    {"Xe", 1.41}, {"Sc", 1.7}, {"Y", 1.9}, {"La", 2.07}, {"Ce", 2.04}, {"Pr", 2.02},
    {"Nd", 2.01}, {"Pm", 2.0}, {"Sm", 1.98}, {"Eu", 1.98}, {"Gd", 1.96}, {"Tb", 1.94},
    {"Dy", 1.94}, {"Ho", 1.93}, {"Er", 1.91}, {"Tm", 1.89}, {"Yb", 1.88}, {"Lu", 1.87},
    {"Ac", 2.15}, {"Th", 2.09}, {"Pa", 2.02}, {"U", 1.98}, {"Np", 1.94}, {"Pu", 1.9},
    {"Ti", 1.6}, {"Zr", 1.75}, {"Hf", 1.89}, {"V", 1.53}, {"Nb", 1.72}, {"Ta", 1.8},
    {"Cr", 1.44}, {"Mo", 1.65}, {"W", 1.72}, {"Mn", 1.4}, {"Tc", 1.5}, {"Re", 1.6},
    {"Fe", 1.39}, {"Ru", 1.48}, {"Os", 1.54}, {"Co", 1.38}, {"Rh", 1.44}, {"Ir", 1.51},
    {"Ni", 1.37}, {"Pd", 1.41}, {"Pt", 1.47}, {"Cu", 1.39}, {"Ag", 1.41}, {"Au", 1.42},
    {"Zn", 1.34}, {"Cd", 1.44}, {"Hg", 1.47},
}};

// A linear scan over 93 rows that compares symbols exactly, case included, so "h" or "Ca " finds
// no row and gives std::nullopt.
std::optional<double> find_covalent_radius(std::string_view symbol) {
    for (const CovalentRadius& entry : DICT_COVALENT_RADII)
        if (entry.symbol == symbol) return entry.radius;
    return std::nullopt;
}

std::vector<std::pair<std::string, double>> get_covalent_radii_list() {
    std::vector<std::pair<std::string, double>> list;
    // Reserving the full table size up front means the loop below never reallocates.
    list.reserve(DICT_COVALENT_RADII.size());
    // Each string_view symbol becomes an owned std::string, so the list stays editable
    // independently of the table.
    for (const CovalentRadius& entry : DICT_COVALENT_RADII) list.emplace_back(entry.symbol, entry.radius);
    return list;
}

}  // namespace morphalyst
