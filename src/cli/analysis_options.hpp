#pragma once
// Command-line options of analyse and shape that set run settings.

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "core/settings/run_settings.hpp"
#include "core/base/value.hpp"

namespace morphalyst::cli {

// An option the user mistyped; the text is the complete message.
class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Comma-separated criteria: "!X" goes to "and", "-X" to "not", anything else to "or".
CriteriaRecord parse_criteria(const std::string& text);

// Settings given on the command line: options and settings files applied in order, every
// value checked by the one settings check as it comes in. Where each setting came from is
// kept for the messages about settings that must agree.
class SettingsOptions {
public:
    explicit SettingsOptions(RunSettings& settings) : settings_(settings) {}

    // Applies the option at args[i] (and its value, advancing i); returns false when args[i]
    // is not a settings option. Throws OptionError for a missing or invalid value.
    bool apply(const std::vector<std::string>& args, std::size_t& i);
    // Applies a settings file of lines 'key';value (the form of settings.cfg). Throws
    // OptionError naming the file, line, key and value for a line it cannot apply; an
    // unknown key is kept and warned about.
    void read_file(const std::string& path);
    // The same for the text of a settings file; messages call it `name`.
    void read_text(const std::string& text, const std::string& name);
    // After the last option: throws OptionError when two settings cannot hold together.
    void check_combination() const;
    // Sets one key from a value after the one settings check; `origin` (such as "option
    // --d-min") names where it came from in later messages. Throws OptionError naming the
    // key and the value.
    void set_checked(const std::string& key, const Value& value, const std::string& origin);

    // Warnings met so far, each a complete sentence.
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    void read_lines(std::istream& lines, const std::string& path);

    RunSettings& settings_;
    std::map<std::string, std::string> origins_;  // key -> "option --d-min", "line 4 of the settings file F"
    std::vector<std::string> warnings_;
};

// The help text of the settings options.
extern const char* const SETTINGS_OPTIONS_HELP;

}  // namespace morphalyst::cli
