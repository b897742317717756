/*
 * Turns the tracing editor's field texts into values and checks a proposed new instruction against
 * the working copy of instructions. read_tracing_fields parses each field and stops at the first
 * invalid or negative entry. check_new_instruction checks the name, strategy and components and
 * adjusts the record for the strategy. It refuses a record that would contain itself, puts the
 * keys in field order and lets graph_instruction_from_value reject what it cannot build. Each
 * refusal returns only the name and the error.
 */
#include "core/tracing/tracing_instruction_rules.hpp"

#include <algorithm>
#include <set>

#include "core/settings/typed_entries.hpp"
#include "core/tracing/graph_instruction.hpp"
#include "core/tracing/graph_instruction_table.hpp"
#include "core/tracing/graph_tracing_vocabulary.hpp"

namespace morphalyst::gui {
namespace {

// The record's keys, in the order of the editor's fields.
constexpr std::array<const char*, 7> RECORD_KEYS{"strategy",         "component_clusters", "n_atoms",           "n_vertices",
                                                 "set_overlaps",     "dict_atom_degrees",  "dict_dendritic_ids"};

// Commas inside parentheses become blanks: «(3, 2): 2» reads like «(3 2): 2».
std::string without_inner_commas(std::string text) {
    int depth = 0;
    for (char& c : text) {
        if (c == '(') ++depth;
        // Depth never drops below zero, so a stray ')' does not make later commas count as inside:
        // «(3, 2): 2, (1, 4): 1» becomes «(3  2): 2, (1  4): 1».
        if (c == ')') depth = std::max(0, depth - 1);
        if (c == ',' && depth > 0) c = ' ';
    }
    return text;
}

std::string stripped_name(const std::string& text) {
    // Strips leading and trailing '>' and '$' characters: ">>ring$" gives "ring", and a text made
    // only of them gives an empty name.
    const auto first = text.find_first_not_of(">$");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(">$") - first + 1);
}

std::vector<std::string> component_names(const Value* components) {
    std::vector<std::string> names;
    // Only text items of a sequence count; a missing or non-sequence value gives no names.
    if (components == nullptr || !components->is_sequence()) return names;
    for (const Value& item : components->sequence_items()) {
        if (item.is_text()) names.push_back(item.as_text());
    }
    return names;
}

int int_or_zero(const Value& fields, const char* key) {
    const Value* value = fields.find(key);
    // A missing or non-integer entry reads as 0, which the later checks refuse (no atoms, or fewer
    // than 2 vertices).
    return value != nullptr && value->is_int() ? static_cast<int>(value->as_int()) : 0;
}

bool holds(const Value& fields, const char* key) {
    const Value* value = fields.find(key);
    return value != nullptr && holds_a_value(*value);
}

// Whether following components from the new record leads back to its name.
bool is_built_from_itself(const std::string& name, const std::vector<std::string>& components, const Value& working_copy) {
    // Depth-first walk over the components, with synonyms resolved. seen stops cycles among
    // existing records, and names that are absent or not maps are leaves. Example: a new "A" whose
    // component "B" lists "A" returns true.
    std::vector<std::string> open = components;
    std::set<std::string> seen;
    while (!open.empty()) {
        const std::string next = resolve_graph_tracing_synonym(open.back());
        open.pop_back();
        if (next == name) return true;
        if (!seen.insert(next).second) continue;
        const Value* record = working_copy.find(next);
        if (record == nullptr || !record->is_map()) continue;
        for (const std::string& component : component_names(record->find("component_clusters"))) open.push_back(component);
    }
    return false;
}

}  // namespace

TracingFieldsReading read_tracing_fields(const std::vector<TracingField>& fields) {
    TracingFieldsReading reading;
    Map values;
    for (const TracingField& field : fields) {
        const std::string text = field.key == "dict_dendritic_ids" ? without_inner_commas(field.text) : field.text;
        const EntryReading entry = process_input_string(field.key, text);
        bool valid = !entry.is_invalid();
        // Counts of atoms and vertices cannot be negative.
        if (entry.has_value() && entry.value.is_int() && entry.value.as_int() < 0) valid = false;
        if (!valid) {
            std::string label = field.label;
            // A trailing colon is dropped from the label: "Number of atoms:" gives "Entry for
            // Number of atoms is invalid!".
            if (label.ends_with(":")) label.pop_back();
            reading.error = "Entry for " + label + " is invalid!";
            return reading;
        }
        // Fields without a value are left out, so later lookups find no key for them.
        if (entry.has_value()) values.entries.emplace_back(field.key, entry.value);
    }
    reading.values = Value(std::move(values));
    return reading;
}

