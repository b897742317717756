#pragma once
// Default covalent radii in Å, the default of the run settings' atomic radii. "Aux" is the
// radius of auxiliary (dummy) atoms. A symbol missing here falls back to 1.4 Å where radii
// are assigned.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morphalyst {

struct CovalentRadius {
    std::string_view symbol;
    double radius;
};

extern const std::array<CovalentRadius, 93> DICT_COVALENT_RADII;

// The radius of this exact symbol, if the table has one.
std::optional<double> find_covalent_radius(std::string_view symbol);

// The table as an editable list in its order, the form the run settings keep.
std::vector<std::pair<std::string, double>> get_covalent_radii_list();

}  // namespace morphalyst
