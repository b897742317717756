#pragma once
// The key table of the run settings record: every key name with the member it stands for,
// so that key names exist in one place. Keys are read and written as values in literal
// form (settings file, reports, command line).

#include <array>
#include <string_view>
#include <vector>

#include "core/settings/run_settings.hpp"
#include "core/base/value.hpp"

namespace morphalyst {

struct SettingsKey {
    std::string_view name;
    // The member as a value; nullptr for members without a literal form (parsed file data,
    // the shared model tables, precursors, the relation tree).
    Value (*get)(const RunSettings&);
    // Sets the member from a value; nullptr where the member cannot be given as a value
    // (the above, and the entries that only the run driver fills).
    void (*set)(RunSettings&, const Value&);
};

// Every key of the record, in the order of the record.
const std::vector<SettingsKey>& SETTINGS_KEYS();
// The entry of a key name, or nullptr when the record has no such key.
const SettingsKey* find_settings_key(std::string_view name);

// The value of a setting. A name that is no key of the record is looked up among the
// record's extra entries. Throws ValueError for an unknown name or a member without a
// literal form.
Value get_setting(const RunSettings& settings, std::string_view name);
// Sets a setting from a value. A name that is no key of the record goes to the extra
// entries. Throws ValueError, naming the key, when the value does not fit the member or
// the member cannot be given as a value.
void set_setting(RunSettings& settings, std::string_view name, const Value& value);

// The keys printed in a general report, in this order.
inline constexpr std::array<std::string_view, 19> OUTPUT_KEYS{
    "create_molecules", "fit_central_atoms", "fit_ligands",       "fit_voronoi",
    "connectivity",     "d_min",             "d_max",             "omega_min",
    "n_ligands",        "gap_ratio",         "coordination_spheres", "has_custom_axis",
    "custom_axis_is_optimizable", "raw_custom_axis", "buffer_atom_generation", "variable_tax",
    "skip_redundant_models", "output_only_best_model", "assignment_refinement"};

// The keys written to the settings file, in this order.
inline constexpr std::array<std::string_view, 30> CONFIGURABLE_INPUT_KEYS{
    "input_dir",        "input_filenames",      "fit_central_atoms",     "fit_ligands",
    "fit_voronoi",      "create_molecules",     "connectivity",          "d_min",
    "d_max",            "omega_min",            "gap_ratio",             "n_ligands",
    "coordination_spheres", "dummies_are_multiplied", "skip_redundant_models", "delta_max",
    "variable_tax",     "output_general",       "output_atom_specific",  "output_minicart",
    "output_minifract", "output_tables",        "output_only_best_model", "overwrite_output",
    "automatic_output", "show_comments",        "fit_metric",            "point_group_notation",
    "assignment_refinement", "merge_distance"};

}  // namespace morphalyst
