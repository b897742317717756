/*
 * Tests the settings layer: the default RunSettings, and the key table through which get_setting
 * and set_setting read and write members by name. It also covers the checks that judge single
 * values and combinations of settings, and CriteriaRecord. Values pass around as Value objects and
 * are compared through literal_text or quoted_literal_text, which print them in a Python-like
 * literal form, so defaults are pinned as text. Round-trip tests set a value, read it back and
 * require equality. Rejection tests require a ValueError that names the key and a member left
 * unchanged.
 */
#include "core/settings/run_settings.hpp"
#include "core/settings/settings_keys.hpp"
#include "core/settings/settings_validation.hpp"
#include "core/base/text_forms.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace morphalyst;

TEST(RunSettings, DefaultsInLiteralForm) {
    struct Case { const char* key; const char* literal; };
    // Defaults are compared as quoted literal text, so strings keep their quotes ('radii') while
    // numbers and booleans print bare, and a one-element tuple shows a trailing comma, as in (1,).
    const Case cases[] = {
        {"input_dir", "''"}, {"input_filenames", "[]"}, {"central_atom_criteria", "{}"},
        {"ligand_atom_criteria", "{}"}, {"dummy_coordinates", "[]"}, {"dummies_are_multiplied", "False"},
        {"dict_graph_tracing_keys", "{}"}, {"set_ignored_arrangements", "set()"}, {"connectivity", "'radii'"},
        {"merge_distance", "0.1"}, {"buffer_atom_generation", "6.5"}, {"d_min", "0.5"}, {"d_max", "3.5"}, {"omega_min", "0.0"},
        {"n_ligands", "12"}, {"gap_ratio", "0.2"}, {"coordination_spheres", "(1,)"},
        {"fit_central_atoms", "True"}, {"fit_ligands", "True"}, {"fit_voronoi", "False"},
        {"create_molecules", "False"}, {"has_custom_axis", "False"}, {"raw_custom_axis", "(0.0, 0.0, 0.0)"},
        {"custom_axis_is_optimizable", "False"}, {"model_criteria", "{}"}, {"\u00b0f_min", "0"},
        {"\u00b0f_max", "1000"}, {"delta_max", "100.0"}, {"variable_tax", "1.5"},
        {"skip_redundant_models", "True"}, {"assignment_refinement", "True"}, {"fit_metric", "'delta'"}, {"output_general", "True"},
        {"output_atom_specific", "False"}, {"output_minicart", "True"}, {"output_minifract", "False"},
        {"output_tables", "True"}, {"output_log", "True"}, {"output_only_best_model", "False"},
        {"overwrite_output", "True"}, {"automatic_output", "False"}, {"show_comments", "True"},
        {"point_group_notation", "'hm'"}, {"set_all_model_names", "set()"}, {"set_auxiliary_model_names", "set()"},
        {"central_and_criteria", "[]"}, {"ligand_and_criteria", "[]"},
    };
    // The key is streamed after the check so a failure names it.
    for (const auto& c : cases) {
        EXPECT_EQ(quoted_literal_text(get_setting(DICT_INPUT_DEFAULT(), c.key)), c.literal) << c.key;
    }
}

// The one settings check accepts the defaults it guards, and refuses a value of the wrong kind
// for every true-or-false setting.
TEST(RunSettings, DefaultsPassTheSettingsCheck) {
    const RunSettings defaults = DICT_INPUT_DEFAULT();
    // Keys without a getter are skipped because they give no value to check.
    for (const SettingsKey& key : SETTINGS_KEYS()) {
        if (key.get == nullptr) continue;
        const Value value = key.get(defaults);
        EXPECT_EQ(find_setting_value_fault(key.name, value), std::nullopt) << key.name;
        // For each boolean default, the integer 1 must be refused, so the check does not accept
        // integers as booleans.
        if (value.is_bool()) {
            EXPECT_NE(find_setting_value_fault(key.name, Value(1)), std::nullopt) << key.name;
        }
    }
    // Besides each single value, the defaults taken together must pass the combination check.
    EXPECT_EQ(find_settings_combination_fault(defaults), std::nullopt);
}

