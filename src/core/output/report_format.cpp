/*
 * Builds the small text pieces the report writers share: a mean with its population standard
 * deviation, a surface-and-volume line, the section separator and plain line joining.
 */
#include "core/output/report_format.hpp"

#include <cmath>

#include "core/base/text_forms.hpp"

namespace morphalyst {

std::pair<double, double> get_avg_with_std_deviation(const std::vector<double>& values) {
    // An empty sequence gives both values missing instead of dividing by zero.
    if (values.empty()) return {MISSING_VALUE, MISSING_VALUE};
    double sum = 0.0;
    for (const double value : values) sum += value;
    const double mean = sum / static_cast<double>(values.size());
    double squares = 0.0;
    for (const double value : values) squares += (value - mean) * (value - mean);
    // Divides by n, not n - 1: for the values 1 and 3 the mean is 2 and the spread is sqrt((1 + 1)
    // / 2) = 1.
    return {mean, std::sqrt(squares / static_cast<double>(values.size()))};
}

std::string avg_with_std_deviation_text(std::string_view heading, const std::vector<double>& values) {
    const auto [mean, spread] = get_avg_with_std_deviation(values);
    return std::string(heading) + ": " + rounded_string(mean, 5) +
           " Angstrom | standard deviation thereof: " + rounded_string(spread, 5) + " Angstrom";
}

std::string surface_and_volume_text(std::string_view heading, double surface_area, double volume) {
    return std::string(heading) + ": surface area = " + rounded_string(surface_area, 3) +
           " Angstrom\u00b2 | volume = " + rounded_string(volume, 3) + " Angstrom\u00b3";
}

const std::string& section_separator() {
    // Built once, on the first call; the line breaks on both sides set the underscores on a line
    // of their own.
    static const std::string separator = "\n" + std::string(152, '_') + "\n";
    return separator;
}

// No break follows the last element; an empty vector gives "", and {"a", ""} gives "a\n".
std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

}  // namespace morphalyst
