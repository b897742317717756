/*
 * Backs the custom-model editor. It turns belt records to and from the ", "-joined "key = value"
 * lines of the belt list, and reads a new belt from its entry fields. It keeps the parameter
 * bundles, which are variables with a domain and formulas for constrained parameters, and it
 * builds the full ModelRecord and checks it before it is stored. bundle_line_items numbers the
 * bundle list, so bundle_lines, bundle_entry_of_line and remove_bundle_line agree on what each
 * line means. Every check returns its first problem as a message, with the empty string meaning no
 * problem.
 */
#include "core/models/custom_model_rules.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/models/belt_completion.hpp"
#include "core/models/math_errors.hpp"
#include "core/models/model_precursor.hpp"
#include "core/models/model_variables.hpp"
#include "core/models/parse_math.hpp"
#include "core/base/text_forms.hpp"
#include "core/settings/typed_entries.hpp"
#include "core/structures/vector_ops.hpp"
#include "core/settings/criteria_lines.hpp"
#include "core/settings/criteria_vocabulary.hpp"

namespace morphalyst::gui {
namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // Spaces and tabs are cut at both ends; a text made only of those gives the empty string.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string without_spaces(std::string text) {
    // Removes spaces and tabs inside the text as well, so "a b" becomes "ab".
    std::erase_if(text, [](char c) { return c == ' ' || c == '\t'; });
    return text;
}

