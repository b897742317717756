/*
 * Fills in belt records so that later model code finds every key it reads. complete_belt_dicts
 * turns a "staggered" phi_init into an angle, using the belt's own vertex count and that of the
 * first belt with more than one vertex. It then adds default heights, widths and twists, and gives
 * each modulation key its offset, frequency and initial value from get_belt_default. The other
 * functions read single values out of a belt.
 */
#include "core/models/belt_completion.hpp"

#include <algorithm>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace morphalyst {
namespace {

// Has static lifetime because get_belt_text returns it by reference.
const std::string EMPTY_TEXT;

// Matches plain and prefixed modulation keys alike, for example "~h" and "~~h".
bool ends_with_modulation(const std::string& key) {
    return key.ends_with("~h") || key.ends_with("~w") || key.ends_with("~phi");
}

// Example: n = 3 and m = 4 give pi/4 (odd n, even m); n = 4 and m = 6 give pi/6, the larger count.
double staggered_twist(int n, int m) {
    if (n % 2 == 1 && m % 2 == 0) return std::numbers::pi / m;
    if (m % 2 == 1 && n % 2 == 0) return std::numbers::pi / n;
    return std::numbers::pi / std::max(m, n);
}

}  // namespace

double get_belt_number(const BeltRecord& belt, const std::string& key, double fallback) {
    const BeltValue* value = belt.find(key);
    if (value == nullptr) return fallback;
    if (!value->is_number()) throw std::invalid_argument("the belt key '" + key + "' holds a text where a number is needed");
    return value->as_number();
}

const std::string& get_belt_text(const BeltRecord& belt, const std::string& key) {
    const BeltValue* value = belt.find(key);
    return value != nullptr && value->is_text() ? value->as_text() : EMPTY_TEXT;
}

std::string strip_sign(const std::string& parameter) {
    return parameter.starts_with('-') ? parameter.substr(1) : parameter;
}

void complete_belt_dicts(BeltRecords& belts) {
    // m stays 1 when no belt has more than one vertex.
    int m = 1;
    for (const BeltRecord& belt : belts) {
        if (belt.n() > 1) {
            m = belt.n();
            break;
        }
    }
    for (BeltRecord& belt : belts) {
        // Resolving "staggered" first leaves a number behind, so a second run finds nothing to
        // resolve or throw on.
        const BeltValue* phi_init = belt.find("phi_init");
        if (phi_init != nullptr && phi_init->is_text()) {
            if (phi_init->as_text() != "staggered") {
                throw std::invalid_argument("phi_init '" + phi_init->as_text() + "' is neither a number nor \"staggered\"");
            }
            belt.set("phi_init", staggered_twist(belt.n(), m));
        }
        if (!belt.has("h_init")) belt.set("h_init", 1.0);
        if (!belt.has("w_init")) belt.set("w_init", 1.0);
        if (!belt.has("phi_init")) belt.set("phi_init", 0.0);

        // Keys are copied first because set() below adds keys to the belt being walked.
        std::vector<std::string> keys;
        keys.reserve(belt.size());
        for (const auto& [key, value] : belt) keys.push_back(key);
        for (const std::string& key : keys) {
            std::string base;
            if (ends_with_modulation(key)) {
                base = key;
            } else if (key.ends_with("_init") && ends_with_modulation(key.substr(0, key.size() - 5))) {
                base = key.substr(0, key.size() - 5);
            } else if ((key == ">h" || key == ">w") && !belt.has(key + "_factor")) {
                // h_init and w_init always exist here, having been defaulted above.
                belt.set(key + "_factor", belt.at(key == ">h" ? "h_init" : "w_init"));
                continue;
            } else {
                continue;
            }
            for (const char* suffix : SUFFIXES) {
                if (belt.has(base + suffix)) continue;
                const auto fallback = get_belt_default(base + suffix);
                // A key that looks like a modulation key but has no default for one of its
                // suffixes is refused.
                if (!fallback) throw std::invalid_argument("the belt key '" + key + "' is no modulation key");
                belt.set(base + suffix, *fallback);
            }
        }
    }
}

}  // namespace morphalyst
