/*
 * Checks single setting values against per-key rules and whole records against rules that span two
 * keys. Each rule pairs a key with a predicate and the requirement text returned as the fault; the
 * table is built once and searched by key. A key with no rule accepts any value. Many rules first
 * require the key's typed entry form through typed_value_fits, then a range. The combination check
 * examines a finished record and reports the first pair of keys that contradict each other.
 */
#include "core/settings/settings_validation.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/settings/settings_keys.hpp"
#include "core/base/text_forms.hpp"
#include "core/settings/typed_entries.hpp"
#include "library/model_tables.hpp"

namespace morphalyst {
namespace {

// A solid angle is given in the window's unit: the full sphere is 720.
constexpr double FULL_SPHERE_SOLID_ANGLE = 720.0;

// requirement is both the message returned for a rejected value and the text
// get_setting_requirement shows.
struct SettingRule {
    std::string_view key;
    std::string_view requirement;
    std::function<bool(const Value&)> accepts;
};

// NaN and infinities fail, so every number predicate below rejects them.
bool is_finite_number(const Value& v) { return v.is_number() && std::isfinite(v.as_double()); }

// Inclusive bound: number_at_least(0.0) accepts 0.0, while number_above(0.0) below rejects it.
std::function<bool(const Value&)> number_at_least(double minimum) {
    return [minimum](const Value& v) { return is_finite_number(v) && v.as_double() >= minimum; };
}

std::function<bool(const Value&)> number_above(double minimum) {
    return [minimum](const Value& v) { return is_finite_number(v) && v.as_double() > minimum; };
}

// Only integer values pass; the upper bound is the largest value the int reader in the key table
// accepts.
std::function<bool(const Value&)> whole_number_at_least(long long minimum) {
    return [minimum](const Value& v) { return v.is_int() && v.as_int() >= minimum && v.as_int() <= 2147483647; };
}

// A case-sensitive exact match, so "Radii" fails where "radii" passes.
std::function<bool(const Value&)> one_of(std::vector<std::string> words) {
    return [words = std::move(words)](const Value& v) {
        return v.is_text() && std::find(words.begin(), words.end(), v.as_text()) != words.end();
    };
}

bool is_boolean(const Value& v) { return v.is_bool(); }

// An empty sequence passes, since all_of holds on no items.
bool are_texts(const Value& v) {
    if (!v.is_sequence()) return false;
    return std::all_of(v.sequence_items().begin(), v.sequence_items().end(), [](const Value& item) { return item.is_text(); });
}

// A settings line "(1)" reads as the integer 1, which stands for the one sphere.
bool are_coordination_spheres(const Value& v) {
    // A bare integer of at least 1 stands for one sphere; otherwise the sequence must be non-empty
    // and fit the typed entry, so () fails and (1, 2) can pass.
    if (v.is_int()) return v.as_int() >= 1 && v.as_int() <= 2147483647;
    return v.size() > 0 && typed_value_fits("coordination_spheres", v);
}

// Radii must be strictly positive finite numbers under text keys; an empty map passes.
bool are_radii(const Value& v) {
    if (!v.is_map()) return false;
    return std::all_of(v.as_map().entries.begin(), v.as_map().entries.end(), [](const auto& entry) {
        return entry.first.is_text() && is_finite_number(entry.second) && entry.second.as_double() > 0.0;
    });
}

// Every name stands under its own vertex count in the library: a name the library does not
// know, or under another count, would never be fitted and leave "no model fits" unexplained.
bool are_library_model_names(const Value& v) {
    // Names are checked against the built-in library index, not the record's model tables. A count
    // the library lacks gives a null known list, so any name under it fails, while an empty name
    // list under any count from 1 up passes.
    if (!v.is_map()) return false;
    const NamesByCount& library = DICT_MODEL_NAMES_BY_CN();
    return std::all_of(v.as_map().entries.begin(), v.as_map().entries.end(), [&](const auto& entry) {
        if (!entry.first.is_int() || !entry.second.is_sequence()) return false;
        const auto count = entry.first.as_int();
        if (count < 1 || count > 2147483647) return false;
        const std::vector<std::string>* known = find_model_names_by_cn(library, static_cast<int>(count));
        return std::all_of(entry.second.sequence_items().begin(), entry.second.sequence_items().end(),
                           [&](const Value& name) {
                               return name.is_text() && known != nullptr &&
                                      std::find(known->begin(), known->end(), name.as_text()) != known->end();
                           });
    });
}

// The form of a typed entry of the key (its kind, finite numbers, item counts and limits)
// and, on top of it, the range the run needs.
std::function<bool(const Value&)> entry_and(std::string_view key, std::function<bool(const Value&)> range) {
    // The range predicate runs only after typed_value_fits passes, through the short circuit of
    // &&, so range lambdas may call as_double without checking the kind first.
    return [key, range = std::move(range)](const Value& v) { return typed_value_fits(key, v) && range(v); };
}

// Built once, on the first call; find_rule returns pointers into this static table.
const std::vector<SettingRule>& SETTING_RULES() {
    static const std::vector<SettingRule> rules = [] {
        // Rules built with this predicate rely on the typed entry form alone.
        const auto any = [](const Value&) { return true; };
        // merge_distance and the whole-number limits without entry_and skip typed_value_fits;
        // merge_distance must lie strictly between 0 and 0.5.
        std::vector<SettingRule> table{
            {"input_dir", "a text (the folder of the input files)", [](const Value& v) { return v.is_text(); }},
            {"input_filenames", "a list of file names", are_texts},
            {"dict_atomic_radii", "a map of element symbols or atom labels to radii above 0 (in angstrom)", are_radii},
            {"dummy_coordinates", "fractional positions of three finite numbers each",
             entry_and("dummy_coordinates", any)},
            {"connectivity", "one of automatic, radii, distance, voronoi, gap or fixed_number",
             one_of({"automatic", "radii", "distance", "voronoi", "gap", "fixed_number"})},
            {"merge_distance", "a number above 0 and below 0.5 (in angstrom)",
             [](const Value& v) { return number_above(0.0)(v) && v.as_double() < 0.5; }},
            {"buffer_atom_generation", "a number above 0 (in angstrom)", entry_and("buffer_atom_generation", number_above(0.0))},
            {"d_min", "a number of at least 0 (in angstrom)", entry_and("d_min", number_at_least(0.0))},
            {"d_max", "a number above 0 (in angstrom)", entry_and("d_max", number_above(0.0))},
            {"omega_min", "a number from 0 to 720 (a solid angle; 720 is the full sphere)",
             entry_and("omega_min", [](const Value& v) { return v.as_double() >= 0.0 && v.as_double() <= FULL_SPHERE_SOLID_ANGLE; })},
            {"n_ligands", "a whole number of at least 1", entry_and("n_ligands", whole_number_at_least(1))},
            {"gap_ratio", "a number of at least 0", entry_and("gap_ratio", number_at_least(0.0))},
            {"coordination_spheres", "whole numbers of at least 1, such as (1,) or (1, 2)", are_coordination_spheres},
            {"raw_custom_axis", "three finite numbers (a fractional direction)", entry_and("raw_custom_axis", any)},
            {"\u00b0f_min", "a whole number of at least 0", entry_and("\u00b0f_min", whole_number_at_least(0))},
            {"\u00b0f_max", "a whole number of at least 0", entry_and("\u00b0f_max", whole_number_at_least(0))},
            {"delta_max", "a number of at least 0", entry_and("delta_max", number_at_least(0.0))},
            {"variable_tax", "a number of at least 0", entry_and("variable_tax", number_at_least(0.0))},
            {"fit_metric", "one of delta or csm", one_of({"delta", "csm"})},
            {"point_group_notation", "one of hm or sch", one_of({"hm", "sch"})},
            {"n_generated_atoms_max", "a whole number of at least 1", whole_number_at_least(1)},
            {"max_blocks_per_file", "a whole number of at least 1", whole_number_at_least(1)},
            {"dict_model_names_by_cn",
             "a map of vertex counts to lists of model names, each a model of the library with that many vertices",
             are_library_model_names},
        };
        // Every boolean flag shares the one rule and the requirement "True or False".
        for (const std::string_view flag :
             {"dummies_are_multiplied", "fit_central_atoms", "fit_ligands", "fit_voronoi", "create_molecules",
              "has_custom_axis", "custom_axis_is_optimizable", "skip_redundant_models", "output_general",
              "output_atom_specific", "output_minicart", "output_minifract", "output_tables", "output_log",
              "output_only_best_model", "overwrite_output", "automatic_output", "show_comments",
              "assignment_refinement"}) {
            table.push_back({flag, "True or False", is_boolean});
        }
        return table;
    }();
    return rules;
}

// A linear search by exact key; a null result means the key has no rule.
const SettingRule* find_rule(std::string_view key) {
    const auto& rules = SETTING_RULES();
    const auto rule = std::find_if(rules.begin(), rules.end(), [&](const SettingRule& r) { return r.key == key; });
    return rule == rules.end() ? nullptr : &*rule;
}

}  // namespace

// A key with no rule and a value its rule accepts both give nullopt; only a rejection returns the
// requirement text.
std::optional<std::string> find_setting_value_fault(std::string_view key, const Value& value) {
    const SettingRule* rule = find_rule(key);
    if (rule == nullptr || rule->accepts(value)) return std::nullopt;
    return std::string(rule->requirement);
}

// An empty view tells the caller the key has no stated requirement.
std::string_view get_setting_requirement(std::string_view key) {
    const SettingRule* rule = find_rule(key);
    return rule == nullptr ? std::string_view() : rule->requirement;
}

// This asks the key table, not the rule table, so opaque and driver-filled keys count as keys even
// though no rule checks them.
bool is_run_settings_key(std::string_view key) { return find_settings_key(key) != nullptr; }

// The checks run in a fixed order and only the first failure is returned; equal bounds pass, so
// d_min 3.5 with d_max 3.5 gives no fault.
std::optional<SettingsCombinationFault> find_settings_combination_fault(const RunSettings& settings) {
    if (settings.d_min > settings.d_max) {
        return SettingsCombinationFault{"d_min", "d_max",
                                        "d_min (" + double_literal_text(settings.d_min) + ") is above d_max (" +
                                            double_literal_text(settings.d_max) +
                                            "): no distance lies between them"};
    }
    // An exact comparison with ZERO_VEC: only an all-zero axis is refused, and any non-zero
    // component passes.
    if (settings.has_custom_axis && settings.raw_custom_axis == ZERO_VEC) {
        return SettingsCombinationFault{"has_custom_axis", "raw_custom_axis",
                                        "has_custom_axis is True but raw_custom_axis is (0.0, 0.0, 0.0), which "
                                        "points nowhere: give a direction other than zero"};
    }
    if (settings.f_min > settings.f_max) {
        return SettingsCombinationFault{"\u00b0f_min", "\u00b0f_max",
                                        "\u00b0f_min (" + std::to_string(settings.f_min) + ") is above \u00b0f_max (" +
                                            std::to_string(settings.f_max) + "): no model lies between them"};
    }
    return std::nullopt;
}

}  // namespace morphalyst
