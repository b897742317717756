#pragma once
// Small pieces shared by the report writers.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// The mean and the population standard deviation; both missing (printed empty) for an
// empty sequence.
std::pair<double, double> get_avg_with_std_deviation(const std::vector<double>& values);

// "... {rs(mean, 5)} Angstrom | standard deviation thereof: {rs(spread, 5)} Angstrom".
std::string avg_with_std_deviation_text(std::string_view heading, const std::vector<double>& values);

// "{heading}: surface area = {rs(area, 3)} Angstrom² | volume = {rs(volume, 3)} Angstrom³".
std::string surface_and_volume_text(std::string_view heading, double surface_area, double volume);

// The element between two sections: an empty line, 152 underscores, an empty line.
const std::string& section_separator();

// Elements joined by single line breaks.
std::string join_lines(const std::vector<std::string>& lines);

}  // namespace morphalyst
