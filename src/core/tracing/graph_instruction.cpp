/*
 * Converts tracing instructions between the typed GraphInstruction record and the generic Value
 * form used by settings and configuration files. It also answers overlap queries. Writing builds a
 * Map that holds only the fields that are present. Reading walks a Map's entries, dispatches on
 * each text key, and lets a RecordReader check the kind of every value, so any bad entry throws
 * ValueError naming both the instruction and the key. Reading also sorts and deduplicates
 * set_overlaps, which the binary search in allows_overlap depends on.
 */
#include "core/tracing/graph_instruction.hpp"

#include <algorithm>
#include <limits>

namespace morphalyst {

// Binary search needs set_overlaps in ascending order. Reading sorts and deduplicates it, but
// records built in code must already list it that way. With {8, 9, 10}, an overlap of 9 is allowed
// and 7 is not; an empty list allows nothing.
bool GraphInstruction::allows_overlap(int n_shared_atoms) const {
    return std::binary_search(set_overlaps.begin(), set_overlaps.end(), n_shared_atoms);
}

namespace {

// Copies each degree/count pair into a Map in the OrderedMap's iteration order, so {1: 4, 3: 2} is
// written as {1: 4, 3: 2}.
Value counts_to_value(const DegreeCounts& counts) {
    Map map;
    for (const auto& [degree, count] : counts) map.entries.emplace_back(degree, count);
    return Value(std::move(map));
}

// Each shell-size vector becomes a Tuple key, so the id {4, 6, 1} with count 12 is written as the
// entry (4, 6, 1) -> 12.
Value dendritic_counts_to_value(const DendriticIdCounts& counts) {
    Map map;
    for (const auto& [id, count] : counts) {
        Tuple key;
        for (const int shell : id) key.items.emplace_back(shell);
        map.entries.emplace_back(Value(std::move(key)), count);
    }
    return Value(std::move(map));
}

// Validates one value of a record at a time. It holds only the instruction name, which every error
// message carries next to the failing key.
class RecordReader {
public:
    explicit RecordReader(std::string_view name) : name_(name) {}

    [[noreturn]] void fail(std::string_view key, std::string_view expected) const {
        throw ValueError("The graph tracing instruction '" + name_ + "' has an invalid entry for '" +
                         std::string(key) + "': expected " + std::string(expected) + ".");
    }

    // Checks the kind first and then the range, so the narrowing cast runs only on values that
    // fit. Where int is 32 bits, 2147483648 is rejected as not an integer.
    int read_int(std::string_view key, const Value& value) const {
        if (!value.is_int() || value.as_int() < std::numeric_limits<int>::min() ||
            value.as_int() > std::numeric_limits<int>::max()) {
            fail(key, "an integer");
        }
        return static_cast<int>(value.as_int());
    }

    std::string read_text(std::string_view key, const Value& value) const {
        if (!value.is_text()) fail(key, "a text");
        return value.as_text();
    }

    bool read_flag(std::string_view key, const Value& value) const {
        if (!value.is_bool()) fail(key, "True or False");
        return value.as_bool();
    }

    std::vector<std::string> read_names(std::string_view key, const Value& value) const {
        if (!value.is_sequence()) fail(key, "a sequence of target names");
        std::vector<std::string> names;
        for (const Value& item : value.sequence_items()) {
            if (!item.is_text()) fail(key, "a sequence of target names");
            names.push_back(item.as_text());
        }
        return names;
    }

    // Accepts either a set or a sequence and normalises it, so [3, 1, 3] becomes [1, 3]. A
    // non-integer item fails with the same message as a wrong container.
    std::vector<int> read_int_set(std::string_view key, const Value& value) const {
        if (!value.is_set() && !value.is_sequence()) fail(key, "a set of integers");
        const auto& items = value.is_set() ? value.as_set().items : value.sequence_items();
        std::vector<int> numbers;
        for (const Value& item : items) numbers.push_back(read_int(key, item));
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        return numbers;
    }

    DegreeCounts read_degree_counts(std::string_view key, const Value& value) const {
        if (!value.is_map()) fail(key, "a map of degrees to counts");
        DegreeCounts counts;
        for (const auto& [degree, count] : value.as_map().entries) {
            counts.insert_or_assign(read_int(key, degree), read_int(key, count));
        }
        return counts;
    }