std::vector<std::string> split_at(const std::string& text, const std::string& separator) {
    // Empty pieces are kept: "a, , b" gives "a", "" and "b", and a text without the separator
    // gives itself as the only piece.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t found = text.find(separator); found != std::string::npos; found = text.find(separator, start)) {
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string value_text(const BeltValue& value) {
    if (value.is_int()) return std::to_string(value.as_int());
    if (value.is_double()) return double_literal_text(value.as_number());
    return value.as_text();
}

BeltValue belt_value_of(const Value& value) {
    // Integers are stored as int, other numbers as double, and anything else as text.
    if (value.is_int()) return static_cast<int>(value.as_int());
    if (value.is_number()) return value.as_double();
    return value.as_text();
}

// A number in the text form belt lines write ("4", "-0.25", "1e-05"), else nothing.
std::optional<BeltValue> number_of(const std::string& text) {
    // Only digits, signs, dots and 'e' may appear; a leading '+' is skipped because
    // std::from_chars does not accept it.
    if (text.empty() || text.find_first_not_of(".+-0123456789e") != std::string::npos) return std::nullopt;
    const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    // A text without '.' or 'e' is tried as int first; one out of int range, such as "3000000000",
    // falls through to the double reading.
    if (text.find_first_of(".e") == std::string::npos) {
        int number = 0;
        const auto [rest, error] = std::from_chars(begin, end, number);
        if (error == std::errc() && rest == end) return BeltValue(number);
    }
    double number = 0.0;
    const auto [rest, error] = std::from_chars(begin, end, number);
    // Infinite or NaN readings are refused, as are texts with characters left over, such as "1-2".
    if (error == std::errc() && rest == end && std::isfinite(number)) return BeltValue(number);
    return std::nullopt;
}

bool keeps_text(const std::string& key) {
    // read_belt leaves values under these keys as text even when they look like numbers, so h = 2
    // stays the text "2".
    return key == "sc" || key.ends_with("h") || key.ends_with("w") || key.ends_with("phi");
}

// "~~h" -> "~h": the advanced key a belt key stands for.
std::string advanced_key(const std::string& key) { return reduced_parameter_type(key); }

// Both match any key that starts with "~" and reduces through advanced_key to the w modulation or
// its init.
bool is_w_modulation(const std::string& key) { return key.starts_with("~") && advanced_key(key) == "~w"; }
bool is_w_modulation_init(const std::string& key) { return key.starts_with("~") && advanced_key(key) == "~w_init"; }

double number_or(const BeltRecord& belt, const std::string& key, double fallback) {
    // Unlike get_belt_number, a text value also yields the fallback instead of throwing.
    const BeltValue* value = belt.find(key);
    return value != nullptr && value->is_number() ? value->as_number() : fallback;
}

// The error of the four checks that follow the vertex count, in their order.
std::string check_belt(const BeltRecord& belt, bool phi_init_is_invalid) {
    const int n = belt.n();
    // A one-vertex belt counts as wide unless w_init is stored as the number 0, because an absent
    // or text w_init falls back to 1.0. Any w, >w or phi key, any w modulation key, or a nonzero
    // numeric w modulation init also makes it wide.
    if (n == 1) {
        bool has_width = number_or(belt, "w_init", 1.0) != 0.0;
        for (const auto& [key, value] : belt) {
            if (key == "w" || key == ">w" || key == "phi" || is_w_modulation(key)) has_width = true;
            if (is_w_modulation_init(key) && value.is_number() && value.as_number() != 0.0) has_width = true;
        }
        if (has_width) {
            return "Belts with a single vertex (n_vertices = 1) cannot have a nonzero width or any w-type parameters! "
                   "Those would introduce a lateral imbalance, which Morphalyst is not equipped to handle propperly.";
        }
    }
    // The width error is reported before an unreadable phi_init.
    if (phi_init_is_invalid) return "Entry for phi_init must either be a valid number or 'staggered'!";
    return {};
}

std::string check_frequencies(const BeltRecord& belt) {
    const int n = belt.n();
    for (const auto& [key, value] : belt) {
        // Only integer frequencies are checked; text or double values pass.
        if (!key.ends_with("_frq") || !value.is_int()) continue;
        const int f = std::abs(value.as_int());
        // A frequency of 0 passes, while 1 and any value not dividing n fail. Example with n = 6:
        // 2, 3, 6 and -3 pass, but 1 and 4 fail.
        if (f != 0 && (f == 1 || n % f != 0)) {
            return "Your entry for " + key +
                   " would lead to a skewed or otherwise imbalanced belt! Morphalyst is not equipped to handle those "
                   "properly. Values for " + key +
                   " must be a product of one or more prime factors of the number of vertices in this belt "
                   "(n_vertices)!";
        }
    }
    return {};
}

// --- Bundles ---------------------------------------------------------------------------------

// One line of the bundle list: a variable line (no parameter) or a parameter line.
struct BundleLine {
    std::string variable;
    std::string parameter;
};

std::vector<BundleLine> bundle_line_items(const BundleState& state) {
    std::vector<BundleLine> items;
    for (const auto& [variable, formulas] : state.parameter_bundles) {
        items.push_back({variable, {}});
        for (const auto& [parameter, formula] : formulas) items.push_back({variable, parameter});
    }
    return items;
}

BundleDomain domain_of(const BundleState& state, const std::string& variable) {
    const BundleDomain* domain = state.bundle_domains.find_value(variable);
    // A variable without a stored domain gets the same default that add_bundle_entry starts a new
    // variable from.
    return domain != nullptr ? *domain : BundleDomain{0.0, 1.0, 0.5};
}

std::string values_text(const MathVariables& values) {
    std::string text;
    for (const auto& [name, value] : values) {
        if (!text.empty()) text += ", ";
        text += name + " = " + double_literal_text(value);
    }
    return text;
}

// Evaluates the function for every combination of the variables' domain values (minimum,
// maximum, initial), the first variable changing fastest.
std::string check_function(const OrderedMap<std::string, BundleDomain>& domains, const std::string& parameter,
                           const std::string& function) {
    // An empty function is not evaluated at all.
    if (function.empty()) return {};
    std::vector<std::pair<std::string, std::array<double, 3>>> variables;
    for (const auto& [name, domain] : domains) variables.push_back({name, {domain.minimum, domain.maximum, domain.initial}});
    // position works as an odometer over the three domain values of each variable. k variables
    // give 3^k evaluations, and with no variables the function is evaluated once with no values.
    std::vector<int> position(variables.size(), 0);
    while (true) {
        MathVariables values;
        for (std::size_t i = 0; i < variables.size(); ++i) values.emplace_back(variables[i].first, variables[i].second[position[i]]);
        try {
            // A non-finite result is thrown as MathUndefinedValueError so that it gets the
            // undefined-value message below.
            if (!std::isfinite(parse_math(function, values))) throw MathUndefinedValueError(function, "not finite");
        } catch (const MathSyntaxError&) {
            return "Bad syntax in function! Most likely invalid parentheses.";
        } catch (const MathUnknownNameError&) {
            return "Bad syntax in function! A valid function may contain numbers, as well as the following symbols: "
                   "'+', '-', '*', '/', '^', '(', ')', 'pi', 'sin', 'cos', 'tan', 'asin', 'acos', 'atan', 'abs'.";
        } catch (const MathError&) {
            return "Error encountered when trying to let " + values_text(values) + " for the function " + parameter +
                   " = " + function + "! It seems to be undefined for that value.";
        }
        // Example with two variables: positions run (0,0), (1,0), (2,0), (0,1) and so on, and the
        // carry leaves i at the size only after (2,2).
        std::size_t i = 0;
        while (i < position.size() && ++position[i] == 3) position[i++] = 0;
        if (i == position.size()) return {};
    }
}

// --- Model checks ------------------------------------------------------------------------------

bool is_synonym_of_another_model(const ModelTables& tables, const std::string& name) {
    // A name listed as a synonym of the model bearing that same name does not count.
    for (const auto& [model, synonyms] : tables.dict_model_synonyms) {
        if (model != name && std::find(synonyms.begin(), synonyms.end(), name) != synonyms.end()) return true;
    }
    return false;
}

std::string check_scale_parameters(const ModelPrecursor& precursor) {
    OrderedMap<std::string, std::pair<double, int>> sums;  // sc parameter -> (sum of distances, vertices)
    // Belts are grouped by their 'sc' parameter name, and prototype[b] is read as the vertices of
    // belt b. Example: four vertices at distance 1 and two at 1.5 under one name average 7/6,
    // which lies outside 1 ± 1e-5 and gives the error.
    for (std::size_t b = 0; b < precursor.belt_dicts.size(); ++b) {
        const std::string& parameter = get_belt_text(precursor.belt_dicts[b], "sc");
        // Belts without a text 'sc' value are left out.
        if (parameter.empty()) continue;
        std::pair<double, int> sum = sums.find_value(parameter) ? *sums.find_value(parameter) : std::pair{0.0, 0};
        for (const Vec3& v : precursor.prototype[b]) {
            sum.first += get_length(v);
            ++sum.second;
        }
        sums.insert_or_assign(parameter, sum);
    }
    for (const auto& [parameter, sum] : sums) {
        // A name summed over no vertices gets mean 0 and so fails.
        const double mean = sum.second > 0 ? sum.first / sum.second : 0.0;
        if (mean < 0.99999 || mean > 1.00001) {
            return "The model is invalid because the average distance from the origin to the vertices scaled by the '" +
                   parameter + "' parameter should be 1.0, but currently amounts to " + rounded_string(mean, 5) + ".";
        }
    }
    return {};
}

std::string check_coinciding_vertices(const ModelPrecursor& precursor) {
    struct Place {
        std::size_t belt;
        std::size_t vertex;
        Vec3 position;
    };
    std::vector<Place> places;
    for (std::size_t b = 0; b < precursor.prototype.size(); ++b) {
        for (std::size_t v = 0; v < precursor.prototype[b].size(); ++v) places.push_back({b, v, precursor.prototype[b][v]});
    }
    // Every pair is compared once. The first pair within 1e-6 of each other (squared distance
    // 1e-12) is reported, with belt and vertex numbers counted from 1.
    for (std::size_t i = 0; i < places.size(); ++i) {
        for (std::size_t j = i + 1; j < places.size(); ++j) {
            if (get_squared_distance(places[i].position, places[j].position) > 1e-12) continue;
            return "Vertex " + std::to_string(places[i].vertex + 1) + " of belt " + std::to_string(places[i].belt + 1) +
                   " and vertex " + std::to_string(places[j].vertex + 1) + " of belt " +
                   std::to_string(places[j].belt + 1) + " coincide at " + rounded_vec_string(places[i].position, 5) +
                   "! Every vertex needs a place of its own: check the widths and heights of the belts.";
        }
    }
    return {};
}

}  // namespace

