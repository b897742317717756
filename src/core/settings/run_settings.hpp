#pragma once
// The run settings record (dict_process): everything that controls one analysis run.
// Held as a typed structure; the key names under which settings are written and read
// (settings file, reports, command line) live only in the key table of settings_keys.hpp.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/arrangement_key.hpp"
#include "core/settings/criteria_record.hpp"
#include "core/base/value.hpp"
#include "core/models/general_symmetree.hpp"
#include "core/models/model_precursor.hpp"
#include "core/structures/covalent_radii.hpp"
#include "core/structures/raw_atom_record.hpp"
#include "core/base/vector_types.hpp"
#include "library/model_tables.hpp"

namespace morphalyst {

// Instruction names for graph tracing, under "select", "reduce" and "block".
struct GraphTracingKeys {
    std::vector<std::string> select;
    std::vector<std::string> reduce;
    std::vector<std::string> block;

    bool empty() const { return select.empty() && reduce.empty() && block.empty(); }
    friend bool operator==(const GraphTracingKeys&, const GraphTracingKeys&) = default;
};

struct RunSettings {
    // Input files.
    std::string input_dir;  // ends with "/"; empty means the working directory
    std::vector<std::string> input_filenames;
    std::map<std::string, InputFileData> dict_input_file_data;

    // Model library and tracing tables. The blueprints, info records, relations (with the
    // user's merged in) and synonyms (keys dict_model_blueprints, dict_model_bits_n_bobs,
    // dict_symmetry_relations, dict_model_synonyms) are shared read-only through
    // model_tables, the built-in tables when it is empty; the vertex-count index is a value
    // of its own because the model filter rewrites it.
    NamesByCount dict_model_names_by_cn = DICT_MODEL_NAMES_BY_CN();
    std::shared_ptr<const ModelTables> model_tables;
    Value dict_graph_instructions = Value::map({});  // instruction name -> instruction record
    // element or label -> Å, in order
    std::vector<std::pair<std::string, double>> dict_atomic_radii = get_covalent_radii_list();

    // Atom selection.
    CriteriaRecord central_atom_criteria;
    CriteriaRecord ligand_atom_criteria;
    std::vector<Vec3> dummy_coordinates;  // fractional
    bool dummies_are_multiplied = false;
    GraphTracingKeys dict_graph_tracing_keys;
    std::set<ArrangementKey> set_ignored_arrangements;

    // Connectivity and arrangement filters.
    std::string connectivity = "radii";  // radii, distance, voronoi, gap, fixed_number or automatic
    // Symmetry images of one record closer than this (Å) are one atom, records of different
    // labels closer than this share a site: files round coordinates on special positions.
    double merge_distance = 0.1;
    double buffer_atom_generation = 6.5;
    double d_min = 0.5;
    double d_max = 3.5;
    double omega_min = 0.0;  // degrees
    int n_ligands = 12;
    double gap_ratio = 0.2;
    std::vector<int> coordination_spheres{1};
    // A structure that would generate more atoms than this is refused before any work:
    // memory stays bounded (about 2 GB) whatever cell a file gives.
    int n_generated_atoms_max = 2'000'000;

    // What is fitted.
    bool fit_central_atoms = true;
    bool fit_ligands = true;
    bool fit_voronoi = false;
    bool create_molecules = false;
    bool has_custom_axis = false;
    Vec3 raw_custom_axis = ZERO_VEC;  // fractional
    bool custom_axis_is_optimizable = false;

    // Model selection and fitting ("°f_min", "°f_max": bounds on degrees of freedom).
    CriteriaRecord model_criteria;
    int f_min = 0;
    int f_max = 1000;
    double delta_max = 100.0;
    double variable_tax = 1.5;
    bool skip_redundant_models = true;
    // Refine every fit over the pairings of atoms with vertices (off: the plain candidate series).
    bool assignment_refinement = true;
    std::string fit_metric = "delta";  // delta or csm

    // Output.
    bool output_general = true;
    bool output_atom_specific = false;
    bool output_minicart = true;
    bool output_minifract = false;
    bool output_tables = true;
    bool output_log = true;
    bool output_only_best_model = false;
    bool overwrite_output = true;
    bool automatic_output = false;

    // Window only.
    bool show_comments = true;
    std::string point_group_notation = "hm";  // hm or sch

    // Entries filled by the run driver.
    std::set<std::string> set_all_model_names;
    std::set<std::string> set_auxiliary_model_names;
    // One precursor per model name, shared read-only by every fit of the run.
    std::map<std::string, std::shared_ptr<const ModelPrecursor>> dict_model_precursors;
    // The general relation tree of model names (its map of nodes by name inside).
    std::shared_ptr<const GeneralSymmetree> dict_general_symmetree_nodes;
    std::vector<std::set<std::string>> central_and_criteria;
    std::vector<std::set<std::string>> ligand_and_criteria;

    // Settings read under names that are no key of this record; kept so they survive.
    Value extra_entries = Value::map({});

    const ModelTables& tables() const { return model_tables ? *model_tables : builtin_model_tables(); }
};

// The default record. Callers copy it; nothing modifies it.
const RunSettings& DICT_INPUT_DEFAULT();
// What a user starts from (command line, batch, the window without settings.cfg, the
// Python module): the default record with the chemistry-aware "automatic" connectivity.
// The record's own default stays "radii", which runs built in code rely on.
RunSettings user_settings_default();

}  // namespace morphalyst
