/*
 * Keeps one default record, built on first use; a user's starting record is a copy with
 * connectivity "automatic".
 */
#include "core/settings/run_settings.hpp"

namespace morphalyst {

const RunSettings& DICT_INPUT_DEFAULT() {
    static const RunSettings defaults{};
    return defaults;
}

RunSettings user_settings_default() {
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.connectivity = "automatic";
    return settings;
}

}  // namespace morphalyst
