#pragma once
// Values of the belt keys a belt record may leave out.  The modulation defaults apply only
// to a belt that has that modulation; a key with several leading "~" ("~~h_frq") takes the
// default of the one-"~" key.  A missing `>h_factor` / `>w_factor` is the belt's own
// `h_init` / `w_init` and so has no entry here.

#include <optional>
#include <string>

#include "library/model_record.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst {

inline const OrderedMap<std::string, BeltValue>& DICT_BELT_DEFAULTS() {
    static const OrderedMap<std::string, BeltValue> defaults{
        {"w_init", 1.0},   {"h_init", 1.0},    {"phi_init", 0.0}, {"~phi_init", 0.0}, {"~phi_off", 0.5},
        {"~phi_frq", 2},   {"~w_init", 0.0},   {"~w_off", 0.0},   {"~w_frq", 2},      {"~h_init", 0.0},
        {"~h_off", 0.0},   {"~h_frq", 2}};
    return defaults;
}

// The default of a key, reducing any run of leading "~" to one; nullopt when the key has none.
inline std::optional<BeltValue> get_belt_default(const std::string& key) {
    std::string reduced = key;
    if (reduced.starts_with("~")) reduced = "~" + reduced.substr(reduced.find_first_not_of('~'));
    if (const BeltValue* value = DICT_BELT_DEFAULTS().find_value(reduced)) return *value;
    return std::nullopt;
}

}  // namespace morphalyst
