/*
 * Turns command-line options and settings-file lines into checked run settings.
 * SettingsOptions::apply matches the option at args[i]. Value options from VALUE_OPTIONS are read
 * under their typed-entry keyword, checked with find_setting_value_fault and stored with
 * set_setting. Criteria options go through parse_criteria, flags set one field, and --select,
 * --reduce and --block go through tracing_names. Settings files and texts are read line by line by
 * read_lines, which hands each 'key';value pair to set_checked. Value options and file lines
 * record in origins_ where each key was last set, so check_combination, called after the last
 * option, can name the sources of two settings that disagree.
 */
#include "cli/analysis_options.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <cmath>
#include <sstream>

#include "core/base/literal_reader.hpp"
#include "core/base/text_forms.hpp"
#include "core/settings/settings_keys.hpp"
#include "core/settings/settings_validation.hpp"
#include "core/settings/typed_entries.hpp"
#include "core/tracing/graph_instruction_getter.hpp"
#include "core/tracing/graph_tracing_vocabulary.hpp"

namespace morphalyst::cli {
namespace {

// Returns the argument after args[i] as the option's value and moves i onto it, so the caller's
// loop skips it. When args[i] is the last argument it throws instead: with args {"--d-min"} and i
// 0, 0 + 1 >= 1 refuses.
const std::string& value_of(const std::vector<std::string>& args, std::size_t& i) {
    if (i + 1 >= args.size()) throw OptionError("The option " + args[i] + " needs a value.");
    return args[++i];
}

// The options that set one value, with the key they set and the typed-entry keyword their
// text is read under ("" for a text taken as it is): numbers are read as the window reads
// its entries, so "1/2" or "sqrt(2)" work here too.
struct ValueOption {
    std::string_view option;
    std::string_view key;
    std::string_view entry_keyword;
};

// Searched in order by find_value_option, and an option found here is handled before any named
// option in apply. The one empty keyword, for --connectivity, keeps the option's text as a plain
// text value.
constexpr ValueOption VALUE_OPTIONS[] = {
    {"--connectivity", "connectivity", ""},
    {"--merge-distance", "merge_distance", "float"},
    {"--d-min", "d_min", "d_min"},
    {"--d-max", "d_max", "d_max"},
    {"--omega-min", "omega_min", "omega_min"},
    {"--gap-ratio", "gap_ratio", "gap_ratio"},
    {"--n-ligands", "n_ligands", "n_ligands"},
    {"--spheres", "coordination_spheres", "coordination_spheres"},
    {"--delta-max", "delta_max", "delta_max"},
    {"--tax", "variable_tax", "variable_tax"},
    {"--max-atoms", "n_generated_atoms_max", "int"},
    {"--max-blocks", "max_blocks_per_file", "int"},
};

// Returns a pointer into the static table, or nullptr when the option sets no single value, which
// sends apply on to its other branches.
const ValueOption* find_value_option(std::string_view option) {
    for (const ValueOption& entry : VALUE_OPTIONS) {
        if (entry.option == option) return &entry;
    }
    return nullptr;
}

// A value for a message: a text as it is, anything else in literal form; very long values
// are cut.
std::string shown_value(const Value& value) {
    std::string text = value.is_text() ? "'" + value.as_text() + "'" : literal_text(value);
    // Cut to its first 200 characters plus "...", so a very long settings line or option value
    // does not flood the message.
    if (text.size() > 200) text = text.substr(0, 200) + "...";
    return text;
}

// Empty pieces are dropped, so "a,,b," gives {"a", "b"} and "" or "," gives no pieces. Spaces are
// not trimmed and stay part of the piece.
std::vector<std::string> split_commas(const std::string& text) {
    std::vector<std::string> pieces;
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, ',')) {
        if (!piece.empty()) pieces.push_back(piece);
    }
    return pieces;
}