// --- Belts ---------------------------------------------------------------------------------------

std::string belt_line(const BeltRecord& belt) {
    std::string line;
    // Writes "key = value" pieces joined by ", " in record order, which is the form read_belt
    // splits again.
    for (const auto& [key, value] : belt) {
        if (!line.empty()) line += ", ";
        line += key + " = " + value_text(value);
    }
    return line;
}

BeltRecord read_belt(const std::string& line) {
    BeltRecord belt;
    for (const std::string& piece : split_at(line, ", ")) {
        const std::size_t separator = piece.find(" = ");
        // Pieces without " = " are dropped.
        if (separator == std::string::npos) continue;
        const std::string key = piece.substr(0, separator);
        const std::string text = piece.substr(separator + 3);
        // Numbers are parsed only under keys not kept as text, and a value that is not a number
        // stays text.
        const std::optional<BeltValue> number = keeps_text(key) ? std::nullopt : number_of(text);
        belt.set(key, number ? *number : BeltValue(text));
    }
    return belt;
}

NewBelt read_new_belt(const std::vector<FieldText>& basic, const std::vector<std::pair<std::string, std::string>>& advanced) {
    NewBelt result;
    bool n_is_valid = false;
    bool phi_init_is_invalid = false;
    // The first failure ends the reading. An n above MAX_BELT_VERTICES or an invalid basic or
    // advanced field stops it at once, then come a missing n, check_belt and the frequencies. The
    // scaling warning may come together with a frequency error.
    for (const FieldText& field : basic) {
        const std::string text = trimmed(field.text);
        if (text.empty()) continue;
        if (field.key == "n") {
            const std::optional<int> n = read_decimal_integer(text);
            // An unreadable or non-positive n is skipped here and reported as a missing n after
            // all fields have been read.
            if (!n || *n < 1) continue;
            if (*n > MAX_BELT_VERTICES) {
                result.error = "Belts of more than " + std::to_string(MAX_BELT_VERTICES) +
                               " vertices are more than Morphalyst can fit or draw! Please enter a smaller number for "
                               "'n_vertices'.";
                return result;
            }
            n_is_valid = true;
            result.belt.set("n", *n);
        } else if (field.key == "phi_init") {
            // "staggered" stays text for complete_belt_dicts to resolve; anything else is
            // evaluated as a math expression.
            if (text == "staggered") {
                result.belt.set("phi_init", text);
                continue;
            }
            try {
                const double angle = parse_math(text);
                if (!std::isfinite(angle)) throw MathUndefinedValueError(text, "not finite");
                result.belt.set("phi_init", angle);
            } catch (const MathError&) {
                // The bad phi_init is only noted here; check_belt reports it after the vertex
                // count and width checks.
                phi_init_is_invalid = true;
            }
        } else {
            const EntryReading reading = process_input_string(field.key, text);
            if (!reading.has_value() || (reading.value.is_double() && !std::isfinite(reading.value.as_double()))) {
                std::string label = field.label;
                // A trailing colon of the field label is dropped from the message.
                if (label.ends_with(":")) label.pop_back();
                result.error = "Entry for " + label + " is invalid!";
                return result;
            }
            result.belt.set(field.key, belt_value_of(reading.value));
        }
    }
    for (const auto& [key, text] : advanced) {
        // The key is checked in its reduced form but stored as typed.
        const EntryReading reading = process_input_string(advanced_key(key), text);
        if (!reading.has_value()) {
            result.error = "Entry invalid for " + advanced_key(key) + "!";
            return result;
        }
        result.belt.set(key, belt_value_of(reading.value));
    }
    if (!n_is_valid) {
        result.error = "Please enter a positive integer for 'n_vertices'!";
        return result;
    }
    result.error = check_belt(result.belt, phi_init_is_invalid);
    if (!result.error.empty()) return result;
    // Reached only without an error, and the warning does not stop the frequency check below.
    if (!result.belt.has("sc") && !result.belt.has("h") && !result.belt.has("w") && !result.belt.has(">h") &&
        !result.belt.has(">w")) {
        result.warning = "Added belt contains no basic scaling parameters ('sc', 'h', 'w')! This is probably not what "
                         "you intended.";
    }
    result.error = check_frequencies(result.belt);
    return result;
}

