// libFuzzer target for settings files as the command line reads them (--settings): every
// line is applied, or the file is refused with OptionError naming the line. Anything else is
// a finding. The settings that pass must satisfy the settings check.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/analysis_options.hpp"
#include "core/settings/settings_keys.hpp"
#include "core/settings/settings_validation.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morphalyst::RunSettings settings = morphalyst::DICT_INPUT_DEFAULT();
    morphalyst::cli::SettingsOptions options(settings);
    try {
        options.read_text(std::string(reinterpret_cast<const char*>(data), size), "fuzz.cfg");
        options.check_combination();
    } catch (const morphalyst::cli::OptionError&) {
        return 0;
    }
    // What was accepted holds up to the one settings check.
    for (const morphalyst::SettingsKey& key : morphalyst::SETTINGS_KEYS()) {
        if (key.get == nullptr) continue;
        if (morphalyst::find_setting_value_fault(key.name, key.get(settings))) std::abort();
    }
    return 0;
}