TEST(RunSettings, KeyTableNamesAreUniqueAndCoverReportAndSettingsFileKeys) {
    std::set<std::string_view> names;
    // insert reports false in .second for a name already present, which flags a name listed twice.
    for (const auto& key : SETTINGS_KEYS()) EXPECT_TRUE(names.insert(key.name).second) << key.name;
    // The table size is pinned, so adding or removing a key means updating this count.
    EXPECT_EQ(SETTINGS_KEYS().size(), 59u);
    // Each report key needs a getter; each configurable input key below needs both a getter and a
    // setter.
    for (auto name : OUTPUT_KEYS) {
        const SettingsKey* key = find_settings_key(name);
        ASSERT_NE(key, nullptr) << name;
        EXPECT_NE(key->get, nullptr) << name;
    }
    for (auto name : CONFIGURABLE_INPUT_KEYS) {
        const SettingsKey* key = find_settings_key(name);
        ASSERT_NE(key, nullptr) << name;
        EXPECT_NE(key->get, nullptr) << name;
        EXPECT_NE(key->set, nullptr) << name;
    }
    // An unknown name yields a null pointer rather than a throw.
    EXPECT_EQ(find_settings_key("no_such_key"), nullptr);
}

TEST(RunSettings, ReportLinesOfTheDefaults) {
    std::string lines;
    // literal_text leaves strings bare, unlike quoted_literal_text, so connectivity prints as
    // radii; lines follow the order of OUTPUT_KEYS.
    for (auto name : OUTPUT_KEYS) lines += "    " + std::string(name) + ": " + literal_text(get_setting(DICT_INPUT_DEFAULT(), name)) + "\n";
    // The expected text fixes both the order of OUTPUT_KEYS and each default's printed form.
    EXPECT_EQ(lines,
              "    create_molecules: False\n    fit_central_atoms: True\n    fit_ligands: True\n"
              "    fit_voronoi: False\n    connectivity: radii\n    d_min: 0.5\n    d_max: 3.5\n"
              "    omega_min: 0.0\n    n_ligands: 12\n    gap_ratio: 0.2\n    coordination_spheres: (1,)\n"
              "    has_custom_axis: False\n    custom_axis_is_optimizable: False\n"
              "    raw_custom_axis: (0.0, 0.0, 0.0)\n    buffer_atom_generation: 6.5\n    variable_tax: 1.5\n"
              "    skip_redundant_models: True\n    output_only_best_model: False\n"
              "    assignment_refinement: True\n");
}

TEST(RunSettings, EverySettableKeyRoundTripsThroughItsValue) {
    RunSettings settings;
    // One value per key, covering strings, lists, nested maps, tuple keys, sets, integers, floats
    // and a boolean.
    const std::pair<const char*, Value> changes[] = {
        {"input_dir", "/data/cifs/"},
        {"input_filenames", Value::list({"a.cif", "b.xyz"})},
        {"dict_model_names_by_cn", Value::map({{4, Value::list({"square[regular]"})}, {6, Value::list({})}})},
        {"dict_graph_instructions", Value::map({{"my_ring", Value::map({{"strategy", "ring"}, {"n_atoms", 6}})}})},
        {"dict_atomic_radii", Value::map({{"Fe", 1.39}, {"O1", 0.7}})},
        {"central_atom_criteria", Value::map({{"or", Value::list({"Ge"})}})},
        {"ligand_atom_criteria", Value::map({{"and", Value::list({"*X"})}, {"not", Value::list({"Cl1"})}})},
        {"dummy_coordinates", Value::list({Value::tuple({0.5, 0.25, 0.0})})},
        {"dict_graph_tracing_keys",
         Value::map({{"select", Value::list({"fullerenes"})}, {"reduce", Value::list({})}, {"block", Value::list({})}})},
        {"set_ignored_arrangements", Value::set({Value::tuple({"a.cif", "Fe1_FeO6", 12.5})})},
        {"coordination_spheres", Value::tuple({1, 2})},
        {"raw_custom_axis", Value::tuple({0.0, 0.0, 1.0})},
        {"model_criteria", Value::map({{"and", Value::list({})}, {"or", Value::list({})}, {"not", Value::list({})}})},
        {"\u00b0f_max", 4},
        {"d_min", 0.7},
        {"fit_metric", "csm"},
        {"automatic_output", true},
    };
    // Reading back must return a Value equal to the one set, for every entry.
    for (const auto& [name, value] : changes) {
        set_setting(settings, name, value);
        EXPECT_EQ(get_setting(settings, name), value) << name;
    }
    // The setter writes the matching member: f_max receives 4, and the tracing keys land in their
    // select list.
    EXPECT_EQ(settings.f_max, 4);
    EXPECT_EQ(settings.dict_graph_tracing_keys.select, std::vector<std::string>{"fullerenes"});
    EXPECT_FALSE(settings.model_criteria.has_no_keys());
    // Every key that can be read and set accepts its own value unchanged.
    for (const auto& key : SETTINGS_KEYS()) {
        if (key.get == nullptr || key.set == nullptr) continue;
        // Each key is set from its own read value on a copy, so a getter's output must be valid
        // setter input and must come back unchanged.
        RunSettings copy = settings;
        key.set(copy, key.get(settings));
        EXPECT_EQ(key.get(copy), key.get(settings)) << key.name;
    }
}

