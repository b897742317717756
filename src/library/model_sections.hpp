#pragma once
// The sections of the built-in model table.  Each section is one function defined in its
// own file; the file belongs to whoever writes that family, and a new model goes into the
// section of its family (see model_record.hpp for the entry format).  The order of the
// sections does not matter: the tables are keyed by name and ordered by the vertex-count
// index.  A generated section may #include a generated .inc file from src/library/.

#include <vector>

#include "library/model_record.hpp"
#include "library/model_tables.hpp"

namespace morphalyst::library_sections {

// Family rules: regular polygons, prisms, antiprisms, frusta, antifrusta, twisted prisms,
// pyramids (plain, atom-centred, equidistant), bipyramids (plain, equidistant, hetero),
// capped prisms and antiprisms, monocapped frusta, uniform prisms and antiprisms.
std::vector<ModelEntry> family_models();             // models_family.cpp
// Squares turned into rectangles, rhombi and parallelograms, with their pyramids,
// bipyramids and prisms.
std::vector<ModelEntry> modulated_ring_models();     // models_modulated_rings.cpp
// Single models fixed value by value (tetrahedron, icosahedron, 18-crown-6, ...).
std::vector<ModelEntry> fixed_models();              // models_fixed.cpp
// Platonic, Archimedean, Catalan, Johnson and uniform solids not covered above.
std::vector<ModelEntry> rigid_solid_models();        // models_rigid_solids.cpp
// Rigid skeletons, cages, pseudopolyhedra, Frank-Kasper and other rigid models.
std::vector<ModelEntry> rigid_skeleton_models();     // models_rigid_skeletons.cpp
// Point-group variants of solids and capped families, stars, linear molecules.
std::vector<ModelEntry> point_group_variant_models();  // models_point_group_variants.cpp
// Models with parameter bundles.
std::vector<ModelEntry> bundle_models();             // models_bundles.cpp

// The name-keyed side tables.
NamesByCount builtin_model_names_by_cn();    // model_names_by_cn.cpp
ModelSynonyms builtin_model_synonyms();      // model_synonyms.cpp
ModelComments builtin_model_comments();      // model_comments.cpp
ModelRelations builtin_model_relations();    // model_relations.cpp
// The relation rows written by hand; tools/gen_model_relations copies them into the
// generated table and searches the maps of every other child.
ModelRelations given_model_relations();      // model_relations_given.cpp

}  // namespace morphalyst::library_sections