std::string belt_field_text(const BeltRecord& belt, const std::string& key) {
    const BeltValue* value = belt.find(key);
    // An absent key gives the empty string for the field.
    return value != nullptr ? value_text(*value) : std::string();
}

std::vector<std::string> advanced_keyword_lines(const BeltRecord& belt) {
    std::vector<std::string> lines;
    for (const auto& [key, value] : belt) {
        const std::string reduced = advanced_key(key);
        // Lines are written as "key value" without "=", for keys whose reduced form is listed in
        // UNCOMMON_PARAMETERS, in record order.
        if (std::find(UNCOMMON_PARAMETERS.begin(), UNCOMMON_PARAMETERS.end(), reduced) != UNCOMMON_PARAMETERS.end()) {
            lines.push_back(key + " " + value_text(value));
        }
    }
    return lines;
}

// --- Bundles ---------------------------------------------------------------------------------------

std::string add_bundle_entry(BundleState& state, const BundleEntry& entry) {
    const std::string variable = without_spaces(entry.variable);
    const std::string parameter = without_spaces(entry.parameter);
    const std::string function = without_spaces(entry.function);
    // An entry without a variable name changes nothing and reports no error.
    if (variable.empty()) return {};
    // Reports the first forbidden character found.
    if (const auto bad = variable.find_first_of(".,+-*/^()"); bad != std::string::npos) {
        return "The variable name must not contain any of the following characters: '.,+-*/^()' ('" +
               std::string(1, variable[bad]) + "' encountered)!";
    }
    if (!process_input_string("bundle", variable).has_value()) return "Entry for variable is invalid!";
    if (!parameter.empty() && !process_input_string("parameter", parameter).has_value()) {
        return "Entry for constrained parameter is invalid!";
    }
    // A known variable keeps the bounds not typed again; a new one starts from (0, 1, 0.5).
    BundleDomain domain = domain_of(state, variable);
    for (const auto& [name, text, bound] : {std::tuple{"min", &entry.minimum, &domain.minimum},
                                            std::tuple{"max", &entry.maximum, &domain.maximum},
                                            std::tuple{"init", &entry.initial, &domain.initial}}) {
        // A blank bound keeps the domain's current value, while a typed one must evaluate to a
        // finite number.
        if (trimmed(*text).empty()) continue;
        try {
            *bound = parse_math(*text);
            if (!std::isfinite(*bound)) throw MathUndefinedValueError(*text, "not finite");
        } catch (const MathError&) {
            return std::string("Variable range ") + name + " must be a valid number!";
        }
    }
    // Example: min 0, initial 2 and max 1 are refused.
    if (!(domain.minimum <= domain.initial && domain.initial <= domain.maximum)) {
        return "Variable range invalid! The values must satisfy min <= initial <= max.";
    }
    // The checks run on a copy, so a failed function check leaves the stored domains unchanged.
    OrderedMap<std::string, BundleDomain> domains = state.bundle_domains;
    domains.insert_or_assign(variable, domain);
    if (std::string problem = check_function(domains, parameter, function); !problem.empty()) return problem;

    // A new variable gets an empty formula map. A formula is stored only when both a parameter and
    // a function were given; otherwise only the variable and its domain change.
    if (!state.parameter_bundles.contains(variable)) state.parameter_bundles.insert_or_assign(variable, FormulaMap{});
    if (!parameter.empty() && !function.empty()) {
        state.parameter_bundles.at(variable).insert_or_assign(parameter, function);
    }
    state.bundle_domains = std::move(domains);
    return {};
}