// A settings value: a literal, or a text in single quotes written without escapes.
Value settings_value(const std::string& text) {
    // The literal reader is tried first. Only when it refuses the text is a text in single quotes
    // taken as the characters between them. Anything else rethrows the syntax error, which
    // read_lines reports with its line.
    try {
        return parse_literal(text);
    } catch (const LiteralSyntaxError&) {
        // The size check keeps a lone "'" from counting as both the opening and the closing quote.
        if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') return Value(text.substr(1, text.size() - 2));
        throw;
    }
}

// Graph tracing names: lower-cased, synonyms followed; a name that is neither an instruction
// (built-in or from the settings) nor a generic name within its limits is refused.
std::vector<std::string> tracing_names(const std::string& option, const std::string& text, const RunSettings& s) {
    // Built from the settings as they stand at this option, so instructions that an earlier
    // --settings file added are known, while ones added by later options are not.
    const GraphInstructionGetter getter(s.dict_graph_instructions);
    std::vector<std::string> names;
    for (std::string piece : split_commas(text)) {
        // Lower-cased byte by byte through unsigned char, since std::tolower on a negative char is
        // undefined.
        for (char& c : piece) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string name = resolve_graph_tracing_synonym(piece);
        const GenericGraphNameCheck generic = check_generic_graph_name(name);
        // A generic name outside its limits is refused with the text of the requirement it misses,
        // not with the plain "did not recognize" message.
        if (generic.status == GenericGraphNameCheck::Status::out_of_limits) {
            throw OptionError(generic_graph_requirement_text(generic.base));
        }
        // An unrecognised name with a non-empty base looks like a generic name but is not one, so
        // it is refused here.
        if (generic.status == GenericGraphNameCheck::Status::unrecognised && !generic.base.empty()) {
            throw OptionError("Did not recognize tracing instruction '" + piece + "'.");
        }
        // Every name that passes the generic checks must still lead the getter to a target with a
        // non-empty strategy.
        if (getter.get_target_dict(name).strategy.empty()) {
            throw OptionError("Did not recognize tracing instruction '" + piece + "'.");
        }
        names.push_back(name);
    }
    // Only a text of commas or an empty text gives no names. That is refused rather than clearing
    // the list.
    if (names.empty()) throw OptionError("The option " + option + " needs at least one tracing instruction.");
    return names;
}

}  // namespace

// Two checks run in turn: find_setting_value_fault names the requirement the value misses, and
// set_setting may still throw ValueError while storing it. Either becomes one OptionError naming
// the value and key. The origin is recorded only after the value is stored, so a refused value
// leaves the earlier origin in place.
void SettingsOptions::set_checked(const std::string& key, const Value& value, const std::string& origin) {
    const std::string refusal = shown_value(value) + " is not a valid entry for '" + key + "'";
    if (const auto requirement = find_setting_value_fault(key, value)) {
        throw OptionError(refusal + ", which needs " + *requirement + ".");
    }
    try {
        set_setting(settings_, key, value);
    } catch (const ValueError& error) {
        throw OptionError(refusal + ": " + error.what() + ".");
    }
    origins_.insert_or_assign(key, origin);
}

void SettingsOptions::read_file(const std::string& path) {
    // Opened in binary mode, so line ends come through as they are and read_lines strips a
    // trailing '\r' itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw OptionError("Cannot open the settings file " + path + ".");
    read_lines(file, path);
}

void SettingsOptions::read_text(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    read_lines(lines, name);
}