NewInstruction check_new_instruction(const Value& fields, const Value& working_copy) {
    NewInstruction result;
    const Value* name_value = fields.find("graph_name");
    result.name = name_value != nullptr && name_value->is_text() ? stripped_name(name_value->as_text()) : std::string();
    const auto refuse = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };
    if (result.name.empty()) return refuse("Please enter a name for this graph tracing instruction!");
    // Names are compared after stripping, so ">ring" collides with an existing "ring".
    if (working_copy.find(result.name) != nullptr) return refuse("This name is already taken!");
    const Value* strategy_value = fields.find("strategy");
    std::string strategy = strategy_value != nullptr && strategy_value->is_text() ? strategy_value->as_text() : "";
    if (std::find(SET_ALL_GRAPH_TRACING_STRATEGIES.begin(), SET_ALL_GRAPH_TRACING_STRATEGIES.end(), strategy) ==
        SET_ALL_GRAPH_TRACING_STRATEGIES.end()) {
        return refuse("The strategy you entered is invalid! Valid strategies include 'doublet', 'chain', 'ring', "
                      "'star', 'complete_graph', 'slice', 'propeller', 'wheel', 'hourglass', 'mesh', 'collection'.");
    }
    std::vector<std::string> components = component_names(fields.find("component_clusters"));
    if (components.empty() && (holds(fields, "set_overlaps") || holds(fields, "dict_atom_degrees") ||
                               holds(fields, "dict_dendritic_ids"))) {
        return refuse("You gave information on the number of shared atoms, atom degrees, or dendritic atom IDs, which "
                      "are meaningless or at least superfluous without any components! Please recconsider.");
    }

    Value record = fields;
    // Rebuilds the record without the given keys, keeping the order of the rest.
    const auto drop = [&record](std::initializer_list<const char*> keys) {
        Map kept;
        for (const auto& [key, value] : record.as_map().entries) {
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key.as_text() == k; })) {
                kept.entries.emplace_back(key, value);
            }
        }
        record = Value(std::move(kept));
    };
    if (strategy == "collection") {
        drop({"n_atoms", "n_vertices", "set_overlaps", "dict_atom_degrees", "dict_dendritic_ids"});
        if (components.size() < 2) return refuse("A collection must consist of two or more (pseudo-)components!");
    } else if (strategy == "mesh") {
        Map degrees;
        if (const Value* entered = fields.find("dict_atom_degrees"); entered != nullptr && entered->is_map()) {
            // Mesh degrees keep only their keys; every count becomes 0.
            for (const auto& [degree, count] : entered->as_map().entries) degrees.entries.emplace_back(degree, 0);
        }
        record.insert_or_assign("dict_atom_degrees", Value(std::move(degrees)));
        drop({"n_atoms", "n_vertices", "dict_dendritic_ids"});
    } else {
        const int n = int_or_zero(fields, "n_vertices");
        const int a = int_or_zero(fields, "n_atoms");
        if (components.size() == 1) {
            // A single component is paired with itself: ["x"] becomes ("x", "x").
            components.push_back(components.front());
            record.insert_or_assign("component_clusters", Value::tuple({components[0], components[1]}));
        } else if (components.size() > 2) {
            return refuse("There can be no more than two components per set of instructions! However, multiple "
                          "instruction sets can be hierarchically combined to achieve the intended goal. For example, "
                          "to construct a chain of three different components, create a doublet of component 1 and 2, "
                          "then combines that one with component 3.");
        }
        if (a == 0) return refuse("You must make an entry for the number of atoms in the target graph!");
        // Two vertices always mean a doublet. This is set before the limit checks, which then
        // apply to "doublet".
        if (n == 2) {
            strategy = "doublet";
            record.insert_or_assign("strategy", strategy);
        }
        if (n < 2) return refuse("The number of vertices must be greater than 1!");
        if (const auto* correction = DICT_GRAPH_TRACING_AUTOCORRECTIONS().find_value(strategy);
            correction != nullptr && n < correction->first) {
            return refuse("The number of components must be at least " + std::to_string(correction->first) +
                          " for the '" + strategy + "' strategy! You might want to use the '" + correction->second +
                          "' strategy instead.");
        }
        // Example: components A and B with n = 5 are refused.
        if (strategy == "ring" && components.size() == 2 && components[0] != components[1] && n % 2 == 1) {
            return refuse("A ring of two different components must have an even number of members (component "
                          "clusters)!");
        }
        if (strategy == "propeller" && n % 2 == 0) {
            return refuse("A propeller graph must have an odd number of component clusters (at least 5)!");
        }
    }
    // The self-containment check applies to every strategy, including collections and meshes.
    if (is_built_from_itself(result.name, components, working_copy)) {
        return refuse("The graph tracing instruction '" + result.name + "' is built from itself through its components.");
    }
    // The record in field order, without the name.
    Map ordered;
    // Keys outside RECORD_KEYS, such as graph_name, are not carried into the record.
    for (const char* key : RECORD_KEYS) {
        if (const Value* value = record.find(key)) ordered.entries.emplace_back(key, *value);
    }
    result.record = Value(std::move(ordered));
    try {
        // Built only to validate; its ValueError message becomes the refusal.
        graph_instruction_from_value(result.name, result.record);
    } catch (const ValueError& failure) {
        return refuse(failure.what());
    }
    return result;
}

}  // namespace morphalyst::gui