std::vector<std::string> bundle_lines(const BundleState& state) {
    std::vector<std::string> lines;
    for (const BundleLine& item : bundle_line_items(state)) {
        if (item.parameter.empty()) {
            const BundleDomain domain = domain_of(state, item.variable);
            // A variable line shows its domain as min <= initial <= max followed by a colon, and
            // parameter lines are indented by four spaces beneath it.
            lines.push_back(item.variable + " (" + double_literal_text(domain.minimum) +
                            " <= " + double_literal_text(domain.initial) + " <= " + double_literal_text(domain.maximum) +
                            "):");
        } else {
            lines.push_back("    " + item.parameter + " = " + *state.parameter_bundles.find_value(item.variable)->find_value(item.parameter));
        }
    }
    return lines;
}

BundleEntry bundle_entry_of_line(const BundleState& state, int line) {
    const std::vector<BundleLine> items = bundle_line_items(state);
    // A line outside the list gives a default entry.
    if (line < 0 || line >= static_cast<int>(items.size())) return {};
    const BundleLine& item = items[static_cast<std::size_t>(line)];
    const BundleDomain domain = domain_of(state, item.variable);
    BundleEntry entry{item.variable, double_literal_text(domain.minimum), double_literal_text(domain.initial),
                      double_literal_text(domain.maximum), {}, {}};
    // A variable line leaves parameter and function empty.
    if (!item.parameter.empty()) {
        entry.parameter = item.parameter;
        entry.function = *state.parameter_bundles.find_value(item.variable)->find_value(item.parameter);
    }
    return entry;
}