void SettingsOptions::read_lines(std::istream& file, const std::string& path) {
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        // Blank lines are counted too, so the numbers in messages are those of the file's own
        // lines.
        ++number;
        // Strips the '\r' of CRLF line ends, which would otherwise end up in the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const std::string where = "Line " + std::to_string(number) + " of the settings file " + path;
        // The first ';' separates key from value, so a key cannot hold ';' but a value can.
        const std::size_t separator = line.find(';');
        // For "'d_min';1.5" the separator is at index 7 and index 6 is a quote, so the key is
        // substr(1, 5) = "d_min" and the value "1.5". "';x" is refused, because separator 1 < 2
        // would make its only quote both open and close the key.
        if (line.front() != '\'' || separator == std::string::npos || separator < 2 || line[separator - 1] != '\'') {
            throw OptionError(where + " is not of the form 'key';value: " + shown_value(Value(line)));
        }
        const std::string key = line.substr(1, separator - 2);
        // An unknown key is only warned about and is still passed to set_checked.
        if (!is_run_settings_key(key)) {
            warnings_.push_back(where + ": unknown setting '" + key + "'; nothing reads it.");
        }
        try {
            set_checked(key, settings_value(line.substr(separator + 1)), "line " + std::to_string(number) +
                                                                              " of the settings file " + path);
        } catch (const std::exception& error) {
            throw OptionError(where + " cannot be applied: " + error.what());
        }
    }
}

void SettingsOptions::check_combination() const {
    const auto fault = find_settings_combination_fault(settings_);
    if (!fault) return;
    std::string sources;
    for (const std::string& key : {fault->first_key, fault->second_key}) {
        const auto origin = origins_.find(key);
        if (origin == origins_.end()) continue;
        sources += (sources.empty() ? " (" : ", ") + key + " from " + origin->second;
    }
    throw OptionError(fault->message + (sources.empty() ? "" : sources + ")") + ".");
}

const char* const SETTINGS_OPTIONS_HELP =
    "  --settings FILE         apply a settings file of lines 'key';value first\n"
    "  --central CRITERIA      central atoms: elements, labels or wildcards, comma-separated;\n"
    "                          !X must match, -X must not match\n"
    "  --ligands CRITERIA      ligand atoms, in the same form\n"
    "  --connectivity KIND     automatic (default: cation-anion bonds in ionic structures,\n"
    "                          Voronoi neighbours in metals, atomic radii in molecules),\n"
    "                          radii, distance, voronoi, gap or fixed_number\n"
    "  --merge-distance X      symmetry images and sites closer than X angstrom are one atom\n"
    "                          (default 0.1)\n"
    "  --d-min X, --d-max X    distance window in angstrom (distance, fixed_number)\n"
    "  --omega-min X           smallest solid angle of a shared Voronoi face that bonds, in\n"
    "                          degrees of solid angle (the full sphere is 720; voronoi)\n"
    "  --gap-ratio X           gap threshold as a fraction of the shortest distance (gap)\n"
    "  --n-ligands N           number of ligands (fixed_number)\n"
    "  --spheres N[,N...]      coordination spheres that form ligand sets (default 1)\n"
    "  --max-atoms N           refuse a structure that would generate more atoms than N\n"
    "                          (default 2000000; bounds the memory a structure takes)\n"
    "  --max-blocks N          refuse a CIF file with more than N data blocks with atoms\n"
    "                          (default 10000; bounds the memory a file takes)\n"
    "  --no-central            do not fit the central atoms\n"
    "  --no-ligands            do not fit the ligands\n"
    "  --voronoi               also fit the vertices of the Voronoi polyhedron around the\n"
    "                          central atoms\n"
    "  --models CRITERIA       model keywords (names, point groups, tags, synonyms)\n"
    "  --delta-max X           discard fits above this delta (default 100)\n"
    "  --tax X                 variable tax per degree of freedom (default 1.5)\n"
    "  --csm                   report S = delta^2/100 instead of delta\n"
    "  --only-best             show only the fit with the lowest taxed delta\n"
    "  --no-refinement         keep each model's best fit of the candidate series without\n"
    "                          refining it over other pairings of atoms with vertices\n"
    "  --molecules             join bonded central atoms into molecules or framework excerpts\n"
    "                          instead of coordination environments (not with the gap or\n"
    "                          fixed_number connectivity); with ligands fitted, each arrangement\n"
    "                          is a molecule part and a shell around it: use --no-ligands for\n"
    "                          whole molecules\n"
    "  --select NAMES          molecules: keep only the traced clusters (e.g. fullerenes,\n"
    "                          ring[6]), comma-separated; with ligands, keep only the shells\n"
    "                          they match\n"
    "  --reduce NAMES          replace each traced cluster by one substituent atom\n"
    "  --block NAMES           never select the traced clusters; reject the shells they match\n";

