#pragma once
// The five configuration files of the working directory: what each line holds, how the lines
// read at start-up change the main window's state and which lines are written back at close.
// Free of the window toolkit; config_storage.hpp reads and writes the files themselves.
//
// settings.cfg              'key';value        one run setting per line
// custom_models.cfg         (name, info, belts, synonyms)
// ignored_models.cfg        model name
// tracing_instructions.cfg  name;{instruction record}
// symmetry_relations.cfg    parent;child;((0, 2, 4), (1, 3, 5))

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/models/model_catalogue.hpp"
#include "core/settings/run_settings.hpp"
#include "core/base/value.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst::gui {

// In the order they are read and written.
inline constexpr std::array<std::string_view, 5> CONFIG_FILE_STEMS{
    "custom_models", "ignored_models", "settings", "tracing_instructions", "symmetry_relations"};

inline std::string config_file_name(std::string_view stem) { return std::string(stem) + ".cfg"; }

// The window's state the files are read into and written from.
struct ConfigState {
    RunSettings& dict_input;
    ModelCatalogue& catalogue;
    Value& dict_graph_instructions;  // the custom tracing instructions: name -> record
};

// Each file's lines as read (without line ends), by stem. Only the files listed here are
// written at close.
using ConfigLines = OrderedMap<std::string, std::vector<std::string>>;

struct ConfigReport {
    // One message per line that was skipped, and per remembered input file not loaded.
    std::vector<std::string> messages;
    // The settings keys that settings.cfg set.
    std::set<std::string> settings_keys_read;
    // The stems of the files with lines that were skipped.
    std::set<std::string> files_with_skipped_lines;
};

// Applies the lines of every file present, in the order of CONFIG_FILE_STEMS: custom models,
// disabled model names, settings (then the notation switch and the remembered input files),
// tracing instructions, relations. A line that cannot be read is skipped with a message
// naming its file and line; the other lines still apply.
ConfigReport apply_config_lines(const ConfigLines& files, const ConfigState& state);

// The lines the state gives for one file.
std::vector<std::string> config_lines_to_write(std::string_view stem, const ConfigState& state);

// One line of each file.
std::string settings_line(std::string_view key, const Value& value);
std::string custom_model_line(const ModelRecord& record);
std::string tracing_instruction_line(const std::string& name, const Value& record);
std::string relation_config_line(const CustomRelation& relation);

// Parses every name of the settings' input_filenames from input_dir into
// dict_input_file_data (replacing it); returns a message for each file that is not loaded.
std::vector<std::string> load_remembered_input_files(RunSettings& settings);

}  // namespace morphalyst::gui
