/*
 * Reads and writes the GUI's configuration files line by line. apply_config_lines walks the stems
 * in CONFIG_FILE_STEMS order and hands each non-blank line to the handler for its stem. A handler
 * throws LineError for a line it cannot apply; that becomes a "line N skipped" message, and the
 * remaining lines go on. Settings lines change the run settings, and tracing lines go to the
 * instruction map. Custom and ignored models, and the parent;child;map relations of every other
 * stem, go to the model catalogue. The writer functions turn the same state back into lines in the
 * forms these readers take.
 */
#include "core/settings/config_files.hpp"

#include <algorithm>
#include <filesystem>
#include <map>

#include "core/models/model_precursor.hpp"
#include "core/base/literal_reader.hpp"
#include "core/settings/settings_keys.hpp"
#include "core/base/text_forms.hpp"
#include "core/settings/typed_entries.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/tracing/graph_instruction.hpp"
#include "core/tracing/graph_instruction_table.hpp"
#include "core/models/custom_relation_check.hpp"
#include "core/models/model_record_literal.hpp"

namespace morphalyst::gui {
namespace {

// A line that cannot be applied; the text says why.
class LineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Strips spaces, tabs and carriage returns at both ends; "  a b " gives "a b", and an all-blank
// text gives an empty string.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// Removes one pair of single quotes only when both ends carry one and the text has at least two
// characters: 'x' gives x, while 'x stays as it is.
std::string without_outer_quotes(std::string text) {
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') return text.substr(1, text.size() - 2);
    return text;
}

// Turns the parser's syntax error into a LineError, so the caller reports the line as skipped and
// moves on.
Value read_literal(const std::string& text) {
    try {
        return parse_literal(text);
    } catch (const LiteralSyntaxError& error) {
        throw LineError(error.what());
    }
}

// Settings whose texts name one of a few choices; anything else would reach a run unchecked.
const std::map<std::string, std::vector<std::string>, std::less<>>& SETTINGS_CHOICES() {
    // The transparent comparator lets lookups take any string-like key. Choices are compared
    // exactly, so case matters: "Delta" is refused for fit_metric.
    static const std::map<std::string, std::vector<std::string>, std::less<>> choices{
        {"connectivity", {"automatic", "radii", "distance", "voronoi", "gap", "fixed_number"}},
        {"fit_metric", {"delta", "csm"}},
        {"point_group_notation", {"hm", "sch"}}};
    return choices;
}

// Returns the key the line set.
std::string apply_settings_line(const std::string& line, RunSettings& settings) {
    // The key is the trimmed, unquoted part before the first ";". The value is read as a literal,
    // falling back to a raw quoted text. The key must be a known setting with both accessors, and
    // a choice setting must name one of its choices.
    const std::size_t separator = line.find(';');
    if (separator == std::string::npos) throw LineError("the line is not of the form 'key';value");
    const std::string key = without_outer_quotes(trimmed(std::string_view(line).substr(0, separator)));
    // The value is everything after the first ";", so that a folder holding one stays whole.
    const std::string text = trimmed(std::string_view(line).substr(separator + 1));
    Value value;
    try {
        value = parse_literal(text);
    } catch (const LiteralSyntaxError& error) {
        // Texts are written in quotes without escapes: 'C:/Data/today's files/'.
        if (text.size() < 2 || text.front() != '\'' || text.back() != '\'') {
            throw LineError("the value of '" + key + "' cannot be read: " + error.what());
        }
        value = text.substr(1, text.size() - 2);
    }
    // Looked up only after the value was read, so an unreadable value is reported before an
    // unknown key.
    const SettingsKey* entry = find_settings_key(key);
    if (entry == nullptr) throw LineError("'" + key + "' is no setting of Morphalyst");
    // Both accessors are needed: set applies the value, and get keeps the old one for the rollback
    // below.
    if (entry->set == nullptr || entry->get == nullptr) throw LineError("'" + key + "' cannot be set in this file");
    if (const auto choices = SETTINGS_CHOICES().find(key); choices != SETTINGS_CHOICES().end()) {
        // A non-text value for a choice setting is refused as well, for example a number given for
        // fit_metric.
        if (!value.is_text() || std::find(choices->second.begin(), choices->second.end(), value.as_text()) ==
                                    choices->second.end()) {
            throw LineError(quoted_literal_text(value) + " is not a valid entry for '" + key + "'");
        }
    }
    // Only a non-empty text gets the slash, so an empty input_dir stays empty, while C:/Data
    // becomes C:/Data/.
    if (key == "input_dir" && value.is_text() && !value.as_text().empty() && value.as_text().back() != '/') {
        value = value.as_text() + "/";
    }
    // Kept so that a value the type accepts but the entry rules refuse can be rolled back, leaving
    // the settings as they were before the line.
    const Value previous = entry->get(settings);
    try {
        entry->set(settings, value);
    } catch (const ValueError& error) {
        throw LineError("the value of '" + key + "' does not fit: " + error.what());
    }
    if (!setting_obeys_entry_rules(settings, key)) {
        entry->set(settings, previous);
        throw LineError(quoted_literal_text(value) + " is not a valid entry for '" + key + "'");
    }
    return key;
}

// The record enters the catalogue only if both its conversion from the literal and a throwaway
// ModelPrecursor build succeed; any std::exception from either becomes the line's message.
void apply_custom_model_line(const std::string& line, ModelCatalogue& catalogue) {
    ModelRecord record;
    try {
        record = model_record_from_value(read_literal(line));
        // A record the precursor cannot build would fail every run it matches.
        ModelPrecursor precursor(record);
    } catch (const std::exception& error) {
        throw LineError(error.what());
    }
    // The catalogue's refusal, raised as std::invalid_argument, becomes the line's message.
    try {
        catalogue.integrate_custom_model(record);
    } catch (const std::invalid_argument& error) {
        throw LineError(error.what());
    }
}

// The name is the trimmed, non-empty text before the first ";". The record must be a map that
// graph_instruction_from_value accepts; its result is discarded, so the call only checks. A later
// line with the same name replaces the earlier entry.
void apply_tracing_line(const std::string& line, Value& instructions) {
    const std::size_t separator = line.find(';');
    if (separator == std::string::npos) throw LineError("the line is not of the form name;{instruction}");
    const std::string name = trimmed(std::string_view(line).substr(0, separator));
    if (name.empty()) throw LineError("the instruction has no name");
    const Value record = read_literal(trimmed(std::string_view(line).substr(separator + 1)));
    if (!record.is_map()) throw LineError("the instruction must be a map");
    try {
        graph_instruction_from_value(name, record);
    } catch (const ValueError& error) {
        throw LineError(error.what());
    }
    instructions.insert_or_assign(name, record);
}

// Each belt becomes one vector of vertex numbers from 0 to 100000, and a bare integer counts as a
// one-vertex belt, so ((0,1),2) gives {{0,1},{2}}.
RelationMap relation_map_from_value(const Value& value) {
    if (!value.is_sequence()) throw LineError("the relation map must be a sequence of belts");
    RelationMap map;
    for (const Value& belt : value.sequence_items()) {
        std::vector<int>& indices = map.emplace_back();
        // "(0)" is the number 0 in the literal syntax: a belt of one vertex.
        const std::vector<Value> single{belt};
        for (const Value& index : belt.is_sequence() ? belt.sequence_items() : single) {
            if (!index.is_int() || index.as_int() < 0 || index.as_int() > 100000) {
                throw LineError("the relation map must hold vertex numbers from 0");
            }
            indices.push_back(static_cast<int>(index.as_int()));
        }
    }
    return map;
}

// Exactly two ";" are required, so no part may contain one. For example, A;B;((0,1),(2)) gives
// parent A, child B and two belts.
void apply_relation_line(const std::string& line, ModelCatalogue& catalogue) {
    const std::size_t first = line.find(';');
    // With no first ";", second stays npos, so the one check below refuses both cases.
    const std::size_t second = first == std::string::npos ? first : line.find(';', first + 1);
    if (second == std::string::npos || line.find(';', second + 1) != std::string::npos) {
        throw LineError("the line is not of the form parent;child;map");
    }
    CustomRelation relation{trimmed(std::string_view(line).substr(0, first)),
                            trimmed(std::string_view(line).substr(first + 1, second - first - 1)),
                            relation_map_from_value(read_literal(trimmed(std::string_view(line).substr(second + 1))))};
    // check_custom_relation returns an empty text for an acceptable relation and the reason
    // otherwise; only an accepted relation is stored.
    if (const std::string problem = check_custom_relation(catalogue.tables, relation); !problem.empty()) {
        throw LineError(problem);
    }
    catalogue.custom_relation_tuples.push_back(std::move(relation));
}

std::string line_message(std::string_view stem, std::size_t index, const std::string& reason) {
    return config_file_name(stem) + ", line " + std::to_string(index + 1) + " skipped: " + reason;
}

bool is_blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

}  // namespace

// dict_input_file_data is cleared first, so with no remembered names, or with a missing folder,
// the map ends empty. A missing folder gives one message and no file is tried. An empty input_dir
// skips the folder check.
std::vector<std::string> load_remembered_input_files(RunSettings& settings) {
    settings.dict_input_file_data.clear();
    std::vector<std::string> messages;
    if (settings.input_filenames.empty()) return messages;
    // The error_code form keeps a filesystem failure from throwing; is_directory then returns
    // false, and that counts as a missing folder.
    std::error_code error;
    if (!settings.input_dir.empty() && !std::filesystem::is_directory(settings.input_dir, error)) {
        messages.push_back("The folder of the remembered input files, '" + settings.input_dir +
                           "', cannot be found; load the files again.");
        return messages;
    }
    for (const std::string& name : settings.input_filenames) {
        try {
            // Each file is read on its own, so a failing file only adds a message. A name listed
            // twice is read twice, and the second read replaces the first.
            settings.dict_input_file_data.insert_or_assign(name, read_named_structure(name, settings.input_dir));
        } catch (const std::exception& failure) {
            messages.push_back(std::string("Remembered input file not loaded: ") + failure.what());
        }
    }
    return messages;
}

ConfigReport apply_config_lines(const ConfigLines& files, const ConfigState& state) {
    ConfigReport report;
    for (const std::string_view stem : CONFIG_FILE_STEMS) {
        const std::vector<std::string>* lines = files.find_value(std::string(stem));
        // A stem with no lines is skipped entirely, including the settings follow-up below.
        if (lines == nullptr) continue;
        for (std::size_t i = 0; i < lines->size(); ++i) {
            const std::string& line = (*lines)[i];
            if (is_blank(line)) continue;
            try {
                // Custom model errors are rewrapped to quote the whole line before being reported
                // as skipped.
                if (stem == "custom_models") {
                    try {
                        apply_custom_model_line(line, state.catalogue);
                    } catch (const LineError& error) {
                        throw LineError("Couldn't read all custom model data from configuration file. Bad string: " +
                                        line + " (" + error.what() + ")");
                    }
                } else if (stem == "ignored_models") {
                    // Ignored model names are stored trimmed, without any check against the
                    // catalogue.
                    state.catalogue.set_ignored_model_names.insert(trimmed(line));
                } else if (stem == "settings") {
                    // Only keys from lines that applied are recorded, since a failing line throws
                    // before the insert.
                    report.settings_keys_read.insert(apply_settings_line(line, state.dict_input));
                } else if (stem == "tracing_instructions") {
                    apply_tracing_line(line, state.dict_graph_instructions);
                } else {
                    apply_relation_line(line, state.catalogue);
                }
            } catch (const LineError& error) {
                // Only the failing line is skipped; its file is marked so the caller knows which
                // files lost lines.
                report.messages.push_back(line_message(stem, i, error.what()));
                report.files_with_skipped_lines.insert(std::string(stem));
            }
        }
        // Runs once after all settings lines, so the notation and input files follow the final
        // values, whatever order the keys came in.
        if (stem == "settings") {
            state.catalogue.translate_point_group_notation(state.dict_input.point_group_notation);
            for (std::string& message : load_remembered_input_files(state.dict_input)) {
                report.messages.push_back(std::move(message));
            }
        }
    }
    return report;
}

// Texts are wrapped in single quotes as they are, matching the raw-text fallback of
// apply_settings_line. A text with a quote inside, such as today's, is therefore read back whole;
// other values go through quoted_literal_text.
std::string settings_line(std::string_view key, const Value& value) {
    // Texts stand in single quotes as they are, without escapes.
    const std::string text = value.is_text() ? "'" + value.as_text() + "'" : quoted_literal_text(value);
    return "'" + std::string(key) + "';" + text;
}

std::string custom_model_line(const ModelRecord& record) { return quoted_literal_text(model_record_to_value(record)); }

// Written as name;literal, the form apply_tracing_line splits at the first ";".
std::string tracing_instruction_line(const std::string& name, const Value& record) {
    return name + ";" + quoted_literal_text(record);
}

// Writes parent;child;map, each belt as a tuple of its vertex numbers, the form
// apply_relation_line reads.
std::string relation_config_line(const CustomRelation& relation) {
    Tuple map;
    for (const auto& belt : relation.map) {
        Tuple indices;
        indices.items.assign(belt.begin(), belt.end());
        map.items.emplace_back(std::move(indices));
    }
    return relation.parent + ";" + relation.child + ";" + quoted_literal_text(Value(std::move(map)));
}

// A stem matching none of the branches gives no lines.
std::vector<std::string> config_lines_to_write(std::string_view stem, const ConfigState& state) {
    std::vector<std::string> lines;
    const ModelCatalogue& catalogue = state.catalogue;
    if (stem == "custom_models") {
        for (const std::string& name : catalogue.set_custom_model_names) {
            // The record from the tables gets the synonyms listed for its name, if there are any,
            // so they are written with it.
            ModelRecord record = get_model_record(catalogue.tables, name);
            if (const auto synonyms = catalogue.tables.dict_model_synonyms.find(name);
                synonyms != catalogue.tables.dict_model_synonyms.end()) {
                record.synonyms = synonyms->second;
            }
            lines.push_back(custom_model_line(record));
        }
    } else if (stem == "ignored_models") {
        lines.assign(catalogue.set_ignored_model_names.begin(), catalogue.set_ignored_model_names.end());
    } else if (stem == "settings") {
        // Every configurable key is written with its current value, not only the keys read from
        // the file.
        for (const std::string_view key : CONFIGURABLE_INPUT_KEYS) {
            lines.push_back(settings_line(key, get_setting(state.dict_input, key)));
        }
    } else if (stem == "tracing_instructions") {
        if (state.dict_graph_instructions.is_map()) {
            for (const auto& [name, record] : state.dict_graph_instructions.as_map().entries) {
                // Entries with non-text names and names found in DICT_GRAPH_TRACING_INSTRUCTIONS
                // are skipped, so only instructions absent from that table are written.
                if (!name.is_text() || DICT_GRAPH_TRACING_INSTRUCTIONS().contains(name.as_text())) continue;
                lines.push_back(tracing_instruction_line(name.as_text(), record));
            }
        }
    } else if (stem == "symmetry_relations") {
        // Relations are written in the order they were added.
        for (const CustomRelation& relation : catalogue.custom_relation_tuples) lines.push_back(relation_config_line(relation));
    }
    return lines;
}

}  // namespace morphalyst::gui