// A lone "!" or "-" has size 1 and goes to the or list as it is. "Fe,!O,-N" gives or {Fe}, and
// {O}, not {N}. Lists left empty are not assigned, so those fields keep the values of a default
// CriteriaRecord.
CriteriaRecord parse_criteria(const std::string& text) {
    CriteriaRecord criteria;
    std::vector<std::string> and_list, or_list, not_list;
    for (const std::string& piece : split_commas(text)) {
        if (piece.size() > 1 && piece.front() == '!') {
            and_list.push_back(piece.substr(1));
        } else if (piece.size() > 1 && piece.front() == '-') {
            not_list.push_back(piece.substr(1));
        } else {
            or_list.push_back(piece);
        }
    }
    if (!and_list.empty()) criteria.and_criteria = and_list;
    if (!or_list.empty()) criteria.or_criteria = or_list;
    if (!not_list.empty()) criteria.not_criteria = not_list;
    return criteria;
}

bool SettingsOptions::apply(const std::vector<std::string>& args, std::size_t& i) {
    RunSettings& s = settings_;
    const std::string& option = args[i];
    if (const ValueOption* value_option = find_value_option(option)) {
        const std::string key(value_option->key);
        const std::string& text = value_of(args, i);
        // Builds, but does not throw, the message naming the requirement of the key and the text
        // given. Both refusals below throw it.
        const auto refuse = [&] {
            return OptionError("The option " + option + " needs " + std::string(get_setting_requirement(key)) +
                               " for " + key + ", not " + shown_value(Value(text)) + ".");
        };
        // Starts as the raw text, which the empty keyword of --connectivity keeps.
        Value value(text);
        if (!value_option->entry_keyword.empty()) {
            // Numbers are read as typed entries, so "1/2" is accepted where a plain number parser
            // would refuse it.
            EntryReading reading = process_input_string(value_option->entry_keyword, text);
            if (!reading.has_value()) throw refuse();
            value = std::move(reading.value);
        }
        // The same value check as set_checked, but refused here with the option's own message.
        if (find_setting_value_fault(key, value)) throw refuse();
        set_setting(s, key, value);
        // Only value options record an origin; the other branches below set fields without one.
        origins_.insert_or_assign(key, "option " + option);
    } else if (option == "--settings") {
        // Applied at its place among the arguments, so options after it override its values and
        // options before it are overridden.
        read_file(value_of(args, i));
    } else if (option == "--central") {
        s.central_atom_criteria = parse_criteria(value_of(args, i));
    } else if (option == "--ligands") {
        s.ligand_atom_criteria = parse_criteria(value_of(args, i));
    } else if (option == "--no-central") {
        s.fit_central_atoms = false;
    } else if (option == "--no-ligands") {
        s.fit_ligands = false;
    } else if (option == "--voronoi") {
        s.fit_voronoi = true;
    } else if (option == "--models") {
        s.model_criteria = parse_criteria(value_of(args, i));
    } else if (option == "--csm") {
        s.fit_metric = "csm";
    } else if (option == "--only-best") {
        s.output_only_best_model = true;
    } else if (option == "--no-refinement") {
        s.assignment_refinement = false;
    } else if (option == "--molecules") {
        s.create_molecules = true;
    } else if (option == "--select") {
        // Each of --select, --reduce and --block replaces the list set by an earlier use of the
        // same option rather than adding to it.
        s.dict_graph_tracing_keys.select = tracing_names(option, value_of(args, i), s);
    } else if (option == "--reduce") {
        s.dict_graph_tracing_keys.reduce = tracing_names(option, value_of(args, i), s);
    } else if (option == "--block") {
        s.dict_graph_tracing_keys.block = tracing_names(option, value_of(args, i), s);
    } else {
        return false;
    }
    return true;
}

}  // namespace morphalyst::cli