    // Keys must be sequences of integers. An empty sequence is accepted and yields an empty shell
    // list.
    DendriticIdCounts read_dendritic_counts(std::string_view key, const Value& value) const {
        if (!value.is_map()) fail(key, "a map of dendritic ids to counts");
        DendriticIdCounts counts;
        for (const auto& [id, count] : value.as_map().entries) {
            if (!id.is_sequence()) fail(key, "a map whose keys are sequences of integers");
            DendriticId shells;
            for (const Value& shell : id.sequence_items()) shells.push_back(read_int(key, shell));
            counts.insert_or_assign(std::move(shells), read_int(key, count));
        }
        return counts;
    }

private:
    std::string name_;
};

}  // namespace

// Fields are written only when present: optionals when engaged (even when holding 0), texts and
// lists when non-empty, and flags only when true. A default record therefore gives an empty Map,
// and a false hidden is never written.
Value graph_instruction_to_value(const GraphInstruction& instruction) {
    Map map;
    const auto put = [&map](const char* key, Value value) { map.entries.emplace_back(key, std::move(value)); };
    if (!instruction.strategy.empty()) put("strategy", instruction.strategy);
    if (instruction.has_components()) {
        Tuple names;
        for (const auto& name : instruction.component_clusters) names.items.emplace_back(name);
        put("component_clusters", Value(std::move(names)));
    }
    if (instruction.n_atoms) put("n_atoms", *instruction.n_atoms);
    if (instruction.n_vertices) put("n_vertices", *instruction.n_vertices);
    if (!instruction.set_overlaps.empty()) {
        Set overlaps;
        for (const int n : instruction.set_overlaps) overlaps.items.emplace_back(n);
        put("set_overlaps", Value(std::move(overlaps)));
    }
    if (instruction.dict_atom_degrees) put("dict_atom_degrees", counts_to_value(*instruction.dict_atom_degrees));
    if (instruction.dict_dendritic_ids) {
        put("dict_dendritic_ids", dendritic_counts_to_value(*instruction.dict_dendritic_ids));
    }
    if (instruction.dict_atom_degrees_doublet) {
        put("dict_atom_degrees_doublet", counts_to_value(*instruction.dict_atom_degrees_doublet));
    }
    if (instruction.hidden) put("hidden", true);
    if (!instruction.graph_name.empty()) put("graph_name", instruction.graph_name);
    if (instruction.is_part_of_collection) put("is_part_of_collection", true);
    return Value(std::move(map));
}

GraphInstruction graph_instruction_from_value(std::string_view name, const Value& record) {
    const RecordReader reader(name);
    // The record itself must be a Map. Keys that never appear keep their defaults, so an empty Map
    // yields a record whose empty() is true.
    if (!record.is_map()) {
        throw ValueError("The graph tracing instruction '" + std::string(name) + "' is not a map of keys to values.");
    }
    GraphInstruction instruction;
    for (const auto& [key_value, value] : record.as_map().entries) {
        if (!key_value.is_text()) {
            throw ValueError("The graph tracing instruction '" + std::string(name) + "' has a key that is not a text.");
        }
        const std::string& key = key_value.as_text();
        // Each recognised key overwrites its field. A present but empty text or list reads back as
        // the absent state, e.g. "strategy": "" leaves strategy empty.
        if (key == "strategy") {
            instruction.strategy = reader.read_text(key, value);
        } else if (key == "n_atoms") {
            instruction.n_atoms = reader.read_int(key, value);
        } else if (key == "component_clusters") {
            instruction.component_clusters = reader.read_names(key, value);
        } else if (key == "set_overlaps") {
            instruction.set_overlaps = reader.read_int_set(key, value);
        } else if (key == "n_vertices") {
            instruction.n_vertices = reader.read_int(key, value);
        } else if (key == "dict_atom_degrees") {
            instruction.dict_atom_degrees = reader.read_degree_counts(key, value);
        } else if (key == "dict_dendritic_ids") {
            instruction.dict_dendritic_ids = reader.read_dendritic_counts(key, value);
        } else if (key == "dict_atom_degrees_doublet") {
            instruction.dict_atom_degrees_doublet = reader.read_degree_counts(key, value);
        } else if (key == "hidden") {
            instruction.hidden = reader.read_flag(key, value);
        } else if (key == "graph_name") {
            instruction.graph_name = reader.read_text(key, value);
        } else if (key == "is_part_of_collection") {
            instruction.is_part_of_collection = reader.read_flag(key, value);
        } else {
            // Unrecognised keys, misspellings included, fail the whole record instead of being
            // dropped.
            throw ValueError("The graph tracing instruction '" + std::string(name) + "' has the unknown key '" + key +
                             "'.");
        }
    }
    return instruction;
}

}  // namespace morphalyst
