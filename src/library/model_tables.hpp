#pragma once
// The built-in model library: six tables keyed by model name or vertex count.
// Built once on first use from the section files (model_sections.hpp) and never changed;
// the interface works on copies of ModelTables.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "library/model_record.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst {

// Vertex count -> model names in index order (every parent before its children).
// Insertion-ordered: a custom count not yet present is appended after all others.
using NamesByCount = OrderedMap<int, std::vector<std::string>>;
using ModelBlueprints = std::map<std::string, BeltRecords>;
using ModelBitsNBobs = std::map<std::string, InfoRecord>;
// Child name -> parent name -> relation maps, in table order.
using ModelRelations = OrderedMap<std::string, ParentRelations>;
using ModelSynonyms = std::map<std::string, std::vector<std::string>>;
using ModelComments = std::map<std::string, std::string>;

struct ModelTables {
    NamesByCount dict_model_names_by_cn;
    ModelBlueprints dict_model_blueprints;
    ModelBitsNBobs dict_model_bits_n_bobs;
    ModelRelations dict_model_relations;
    ModelSynonyms dict_model_synonyms;
    ModelComments dict_model_comments;
};

// The built-in tables.  Throws std::logic_error on first use if a section defines a model
// twice or a model whose name is not in the vertex-count index.
const ModelTables& builtin_model_tables();

inline const NamesByCount& DICT_MODEL_NAMES_BY_CN() { return builtin_model_tables().dict_model_names_by_cn; }
inline const ModelBlueprints& DICT_MODEL_BLUEPRINTS() { return builtin_model_tables().dict_model_blueprints; }
inline const ModelBitsNBobs& DICT_MODEL_BITS_N_BOBS() { return builtin_model_tables().dict_model_bits_n_bobs; }
inline const ModelRelations& DICT_MODEL_RELATIONS() { return builtin_model_tables().dict_model_relations; }
inline const ModelSynonyms& DICT_MODEL_SYNONYMS() { return builtin_model_tables().dict_model_synonyms; }
inline const ModelComments& DICT_MODEL_COMMENTS() { return builtin_model_tables().dict_model_comments; }

// The record (name, info record, belts) of a model of the given tables; throws
// std::out_of_range "unknown model '<name>'." when either table lacks the name.
ModelRecord get_model_record(const ModelTables& tables, const std::string& name);

// The names standing under a vertex count, or nullptr when the count has no model.
const std::vector<std::string>* find_model_names_by_cn(const NamesByCount& index, int n_vertices);

// Placeholder for "no model": "zero_model", empty tags, point group and axis "1", no belts.
const ModelRecord& ZERO_MODEL_DATA();

// The tags the interface always offers, alphabetically ("#monoclinic" and "#orthorhombic"
// occur in built-in records but are not offered).
inline constexpr std::array<std::string_view, 45> DEFAULT_MODEL_TAGS{
    "#antifrustum", "#antiprism", "#archimedean", "#atom_centered", "#axis-capped_prism",
    "#bipyramid", "#cage", "#capped_antifrustum", "#capped_cube", "#capped_frustum",
    "#catalan", "#chiral", "#constrained_parameters", "#cubic", "#deltahedron",
    "#dynamic", "#equator-capped_prism", "#equidistant", "#equilateral", "#essential",
    "#frank_kasper", "#frustum", "#fullerene", "#fully_capped_prism", "#heterobipyramid",
    "#hexagonal", "#johnson", "#molecule", "#non-crystallographic_symmetry", "#oblate",
    "#occupied", "#planar", "#platonic", "#prism", "#prolate",
    "#pseudopolyhedron", "#pyramid", "#regular_polygon", "#represents_point_group", "#rigid",
    "#scalenohedron", "#tetragonal", "#trigonal", "#twisted_prism", "#uniform"};

}  // namespace morphalyst