void remove_bundle_line(BundleState& state, int line) {
    const std::vector<BundleLine> items = bundle_line_items(state);
    if (line < 0 || line >= static_cast<int>(items.size())) return;
    const BundleLine& item = items[static_cast<std::size_t>(line)];
    // A variable line drops the variable with all its formulas and its domain. A parameter line
    // removes only that formula and keeps the variable, even when it has no formula left.
    if (item.parameter.empty()) {
        state.parameter_bundles.erase(item.variable);
        state.bundle_domains.erase(item.variable);
    } else {
        state.parameter_bundles.at(item.variable).erase(item.parameter);
    }
}

// --- The model -------------------------------------------------------------------------------------

ModelRecord read_full(const GeneralFields& fields, const InfoRecord& loaded, const std::vector<std::string>& belt_lines,
                      const BundleState& bundles) {
    ModelRecord record;
    record.name = fields.name;
    record.synonyms = fields.synonyms;
    InfoRecord& info = record.info;
    // Starts from the loaded info so that fields this form does not edit are kept; the tags are
    // then rebuilt from "#custom".
    info = loaded;
    info.tags = {"#custom"};
    for (const std::string& tag : fields.tags) {
        // Leading and trailing '#' are cut and one is put back, so "##chiral#" becomes "#chiral";
        // a tag that is empty or only '#' is skipped.
        const auto first = tag.find_first_not_of('#');
        if (first == std::string::npos) continue;
        info.tags.insert("#" + tag.substr(first, tag.find_last_not_of('#') - first + 1));
    }
    info.point_group = without_spaces(fields.point_group);
    // An empty point group or axis is stored as "?".
    if (info.point_group.empty()) info.point_group = "?";
    info.axis = without_spaces(fields.axis);
    if (info.axis.empty()) info.axis = "?";
    info.mol_exclusive = fields.mol_exclusive;
    info.central_atom_is_assigned = fields.central_atom_is_assigned;
    info.chiral = fields.chiral;
    // Oblate wins when both boxes are set. When neither is set, a loaded shape type other than
    // prolate or oblate is kept.
    if (fields.oblate) {
        info.shape_type = "oblate";
    } else if (fields.prolate) {
        info.shape_type = "prolate";
    } else if (info.shape_type == "prolate" || info.shape_type == "oblate") {
        info.shape_type.clear();
    }
    for (const std::string& line : belt_lines) record.belts.push_back(read_belt(line));

    info.parameter_bundles = {};
    info.bundle_domains = {};
    for (const auto& [variable, formulas] : bundles.parameter_bundles) {
        // Variables without formulas are dropped together with their domains.
        if (formulas.empty()) continue;
        info.parameter_bundles.insert_or_assign(variable, formulas);
        info.bundle_domains.insert_or_assign(variable, domain_of(bundles, variable));
    }
    info.n_variables = count_model_variables(info, record.belts);
    info.n_vertices = 0;
    for (const BeltRecord& belt : record.belts) {
        const BeltValue* n = belt.find("n");
        // Only integer n values add to n_vertices.
        if (n != nullptr && n->is_int()) info.n_vertices += n->as_int();
    }
    // A single belt with no shape type, one variable, h_init 0 and a nonzero w_init (absent counts
    // as 1.0) is marked regular.
    if (record.belts.size() == 1 && info.shape_type.empty() && info.n_variables == 1 &&
        number_or(record.belts.front(), "h_init", 1.0) == 0.0 && number_or(record.belts.front(), "w_init", 1.0) != 0.0) {
        info.shape_type = "regular";
    }
    return record;
}

