#include "core/output/output_names.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/base/utf8.hpp"

namespace morphalyst {
namespace {

// Names stay well below the 255-byte limit of the common file systems, leaving room for an
// enumeration such as "_123" and the ending.
constexpr std::size_t MAX_STEM_BYTES = 200;

bool is_refused_character(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return true;
    constexpr std::string_view refused = "/\\:*?\"<>|";
    return refused.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string to_ascii_upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return upper;
}

// Windows reserves these device names with any ending.
bool is_reserved_device_name(std::string_view stem) {
    const std::string base = to_ascii_upper(stem.substr(0, stem.find('.')));
    static constexpr std::array<std::string_view, 4> plain{"CON", "PRN", "AUX", "NUL"};
    if (std::find(plain.begin(), plain.end(), base) != plain.end()) return true;
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '0' && base[3] <= '9';
}

// Folder steps of a relative input name: ".." becomes the visible "up", "." goes, so that
// "../b/y" gives "up/b/y" (later "up_b_y") rather than a name hidden by its leading dot.
std::string name_folder_steps(std::string_view stem) {
    std::string named;
    std::size_t start = 0;
    while (start <= stem.size()) {
        std::size_t end = stem.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = stem.size();
        const std::string_view part = stem.substr(start, end - start);
        const bool is_last = end == stem.size();
        if (part == "..") {
            named += "up";
        } else if (part != "." || is_last) {
            named += part;
        }
        if (!is_last && part != ".") named += stem[end];
        start = end + 1;
    }
    return named;
}

}  // namespace

std::string get_safe_file_stem(std::string_view raw_stem) {
    const std::string stem = name_folder_steps(raw_stem);
    std::string safe;
    safe.reserve(stem.size());
    for (std::size_t i = 0; i < stem.size();) {
        const std::size_t length = get_utf8_sequence_length(stem, i);
        if (length == 0 || (length == 1 && is_refused_character(static_cast<unsigned char>(stem[i])))) {
            safe += '_';
            i += length == 0 ? 1 : length;
            continue;
        }
        if (safe.size() + length > MAX_STEM_BYTES) break;
        safe.append(stem.substr(i, length));
        i += length;
    }
    if (safe.empty() || safe.back() == '.' || safe.back() == ' ' || is_reserved_device_name(safe)) safe += '_';
    // A leading dot would hide the file from listings.
    if (safe.front() == '.') safe.front() = '_';
    return safe;
}

std::string get_fit_value_name_part(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0.0 ? "inf" : "-inf";
    // nearbyint rounds ties to even in the default rounding mode.
    const double rounded = std::nearbyint(value);
    if (std::fabs(rounded) < 1e18) return std::to_string(static_cast<long long>(rounded));
    return "inf";
}

std::string get_report_stem(std::string_view abbreviated_filename, std::string_view identifier) {
    std::string stem(abbreviated_filename);
    stem += '_';
    stem += identifier;
    return stem;
}

std::string get_minicif_stem(std::string_view abbreviated_filename, std::string_view kind,
                             std::string_view identifier, std::string_view adjusted_name, double fit_value) {
    std::string name(adjusted_name);
    std::replace(name.begin(), name.end(), '/', '_');
    std::string stem(abbreviated_filename);
    for (const std::string_view part : {kind, identifier, std::string_view(name)}) {
        stem += '_';
        stem += part;
    }
    stem += '_';
    stem += get_fit_value_name_part(fit_value);
    return stem;
}

}  // namespace morphalyst
