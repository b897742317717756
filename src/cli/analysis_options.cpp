#include "cli/analysis_options.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <cmath>
#include <sstream>

#include "core/run/literal_reader.hpp"
#include "core/run/text_forms.hpp"
#include "core/run/settings_keys.hpp"
#include "core/run/typed_entries.hpp"
#include "core/tracing/graph_instruction_getter.hpp"
#include "core/tracing/graph_tracing_vocabulary.hpp"

namespace morphalyst::cli {
namespace {

const std::string& value_of(const std::vector<std::string>& args, std::size_t& i) {
    if (i + 1 >= args.size()) throw OptionError("The option " + args[i] + " needs a value.");
    return args[++i];
}

// Numbers and whole numbers are read as the window reads its entries, so "1/2" or
// "sqrt(2)" work here too.
double number_of(const std::string& option, const std::string& text) {
    const EntryReading reading = process_input_string("float", text);
    if (!reading.has_value()) throw OptionError("The option " + option + " needs a number, not '" + text + "'.");
    return reading.value.as_double();
}

int integer_of(const std::string& option, const std::string& text) {
    const EntryReading reading = process_input_string("int", text);
    if (!reading.has_value()) {
        throw OptionError("The option " + option + " needs a whole number, not '" + text + "'.");
    }
    return static_cast<int>(reading.value.as_int());
}

double non_negative(const std::string& option, const std::string& text) {
    const double value = number_of(option, text);
    if (value < 0.0) throw OptionError("The option " + option + " needs a number of at least 0, not '" + text + "'.");
    return value;
}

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
    try {
        return parse_literal(text);
    } catch (const LiteralSyntaxError&) {
        if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') return Value(text.substr(1, text.size() - 2));
        throw;
    }
}

// Graph tracing names: lower-cased, synonyms followed; a name that is neither an instruction
// (built-in or from the settings) nor a generic name within its limits is refused.
std::vector<std::string> tracing_names(const std::string& option, const std::string& text, const RunSettings& s) {
    const GraphInstructionGetter getter(s.dict_graph_instructions);
    std::vector<std::string> names;
    for (std::string piece : split_commas(text)) {
        for (char& c : piece) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string name = resolve_graph_tracing_synonym(piece);
        const GenericGraphNameCheck generic = check_generic_graph_name(name);
        if (generic.status == GenericGraphNameCheck::Status::out_of_limits) {
            throw OptionError(generic_graph_requirement_text(generic.base));
        }
        if (generic.status == GenericGraphNameCheck::Status::unrecognised && !generic.base.empty()) {
            throw OptionError("Did not recognize tracing instruction '" + piece + "'.");
        }
        if (getter.get_target_dict(name).strategy.empty()) {
            throw OptionError("Did not recognize tracing instruction '" + piece + "'.");
        }
        names.push_back(name);
    }
    if (names.empty()) throw OptionError("The option " + option + " needs at least one tracing instruction.");
    return names;
}

}  // namespace

void read_settings_file(const std::string& path, RunSettings& settings) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw OptionError("Cannot open the settings file " + path + ".");
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const std::string where = "Line " + std::to_string(number) + " of the settings file " + path;
        const std::size_t separator = line.find(';');
        if (line.front() != '\'' || separator == std::string::npos || separator < 2 || line[separator - 1] != '\'') {
            throw OptionError(where + " is not of the form 'key';value: " + line);
        }
        const std::string key = line.substr(1, separator - 2);
        try {
            set_setting(settings, key, settings_value(line.substr(separator + 1)));
            if (!setting_obeys_entry_rules(settings, key)) {
                throw OptionError(literal_text(get_setting(settings, key)) + " is not a valid entry for '" + key + "'");
            }
        } catch (const std::exception& error) {
            throw OptionError(where + " cannot be applied: " + error.what());
        }
    }
}

const char* const SETTINGS_OPTIONS_HELP =
    "  --settings FILE         apply a settings file of lines 'key';value first\n"
    "  --central CRITERIA      central atoms: elements, labels or wildcards, comma-separated;\n"
    "                          !X must match, -X must not match\n"
    "  --ligands CRITERIA      ligand atoms, in the same form\n"
    "  --connectivity KIND     radii (default), distance, voronoi, gap or fixed_number\n"
    "  --d-min X, --d-max X    distance window in angstrom (distance, fixed_number)\n"
    "  --omega-min X           smallest solid angle of a shared Voronoi face that bonds, in\n"
    "                          degrees of solid angle (the full sphere is 720; voronoi)\n"
    "  --gap-ratio X           gap threshold as a fraction of the shortest distance (gap)\n"
    "  --n-ligands N           number of ligands (fixed_number)\n"
    "  --spheres N[,N...]      coordination spheres that form ligand sets (default 1)\n"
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

bool apply_settings_option(const std::vector<std::string>& args, std::size_t& i, RunSettings& s) {
    const std::string& option = args[i];
    if (option == "--settings") {
        read_settings_file(value_of(args, i), s);
    } else if (option == "--central") {
        s.central_atom_criteria = parse_criteria(value_of(args, i));
    } else if (option == "--ligands") {
        s.ligand_atom_criteria = parse_criteria(value_of(args, i));
    } else if (option == "--connectivity") {
        const std::string& kind = value_of(args, i);
        if (kind != "radii" && kind != "distance" && kind != "voronoi" && kind != "gap" && kind != "fixed_number") {
            throw OptionError("The connectivity must be radii, distance, voronoi, gap or fixed_number, not '" + kind +
                              "'.");
        }
        s.connectivity = kind;
    } else if (option == "--d-min") {
        s.d_min = non_negative(option, value_of(args, i));
    } else if (option == "--d-max") {
        s.d_max = non_negative(option, value_of(args, i));
    } else if (option == "--omega-min") {
        s.omega_min = non_negative(option, value_of(args, i));
    } else if (option == "--gap-ratio") {
        s.gap_ratio = non_negative(option, value_of(args, i));
    } else if (option == "--n-ligands") {
        s.n_ligands = integer_of(option, value_of(args, i));
        if (s.n_ligands < 1) throw OptionError("The option --n-ligands needs at least 1 ligand.");
    } else if (option == "--spheres") {
        const std::string& text = value_of(args, i);
        const EntryReading reading = process_input_string("coordination_spheres", text);
        if (!reading.has_value() || reading.value.size() == 0) {
            throw OptionError("The option --spheres needs whole numbers of at least 1, not '" + text + "'.");
        }
        std::vector<int> spheres;
        for (const Value& sphere : reading.value.sequence_items()) spheres.push_back(static_cast<int>(sphere.as_int()));
        s.coordination_spheres = spheres;
    } else if (option == "--no-central") {
        s.fit_central_atoms = false;
    } else if (option == "--no-ligands") {
        s.fit_ligands = false;
    } else if (option == "--voronoi") {
        s.fit_voronoi = true;
    } else if (option == "--models") {
        s.model_criteria = parse_criteria(value_of(args, i));
    } else if (option == "--delta-max") {
        s.delta_max = non_negative(option, value_of(args, i));
    } else if (option == "--tax") {
        s.variable_tax = non_negative(option, value_of(args, i));
    } else if (option == "--csm") {
        s.fit_metric = "csm";
    } else if (option == "--only-best") {
        s.output_only_best_model = true;
    } else if (option == "--no-refinement") {
        s.assignment_refinement = false;
    } else if (option == "--molecules") {
        s.create_molecules = true;
    } else if (option == "--select") {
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
