/*
 * Converts each member of the run settings record to and from the generic Value form, and builds
 * the table that ties key names to those conversions. The to_value overloads write a member; the
 * read_value overloads parse a Value into a member and throw ValueError naming the expected form.
 * The settable, readable and opaque templates pick the overload from the member's type and store
 * plain function pointers in a SettingsKey. get_setting and set_setting look a name up in that
 * table first and fall back to the record's extra entries for names it does not hold.
 */
#include "core/settings/settings_keys.hpp"

#include "core/structures/structure_file_formats.hpp"

#include <algorithm>

namespace morphalyst {
namespace {

// Members to values.
Value to_value(bool b) { return b; }
Value to_value(int i) { return i; }
Value to_value(double x) { return x; }
Value to_value(const std::string& s) { return s; }
Value to_value(const Value& v) { return v; }
Value to_value(const CriteriaRecord& c) { return c.to_value(); }
// A vector becomes a three-item tuple, the sequence of three numbers that read_value for Vec3
// accepts back.
Value to_value(const Vec3& v) { return Value::tuple({v[0], v[1], v[2]}); }

// Texts are written as a list, while integer vectors below are written as a tuple; both read back
// through sequence_items.
Value to_value(const std::vector<std::string>& texts) {
    List list;
    list.items.assign(texts.begin(), texts.end());
    return list;
}

// coordination_spheres is written as a tuple, for example {1, 2} as a two-item tuple; its reader
// also takes a bare integer.
Value to_value(const std::vector<int>& numbers) {
    Tuple tuple;
    tuple.items.assign(numbers.begin(), numbers.end());
    return tuple;
}

Value to_value(const std::vector<Vec3>& vectors) {
    List list;
    for (const Vec3& v : vectors) list.items.push_back(to_value(v));
    return list;
}

// Items come out in the std::set's sorted order, so the written set does not keep the order of
// insertion.
Value to_value(const std::set<std::string>& texts) {
    Set set;
    set.items.assign(texts.begin(), texts.end());
    return set;
}

Value to_value(const std::vector<std::set<std::string>>& sets) {
    List list;
    for (const auto& set : sets) list.items.push_back(to_value(set));
    return list;
}

// Empty keys are written as an empty map rather than three empty lists; reading an empty map gives
// empty keys back, so the round trip holds.
Value to_value(const GraphTracingKeys& keys) {
    if (keys.empty()) return Value::map({});
    return Value::map({{"select", to_value(keys.select)}, {"reduce", to_value(keys.reduce)}, {"block", to_value(keys.block)}});
}

// Each ignored arrangement is a (file name, identifier, number) tuple, the same three-item form
// that read_value for ArrangementKey sets checks.
Value to_value(const std::set<ArrangementKey>& keys) {
    Set set;
    for (const auto& key : keys) {
        set.items.push_back(Value::tuple({key.filename, key.identifier, key.total_squared_distances_from_centroid}));
    }
    return set;
}

// The radii keep the order of the list as map entries; the reader rebuilds the list in entry
// order.
Value to_value(const std::vector<std::pair<std::string, double>>& radii) {
    Map map;
    for (const auto& [name, radius] : radii) map.entries.emplace_back(name, radius);
    return map;
}

// The vertex count is the map key and its names are written as a list.
Value to_value(const NamesByCount& names_by_cn) {
    Map map;
    for (const auto& [count, names] : names_by_cn) map.entries.emplace_back(count, to_value(names));
    return map;
}

// Values to members; each throws ValueError with a message that names the expected form.
void read_value(const Value& v, bool& b) { b = v.as_bool(); }
// Accepts -2147483647 to 2147483647; for example 3000000000 throws "the integer 3000000000 is too
// large" before the narrowing cast, so the cast cannot overflow.
void read_value(const Value& v, int& i) {
    const auto x = v.as_int();
    if (x < -2147483647 || x > 2147483647) throw ValueError("the integer " + std::to_string(x) + " is too large");
    i = static_cast<int>(x);
}
// Any non-number is refused here with the kind found, before as_double is reached.
void read_value(const Value& v, double& x) {
    if (!v.is_number()) throw ValueError(std::string("expected a number, found ") + kind_name(v.kind()));
    x = v.as_double();
}
void read_value(const Value& v, std::string& s) { s = v.as_text(); }
void read_value(const Value& v, CriteriaRecord& c) { c = CriteriaRecord::from_value(v); }

// A plain Value member takes only maps, so dict_graph_instructions stays a map of instruction
// records.
void read_value(const Value& v, Value& target) {
    if (!v.is_map()) throw ValueError(std::string("expected a map, found ") + kind_name(v.kind()));
    target = v;
}

// Exactly three items are required; each goes through the double reader, and vec is assigned only
// after all three parse, so a bad third item leaves it untouched.
void read_value(const Value& v, Vec3& vec) {
    if (!v.is_sequence() || v.size() != 3) throw ValueError("expected a sequence of three numbers");
    Vec3 result;
    for (int k = 0; k < 3; ++k) read_value(v.sequence_items()[k], result[k]);
    vec = result;
}

// Like every reader here, it builds into a local and moves it in at the end, so a throw part way
// leaves the member as it was.
void read_value(const Value& v, std::vector<std::string>& texts) {
    if (!v.is_sequence()) throw ValueError(std::string("expected a sequence of texts, found ") + kind_name(v.kind()));
    std::vector<std::string> result;
    for (const Value& item : v.sequence_items()) result.push_back(item.as_text());
    texts = std::move(result);
}

// A single integer stands for the one-item sequence: a settings line written as "(1)" is
// read as the integer 1, and a run cannot iterate over an integer.
void read_value(const Value& v, std::vector<int>& numbers) {
    // An integer 2 gives {2}; a sequence (1, 2) gives {1, 2}; each item passes the int range check
    // above.
    std::vector<int> result;
    if (v.is_int()) {
        result.resize(1);
        read_value(v, result[0]);
    } else if (v.is_sequence()) {
        for (const Value& item : v.sequence_items()) read_value(item, result.emplace_back());
    } else {
        throw ValueError(std::string("expected a sequence of integers, found ") + kind_name(v.kind()));
    }
    numbers = std::move(result);
}

// Each item must itself be a three-number sequence; the first bad item throws and nothing is
// assigned.
void read_value(const Value& v, std::vector<Vec3>& vectors) {
    if (!v.is_sequence()) throw ValueError(std::string("expected a sequence of vectors, found ") + kind_name(v.kind()));
    std::vector<Vec3> result;
    for (const Value& item : v.sequence_items()) read_value(item, result.emplace_back());
    vectors = std::move(result);
}

// Keys that are absent stay empty; a key that is not text becomes the empty name and so throws the
// "may only be" error.
void read_value(const Value& v, GraphTracingKeys& keys) {
    if (!v.is_map()) throw ValueError(std::string("expected a map, found ") + kind_name(v.kind()));
    GraphTracingKeys result;
    for (const auto& [key, item] : v.as_map().entries) {
        const std::string name = key.is_text() ? key.as_text() : "";
        if (name == "select") {
            read_value(item, result.select);
        } else if (name == "reduce") {
            read_value(item, result.reduce);
        } else if (name == "block") {
            read_value(item, result.block);
        } else {
            throw ValueError("graph tracing keys may only be \"select\", \"reduce\" and \"block\"");
        }
    }
    keys = std::move(result);
}

// Both a set and a plain sequence are accepted; equal keys collapse into one entry of the
// std::set.
void read_value(const Value& v, std::set<ArrangementKey>& keys) {
    if (!v.is_set() && !v.is_sequence()) throw ValueError("expected a set of (file name, identifier, number) entries");
    std::set<ArrangementKey> result;
    const auto& items = v.is_set() ? v.as_set().items : v.sequence_items();
    for (const Value& item : items) {
        if (!item.is_sequence() || item.size() != 3) {
            throw ValueError("expected a set of (file name, identifier, number) entries");
        }
        ArrangementKey key;
        read_value(item.sequence_items()[0], key.filename);
        read_value(item.sequence_items()[1], key.identifier);
        read_value(item.sequence_items()[2], key.total_squared_distances_from_centroid);
        result.insert(std::move(key));
    }
    keys = std::move(result);
}

// Each key must be a text and each radius a number; the order of the map entries becomes the order
// of the list.
void read_value(const Value& v, std::vector<std::pair<std::string, double>>& radii) {
    if (!v.is_map()) throw ValueError(std::string("expected a map of radii, found ") + kind_name(v.kind()));
    std::vector<std::pair<std::string, double>> result;
    for (const auto& [key, item] : v.as_map().entries) {
        auto& entry = result.emplace_back();
        read_value(key, entry.first);
        read_value(item, entry.second);
    }
    radii = std::move(result);
}

// Counts must be integers in int range; insert_or_assign means a later entry for the same count
// replaces an earlier one.
void read_value(const Value& v, NamesByCount& names_by_cn) {
    if (!v.is_map()) throw ValueError(std::string("expected a map of model names, found ") + kind_name(v.kind()));
    NamesByCount result;
    for (const auto& [key, item] : v.as_map().entries) {
        int count;
        std::vector<std::string> names;
        read_value(key, count);
        read_value(item, names);
        result.insert_or_assign(count, std::move(names));
    }
    names_by_cn = std::move(result);
}

// Member is a pointer to a data member; the captureless lambdas convert to the plain function
// pointers SettingsKey holds, and s.*Member picks the overloads by member type.
template <auto Member>
SettingsKey settable(std::string_view name) {
    return {name, [](const RunSettings& s) { return to_value(s.*Member); },
            [](RunSettings& s, const Value& v) { read_value(v, s.*Member); }};
}

// A null setter means set_setting refuses the key with "cannot be given as a value".
template <auto Member>
SettingsKey readable(std::string_view name) {
    return {name, [](const RunSettings& s) { return to_value(s.*Member); }, nullptr};
}

// Both pointers null: the name is still known to the table, so get_setting and set_setting throw
// instead of falling back to the extra entries.
SettingsKey opaque(std::string_view name) { return {name, nullptr, nullptr}; }

// The most CIF data blocks with atoms a file may hold; kept among the extra entries, so the
// record's layout stays as it is, and read with get_setting.
SettingsKey max_blocks_key() {
    // The getter returns the stored extra entry or, when none is set, DEFAULT_MAX_BLOCKS_PER_FILE;
    // the setter range-checks through the int reader and stores a normalised integer Value, so
    // this name never reaches set_setting's unchecked extra-entries path.
    return {"max_blocks_per_file",
            [](const RunSettings& s) {
                const Value* value = s.extra_entries.find("max_blocks_per_file");
                return value != nullptr ? *value : Value(DEFAULT_MAX_BLOCKS_PER_FILE);
            },
            [](RunSettings& s, const Value& v) {
                int count = 0;
                read_value(v, count);
                s.extra_entries.insert_or_assign("max_blocks_per_file", Value(count));
            }};
}

// The order follows the record and is what SETTINGS_KEYS promises; the opaque entries reserve
// their names so they cannot be stored as extra entries.
std::vector<SettingsKey> make_settings_keys() {
    using S = RunSettings;
    return {
        settable<&S::input_dir>("input_dir"),
        settable<&S::input_filenames>("input_filenames"),
        opaque("dict_input_file_data"),
        settable<&S::dict_model_names_by_cn>("dict_model_names_by_cn"),
        opaque("dict_model_blueprints"),
        opaque("dict_model_bits_n_bobs"),
        opaque("dict_symmetry_relations"),
        opaque("dict_model_synonyms"),
        settable<&S::dict_graph_instructions>("dict_graph_instructions"),
        settable<&S::dict_atomic_radii>("dict_atomic_radii"),
        settable<&S::central_atom_criteria>("central_atom_criteria"),
        settable<&S::ligand_atom_criteria>("ligand_atom_criteria"),
        settable<&S::dummy_coordinates>("dummy_coordinates"),
        settable<&S::dummies_are_multiplied>("dummies_are_multiplied"),
        settable<&S::dict_graph_tracing_keys>("dict_graph_tracing_keys"),
        settable<&S::set_ignored_arrangements>("set_ignored_arrangements"),
        settable<&S::connectivity>("connectivity"),
        settable<&S::merge_distance>("merge_distance"),
        settable<&S::buffer_atom_generation>("buffer_atom_generation"),
        settable<&S::d_min>("d_min"),
        settable<&S::d_max>("d_max"),
        settable<&S::omega_min>("omega_min"),
        settable<&S::n_ligands>("n_ligands"),
        settable<&S::gap_ratio>("gap_ratio"),
        settable<&S::coordination_spheres>("coordination_spheres"),
        settable<&S::n_generated_atoms_max>("n_generated_atoms_max"),
        max_blocks_key(),
        settable<&S::fit_central_atoms>("fit_central_atoms"),
        settable<&S::fit_ligands>("fit_ligands"),
        settable<&S::fit_voronoi>("fit_voronoi"),
        settable<&S::create_molecules>("create_molecules"),
        settable<&S::has_custom_axis>("has_custom_axis"),
        settable<&S::raw_custom_axis>("raw_custom_axis"),
        settable<&S::custom_axis_is_optimizable>("custom_axis_is_optimizable"),
        settable<&S::model_criteria>("model_criteria"),
        settable<&S::f_min>("\u00b0f_min"),
        settable<&S::f_max>("\u00b0f_max"),
        settable<&S::delta_max>("delta_max"),
        settable<&S::variable_tax>("variable_tax"),
        settable<&S::skip_redundant_models>("skip_redundant_models"),
        settable<&S::assignment_refinement>("assignment_refinement"),
        settable<&S::fit_metric>("fit_metric"),
        settable<&S::output_general>("output_general"),
        settable<&S::output_atom_specific>("output_atom_specific"),
        settable<&S::output_minicart>("output_minicart"),
        settable<&S::output_minifract>("output_minifract"),
        settable<&S::output_tables>("output_tables"),
        settable<&S::output_log>("output_log"),
        settable<&S::output_only_best_model>("output_only_best_model"),
        settable<&S::overwrite_output>("overwrite_output"),
        settable<&S::automatic_output>("automatic_output"),
        settable<&S::show_comments>("show_comments"),
        settable<&S::point_group_notation>("point_group_notation"),
        readable<&S::set_all_model_names>("set_all_model_names"),
        readable<&S::set_auxiliary_model_names>("set_auxiliary_model_names"),
        opaque("dict_model_precursors"),
        opaque("dict_general_symmetree_nodes"),
        readable<&S::central_and_criteria>("central_and_criteria"),
        readable<&S::ligand_and_criteria>("ligand_and_criteria"),
    };
}

}  // namespace

// Built once, on the first call; the returned reference stays valid for the program's lifetime, as
// do the pointers find_settings_key hands out.
const std::vector<SettingsKey>& SETTINGS_KEYS() {
    static const std::vector<SettingsKey> keys = make_settings_keys();
    return keys;
}

// A linear search by exact name over the table; the "°f_min" and "°f_max" names must match byte
// for byte.
const SettingsKey* find_settings_key(std::string_view name) {
    const auto& keys = SETTINGS_KEYS();
    const auto it = std::find_if(keys.begin(), keys.end(), [&](const SettingsKey& key) { return key.name == name; });
    return it == keys.end() ? nullptr : &*it;
}

// The key table wins over the extra entries: a table name with a null getter throws even if an
// extra entry of that name exists.
Value get_setting(const RunSettings& settings, std::string_view name) {
    if (const SettingsKey* key = find_settings_key(name)) {
        if (key->get == nullptr) throw ValueError("the setting '" + std::string(name) + "' has no literal form");
        return key->get(settings);
    }
    if (const Value* extra = settings.extra_entries.find(std::string(name))) return *extra;
    throw ValueError("unknown setting '" + std::string(name) + "'");
}

// An unknown name is stored unchecked; a reader's ValueError is rethrown with the key prefixed,
// for example "setting 'd_min': expected a number, found …", and the member keeps its old value.
void set_setting(RunSettings& settings, std::string_view name, const Value& value) {
    const SettingsKey* key = find_settings_key(name);
    if (key == nullptr) {
        settings.extra_entries.insert_or_assign(std::string(name), value);
        return;
    }
    if (key->set == nullptr) throw ValueError("the setting '" + std::string(name) + "' cannot be given as a value");
    try {
        key->set(settings, value);
    } catch (const ValueError& error) {
        throw ValueError("setting '" + std::string(name) + "': " + error.what());
    }
}

}  // namespace morphalyst