GeneralFields general_fields_of(const ModelRecord& record) {
    const InfoRecord& info = record.info;
    GeneralFields fields;
    // Copies back the fields that read_full takes from the form, so the form can be filled again
    // from a stored record.
    fields.name = record.name;
    fields.point_group = info.point_group;
    fields.axis = info.axis;
    fields.synonyms = record.synonyms;
    fields.tags.assign(info.tags.begin(), info.tags.end());
    fields.mol_exclusive = info.mol_exclusive;
    fields.central_atom_is_assigned = info.central_atom_is_assigned;
    fields.chiral = info.chiral;
    fields.prolate = info.shape_type == "prolate";
    fields.oblate = info.shape_type == "oblate";
    return fields;
}

BundleState bundle_state_of(const InfoRecord& info) { return {info.parameter_bundles, info.bundle_domains}; }

std::string check_custom_model(const ModelRecord& record, const ModelTables& tables,
                               const std::set<std::string>& custom_model_names) {
    // Checks run in this order and the first failure is returned; the empty string means the model
    // passes.
    const std::string& name = record.name;
    if (name.empty()) return "Please enter a name for this model!";
    // The configuration files separate names by ";", relation lines by ":".
    if (name.find_first_of(";:") != std::string::npos) return "Entry for name is invalid!";
    // A name is taken when a model that is not custom already uses it, or when it is a synonym of
    // another model. A custom model of that name may be overwritten.
    if ((tables.dict_model_bits_n_bobs.contains(name) && !custom_model_names.contains(name)) ||
        is_synonym_of_another_model(tables, name)) {
        return "This model name is already taken! Only custom models can be overwritten.";
    }
    if (record.belts.empty()) return "Please insert at least one belt into this model!";
    std::unique_ptr<ModelPrecursor> precursor;
    try {
        // The message of any exception raised while building the precursor is shown as it is.
        precursor = std::make_unique<ModelPrecursor>(record);
    } catch (const std::exception& failure) {
        return failure.what();
    }
    const Vec3 centroid = get_centroid(precursor->get_flat_prototype());
    // The centroid must lie within about 1e-5 of the origin (squared length 1e-10).
    if (get_squared_length(centroid) > 1e-10) {
        // Rounding noise of a coordinate that is zero would show as "-0.00000".
        Vec3 shown = centroid;
        for (double& coordinate : shown) {
            if (std::abs(coordinate) < 5e-6) coordinate = 0.0;
        }
        return "The model is currently invalid because its centroid lies at " + rounded_vec_string(shown, 5) +
               ". The model must be centered at the origin to ensure valid fitting behavior.";
    }
    if (std::string problem = check_scale_parameters(*precursor); !problem.empty()) return problem;
    if (!check_balance(precursor->belt_dicts, record.info.parameter_bundles, "h")) {
        return "The h-type parameters in your model do not combine in a valid way. Belts with h-parameters must "
               "either come in counterbalancing pairs or else there must be multiple h-type parameters, with one of "
               "them named 'h*'. Counterbalance is achieved by prefixing one of the parameter names with a minus sign";
    }
    if (!check_balance(precursor->belt_dicts, record.info.parameter_bundles, "phi")) {
        return "The phi-type parameters in your model do not combine in a valid way. Belts with phi-parameters must "
               "either come in counterrotating pairs or else there must be multiple phi-type parameters, with one of "
               "them named 'phi*'. Counterrotation is achieved by prefixing one of the parameter names with a minus "
               "sign";
    }
    // Any two equal belt records fail, compared as the precursor holds them.
    const BeltRecords& completed = precursor->belt_dicts;
    for (std::size_t i = 0; i < completed.size(); ++i) {
        for (std::size_t j = i + 1; j < completed.size(); ++j) {
            if (completed[i] == completed[j]) return "Found two equivalent belts! You probably forgot a minus somewhere.";
        }
    }
    // Coinciding vertices are checked last, on the precursor's prototype.
    return check_coinciding_vertices(*precursor);
}