TEST(RunSettings, BadValuesAreRejectedWithTheKeyName) {
    RunSettings settings;
    // Each value has the wrong kind or range: a string for a number, a float for an integer, an
    // integer for a boolean, two axis components instead of three, an unknown criteria key, a
    // non-string item, an integer of 2^40, and empty containers for two keys the setter refuses.
    const std::pair<const char*, Value> bad[] = {
        {"d_min", "0.5"},
        {"n_ligands", 12.0},
        {"fit_ligands", 1},
        {"coordination_spheres", "1"},
        {"raw_custom_axis", Value::tuple({1.0, 2.0})},
        {"central_atom_criteria", Value::map({{"maybe", Value::list({"Fe"})}})},
        {"central_atom_criteria", Value::map({{"or", Value::list({1})}})},
        {"input_filenames", Value::list({"a.cif", 3})},
        {"\u00b0f_min", std::int64_t{1} << 40},
        {"set_all_model_names", Value::set({})},
        {"dict_model_blueprints", Value::map({})},
    };
    // Every refusal must throw ValueError with the key name in its message; an accepted value is
    // reported as a failure.
    for (const auto& [name, value] : bad) {
        try {
            set_setting(settings, name, value);
            ADD_FAILURE() << "accepted " << name << " = " << quoted_literal_text(value);
        } catch (const ValueError& error) {
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
    }
    // A rejected value leaves the member as it was.
    EXPECT_EQ(settings.raw_custom_axis, ZERO_VEC);
    // d_min still holds 0.5 after the string "0.5" was refused.
    EXPECT_EQ(settings.d_min, 0.5);
    // dict_input_file_data cannot be read by name, and a key never set throws as well.
    EXPECT_THROW(get_setting(settings, "dict_input_file_data"), ValueError);
    EXPECT_THROW(get_setting(settings, "never_set"), ValueError);
}

TEST(RunSettings, LenientReadingsAndUnknownKeys) {
    RunSettings settings;
    // An integer is accepted for a floating-point setting and stored as 4.0.
    set_setting(settings, "d_max", 4);  // an integer is a number
    EXPECT_EQ(settings.d_max, 4.0);
    // A plain integer is accepted where a tuple of coordination spheres is expected and becomes a
    // one-element vector.
    set_setting(settings, "coordination_spheres", 2);  // "(2)" reads as the integer 2
    EXPECT_EQ(settings.coordination_spheres, std::vector<int>{2});
    // A tuple is accepted where a list is stored.
    set_setting(settings, "input_filenames", Value::tuple({"x.cif"}));
    EXPECT_EQ(settings.input_filenames, std::vector<std::string>{"x.cif"});
    // An unknown key is stored and read back as given, whereas reading a key that was never set
    // throws.
    set_setting(settings, "window_geometry", "800x600");
    EXPECT_EQ(get_setting(settings, "window_geometry"), Value("800x600"));
}

TEST(CriteriaRecord, AbsentKeysAndCombinedCriteria) {
    CriteriaRecord none;
    EXPECT_TRUE(none.has_no_keys());
    EXPECT_TRUE(none.and_list().empty());
    const auto record = CriteriaRecord::from_value(
        Value::map({{"and", Value::list({"Fe", "O"})}, {"or", Value::tuple({"O", "Ni", "Fe", "Co"})}}));
    EXPECT_FALSE(record.has_no_keys());
    // combined_and_or gives the and list, then the items of the or tuple not already present, in
    // first-seen order: Fe, O, then Ni and Co.
    EXPECT_EQ(record.combined_and_or(), (std::vector<std::string>{"Fe", "O", "Ni", "Co"}));
    EXPECT_TRUE(record.not_list().empty());
    EXPECT_FALSE(record.not_criteria.has_value());
    // A key with an empty list still counts as present, and to_value keeps it.
    const auto empty_lists = CriteriaRecord::from_value(Value::map({{"not", Value::list({})}}));
    EXPECT_FALSE(empty_lists.has_no_keys());
    EXPECT_EQ(literal_text(empty_lists.to_value()), "{'not': []}");
}