bool check_balance(const BeltRecords& belts, const ParameterBundles& bundles, const std::string& type) {
    // Parameters constrained by any bundle formula are left out of the balance, compared without
    // their sign.
    std::set<std::string> constrained;
    for (const auto& [variable, formulas] : bundles) {
        for (const auto& [parameter, formula] : formulas) constrained.insert(parameter);
    }
    const std::string star = type + "*";
    std::vector<std::pair<std::string, int>> records;
    // Only belts whose type key holds text count. Each is recorded with its parameter and vertex
    // count, since a pair must match in both.
    for (const BeltRecord& belt : belts) {
        const BeltValue* value = belt.find(type);
        if (value == nullptr || !value->is_text() || constrained.contains(strip_sign(value->as_text()))) continue;
        const BeltValue* n = belt.find("n");
        records.emplace_back(value->as_text(), n != nullptr && n->is_int() ? n->as_int() : 0);
    }
    std::size_t pairs = 0;
    std::set<std::pair<std::string, int>> paired;
    bool has_star = false;
    bool only_star = !records.empty();
    for (const auto& [parameter, n] : records) {
        if (parameter == star) {
            has_star = true;
            continue;
        }
        only_star = false;
        // Negative names count only against their positive partner, and a name already paired is
        // skipped.
        if (parameter.starts_with("-") || paired.contains({parameter, n})) continue;
        const auto c = static_cast<std::size_t>(std::count(records.begin(), records.end(), std::pair{parameter, n}));
        const auto c_minus = static_cast<std::size_t>(std::count(records.begin(), records.end(), std::pair{"-" + parameter, n}));
        // Example: h1 and -h1 on two 4-vertex belts make one pair. h1 on a 4-vertex belt and -h1
        // on a 6-vertex belt pair nothing. An unequal count with some negatives present fails at
        // once.
        if (c == c_minus) {
            pairs += c;
            paired.insert({parameter, n});
        } else if (c_minus > 0) {
            return false;
        }
    }
    // Any unpaired record fails unless a star parameter is present, and a star alone fails. With
    // no records the balance holds.
    if (records.size() > 2 * pairs && !has_star) return false;
    return !(has_star && only_star);
}

}  // namespace morphalyst::gui
