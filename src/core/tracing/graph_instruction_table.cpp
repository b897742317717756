/*
 * Holds the built-in tracing instructions and the helpers that expose them. The table is built
 * once into a lazily created static map, and the strategy list answers whether a strategy is
 * centred. builtin_graph_instructions_value writes each record with graph_instruction_to_value in
 * table order. graph_instruction_map_from_value reads a name -> record Value back into typed
 * records with graph_instruction_from_value, so both directions share the per-record rules of the
 * instruction file. The getter combines the static map with records read this way.
 */
#include "core/tracing/graph_instruction_table.hpp"

#include <algorithm>

namespace morphalyst {

namespace {

// It sits in an anonymous namespace, and only DICT_GRAPH_TRACING_INSTRUCTIONS calls it. Each
// record uses designated initializers, which C++ requires in GraphInstruction's member declaration
// order: n_atoms, strategy, component_clusters, set_overlaps, n_vertices, the three count maps,
// hidden, graph_name, is_part_of_collection. Members may be skipped but not reordered, and skipped
// ones keep their defaults, so an entry without n_atoms leaves it absent. Nothing on this path
// sorts set_overlaps, so each literal must already be ascending without repeats, as {8, 9, 10} in
// fullerenes is.
GraphInstructionMap make_builtin_instructions() {
    // Except fullerene_components and fullerenes at the end, collection entries come first and the
    // rest follow by ascending n_atoms. Components are generic names such as ring[5] or
    // funnel[3-4], or other entries such as diamond, and deltahedra names entries listed further
    // down. Every hidden entry is a component of another, e.g. component_for_snub_cube in
    // snub_cube. In ethene_unit the degree counts {1: 4, 3: 2} add up to its 6 atoms. In
    // cuboctahedron the id {4, 6, 1} sums to 11, one less than its 12 atoms, and its first shell
    // matches degree 4.
    return GraphInstructionMap{
        {"deltahedra", {.strategy = "collection", .component_clusters = {"pyramid[3]", "bipyramid[3]", "antiprism[3]", "bipyramid[5]", "trigonal_dodecahedron", "tricapped_trigonal_prism", "bicapped_tetragonal_antiprism", "icosahedron"}}},
        {"platonic_solids", {.strategy = "collection", .component_clusters = {"pyramid[3]", "antiprism[3]", "prism[4]", "gyroelongated_bipyramid[5]", "truncated_trapezohedron[5]"}}},
        {"small_pyramids", {.strategy = "collection", .component_clusters = {"pyramid[3]", "pyramid[4]", "pyramid[5]", "pyramid[6]"}}},
        {"bond", {.n_atoms = 2, .strategy = "doublet"}},
        {"diamond", {.n_atoms = 4, .strategy = "slice", .set_overlaps = {2}, .n_vertices = 4}},
        {"butterfly", {.n_atoms = 5, .strategy = "propeller", .n_vertices = 5}},
        {"triamond", {.n_atoms = 5, .strategy = "slice", .n_vertices = 5}},
        {"ethene_unit", {.n_atoms = 6, .strategy = "doublet", .component_clusters = {"star[3]", "star[3]"}, .set_overlaps = {2}, .dict_atom_degrees = DegreeCounts{{1, 4}, {3, 2}}}},
        {"monocapped_trigonal_prism", {.n_atoms = 7, .strategy = "star", .component_clusters = {"pyramid[4]", "ring[3]"}, .set_overlaps = {2}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{3, 2}, {4, 5}}}},
        {"norbornene_skeleton", {.n_atoms = 7, .strategy = "doublet", .component_clusters = {"ring[5]", "ring[5]"}, .set_overlaps = {3}, .dict_atom_degrees = DegreeCounts{{2, 5}, {3, 2}}}},
        {"barrelene_skeleton", {.n_atoms = 8, .strategy = "complete_graph", .component_clusters = {"chain[4]", "chain[4]"}, .set_overlaps = {2}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{2, 6}, {3, 2}}}},
        {"bicapped_trigonal_prism", {.n_atoms = 8, .strategy = "doublet", .component_clusters = {"pyramid[4]", "pyramid[4]"}, .set_overlaps = {2}, .dict_atom_degrees = DegreeCounts{{4, 6}, {5, 2}}}},
        {"edge-sharing_tetrahedron_doublet", {.n_atoms = 8, .strategy = "doublet", .component_clusters = {"star[4]", "star[4]"}, .set_overlaps = {2}, .dict_atom_degrees = DegreeCounts{{1, 4}, {2, 2}, {4, 2}}}},
        {"ethane_unit", {.n_atoms = 8, .strategy = "doublet", .component_clusters = {"star[4]", "star[4]"}, .set_overlaps = {2}, .dict_atom_degrees = DegreeCounts{{1, 6}, {4, 2}}}},
        {"gyrobifastigium", {.n_atoms = 8, .strategy = "propeller", .component_clusters = {"ring[4]", "ring[4]"}, .set_overlaps = {2}, .n_vertices = 5, .dict_atom_degrees = DegreeCounts{{3, 4}, {4, 4}}, .dict_dendritic_ids = DendriticIdCounts{{{3, 4}, 4}, {{4, 3}, 4}}}},
        {"orthobifastigium", {.n_atoms = 8, .strategy = "propeller", .component_clusters = {"ring[4]", "ring[4]"}, .set_overlaps = {2}, .n_vertices = 5, .dict_atom_degrees = DegreeCounts{{3, 4}, {4, 4}}, .dict_dendritic_ids = DendriticIdCounts{{{4, 3}, 4}, {{3, 3, 1}, 4}}}},
        {"pentalene_skeleton", {.n_atoms = 8, .strategy = "doublet", .component_clusters = {"ring[5]", "ring[5]"}, .set_overlaps = {2}, .dict_atom_degrees = DegreeCounts{{2, 6}, {3, 2}}}},
        {"trigonal_dodecahedron", {.n_atoms = 8, .strategy = "doublet", .component_clusters = {"pyramid[5]", "pyramid[5]"}, .set_overlaps = {4}, .dict_atom_degrees = DegreeCounts{{4, 4}, {5, 4}}}},
        {"straight_tromino", {.n_atoms = 8, .strategy = "star", .component_clusters = {"ring[4]", "ring[4]"}, .set_overlaps = {2}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{2, 4}, {3, 4}}}},
        {"corner-sharing_tetrahedron_doublet", {.n_atoms = 9, .strategy = "doublet", .component_clusters = {"star[4]", "star[4]"}, .set_overlaps = {1}, .dict_atom_degrees = DegreeCounts{{1, 6}, {2, 1}, {4, 2}}}},
        {"monocapped_cube", {.n_atoms = 9, .strategy = "doublet", .component_clusters = {"prism[4]", "pyramid[4]"}, .set_overlaps = {4}, .dict_atom_degrees = DegreeCounts{{3, 4}, {4, 5}}}},
        {"tricapped_trigonal_prism", {.n_atoms = 9, .strategy = "complete_graph", .component_clusters = {"pyramid[4]", "pyramid[4]"}, .set_overlaps = {2}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{4, 3}, {5, 6}}}},
        {"tridiminished_icosahedron", {.n_atoms = 9, .strategy = "complete_graph", .component_clusters = {"ring[5]", "ring[5]"}, .set_overlaps = {2}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{3, 6}, {4, 3}}}},
        {"trigonal_cupola", {.n_atoms = 9, .strategy = "star", .component_clusters = {"ring[3]", "ring[3]"}, .set_overlaps = {1}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{3, 6}, {4, 3}}}},
        {"adamantane_cage", {.n_atoms = 10, .strategy = "complete_graph", .component_clusters = {"ring[6]", "ring[6]"}, .set_overlaps = {3}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{2, 6}, {3, 4}}}},
        {"bicapped_tetragonal_antiprism", {.n_atoms = 10, .strategy = "doublet", .component_clusters = {"pyramid[5]", "pyramid[5]"}, .set_overlaps = {2}, .dict_atom_degrees = DegreeCounts{{4, 2}, {5, 8}}, .dict_dendritic_ids = DendriticIdCounts{{{5, 4}, 8}, {{4, 4, 1}, 2}}}},
        {"cis-bicapped_cube", {.n_atoms = 10, .strategy = "star", .component_clusters = {"prism[4]", "pyramid[4]"}, .set_overlaps = {4}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{3, 2}, {4, 6}, {5, 2}}}},
        {"fulvalene_skeleton", {.n_atoms = 10, .strategy = "star", .component_clusters = {"bond", "ring[5]"}, .set_overlaps = {1}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{2, 8}, {3, 2}}}},
        {"meta-bidiminished_icosahedron", {.n_atoms = 10, .strategy = "complete_graph", .component_clusters = {"ring[5]", "ring[5]"}, .set_overlaps = {2}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{3, 2}, {4, 6}, {5, 2}}, .dict_dendritic_ids = DendriticIdCounts{{{4, 5}, 2}, {{3, 5, 1}, 2}, {{4, 4, 1}, 4}, {{5, 3, 1}, 2}}}},
        {"naphthalene_skeleton", {.n_atoms = 10, .strategy = "doublet", .component_clusters = {"ring[6]", "ring[6]"}, .set_overlaps = {2}, .dict_atom_degrees = DegreeCounts{{2, 8}, {3, 2}}}},
        {"sphenocorona", {.n_atoms = 10, .strategy = "doublet", .component_clusters = {"pyramid[5]", "pyramid[5]"}, .set_overlaps = {2}, .dict_atom_degrees = DegreeCounts{{4, 6}, {5, 4}}, .dict_dendritic_ids = DendriticIdCounts{{{4, 5}, 2}, {{5, 4}, 4}, {{4, 4, 1}, 4}}}},
        {"trans-bicapped_cube", {.n_atoms = 10, .strategy = "star", .component_clusters = {"prism[4]", "pyramid[4]"}, .set_overlaps = {4}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{4, 10}}}},
        {"cyclopent[cd]indene_skeleton", {.n_atoms = 11, .strategy = "complete_graph", .component_clusters = {"ring[6]", "ring[5]"}, .set_overlaps = {2}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{2, 7}, {3, 4}}, .hidden = true}},
        {"face-sharing_octahedron_doublet", {.n_atoms = 11, .strategy = "doublet", .component_clusters = {"star[6]", "star[6]"}, .set_overlaps = {3}, .dict_atom_degrees = DegreeCounts{{1, 6}, {2, 3}, {6, 2}}}},
        {"fac-tricapped_cube", {.n_atoms = 11, .strategy = "star", .component_clusters = {"prism[4]", "pyramid[4]"}, .set_overlaps = {4}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{3, 1}, {4, 6}, {5, 3}, {6, 1}}}},
        {"mer-tricapped_cube", {.n_atoms = 11, .strategy = "star", .component_clusters = {"prism[4]", "pyramid[4]"}, .set_overlaps = {4}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{4, 7}, {5, 4}}}},
        {"monodiminished_icosahedron", {.n_atoms = 11, .strategy = "ring", .component_clusters = {"diamond", "diamond"}, .set_overlaps = {2}, .n_vertices = 5, .dict_atom_degrees = DegreeCounts{{4, 5}, {5, 6}}, .dict_dendritic_ids = DendriticIdCounts{{{5, 5}, 1}, {{4, 5, 1}, 5}, {{5, 4, 1}, 5}}}},
        {"acenaphthene_skeleton", {.n_atoms = 12, .strategy = "complete_graph", .component_clusters = {"ring[5]", "ring[6]"}, .set_overlaps = {2}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{2, 8}, {3, 4}}, .hidden = true}},
        {"anticuboctahedron", {.n_atoms = 12, .strategy = "doublet", .component_clusters = {"trigonal_cupola", "trigonal_cupola"}, .set_overlaps = {6}, .dict_atom_degrees = DegreeCounts{{4, 12}}, .dict_dendritic_ids = DendriticIdCounts{{{4, 5, 2}, 6}, {{4, 6, 1}, 6}}}},
        {"biphenyl_skeleton", {.n_atoms = 12, .strategy = "star", .component_clusters = {"bond", "ring[6]"}, .set_overlaps = {1}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{2, 10}, {3, 2}}}},
        {"cuboctahedron", {.n_atoms = 12, .strategy = "doublet", .component_clusters = {"trigonal_cupola", "trigonal_cupola"}, .set_overlaps = {6}, .dict_atom_degrees = DegreeCounts{{4, 12}}, .dict_dendritic_ids = DendriticIdCounts{{{4, 6, 1}, 12}}}},
        {"component_for_snub_cube", {.n_atoms = 12, .strategy = "star", .component_clusters = {"ring[4]", "diamond"}, .set_overlaps = {2}, .n_vertices = 5, .dict_atom_degrees = DegreeCounts{{3, 4}, {4, 4}, {5, 4}}, .dict_atom_degrees_doublet = DegreeCounts{{2, 3}, {3, 2}, {4, 1}}, .hidden = true}},
        {"edge-sharing_octahedron_doublet", {.n_atoms = 12, .strategy = "doublet", .component_clusters = {"star[6]", "star[6]"}, .set_overlaps = {2}, .dict_atom_degrees = DegreeCounts{{1, 8}, {2, 2}, {6, 2}}}},
        {"icosahedron", {.n_atoms = 12, .strategy = "complete_graph", .component_clusters = {"pyramid[5]", "pyramid[5]"}, .set_overlaps = {2}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{5, 12}}}},
        {"truncated_tetrahedron", {.n_atoms = 12, .strategy = "complete_graph", .component_clusters = {"ring[6]", "ring[6]"}, .set_overlaps = {2}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{3, 12}}}},
        {"corner-sharing_octahedron_doublet", {.n_atoms = 13, .strategy = "doublet", .component_clusters = {"star[6]", "star[6]"}, .set_overlaps = {1}, .dict_atom_degrees = DegreeCounts{{1, 10}, {2, 1}, {6, 2}}}},
        {"pentacapped_cube", {.n_atoms = 13, .strategy = "star", .component_clusters = {"prism[4]", "pyramid[4]"}, .set_overlaps = {4}, .n_vertices = 6, .dict_atom_degrees = DegreeCounts{{4, 5}, {5, 4}, {6, 4}}}},
        {"anthracene_skeleton", {.n_atoms = 14, .strategy = "star", .component_clusters = {"ring[6]", "ring[6]"}, .set_overlaps = {2}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{2, 10}, {3, 4}}, .dict_dendritic_ids = DendriticIdCounts{{{2, 4, 5, 2}, 2}, {{3, 4, 3, 2, 1}, 4}, {{2, 3, 3, 2, 2, 1}, 4}, {{2, 2, 2, 2, 2, 2, 1}, 4}}}},
        {"paddlewheel", {.n_atoms = 14, .strategy = "doublet", .component_clusters = {"ring[8]", "ring[8]"}, .set_overlaps = {2}, .dict_atom_degrees = DegreeCounts{{2, 12}, {4, 2}}, .dict_dendritic_ids = DendriticIdCounts{{{2, 2, 6, 3}, 4}, {{2, 4, 4, 3}, 8}, {{4, 4, 4, 1}, 2}}}},
        {"phenanthrene_skeleton", {.n_atoms = 14, .strategy = "star", .component_clusters = {"ring[6]", "ring[6]"}, .set_overlaps = {2}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{2, 10}, {3, 4}}, .dict_dendritic_ids = DendriticIdCounts{{{3, 5, 4, 1}, 2}, {{2, 3, 4, 3, 1}, 4}, {{3, 4, 3, 2, 1}, 2}, {{2, 2, 2, 3, 3, 1}, 2}, {{2, 3, 3, 2, 2, 1}, 2}, {{2, 2, 2, 2, 2, 2, 1}, 2}}}},
        {"rhombic_dodecahedron", {.n_atoms = 14, .strategy = "complete_graph", .component_clusters = {"funnel[3-4]", "funnel[3-4]"}, .set_overlaps = {3}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{3, 8}, {4, 6}}, .dict_dendritic_ids = DendriticIdCounts{{{4, 4, 4, 1}, 6}, {{3, 6, 3, 1}, 8}}}},
        {"hexakis_truncated_tetrahedron", {.n_atoms = 16, .strategy = "complete_graph", .component_clusters = {"pyramid[6]", "pyramid[6]"}, .set_overlaps = {2}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{5, 12}, {6, 4}}}},
        {"pyrene_skeleton", {.n_atoms = 16, .strategy = "slice", .component_clusters = {"ring[6]", "ring[6]"}, .set_overlaps = {2}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{2, 10}, {3, 6}}}},
        {"snub_tetragonal_antiprism", {.n_atoms = 16, .strategy = "doublet", .component_clusters = {"component_for_snub_cube", "component_for_snub_cube"}, .set_overlaps = {8}, .dict_atom_degrees = DegreeCounts{{5, 16}}}},
        {"component_for_faujasite_supercage", {.n_atoms = 18, .strategy = "star", .component_clusters = {"pinwheel[3-4]", "ring[4]"}, .set_overlaps = {2}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{2, 6}, {3, 12}}, .hidden = true}},
        {"porphyrin_skeleton", {.n_atoms = 24, .strategy = "ring", .component_clusters = {"star[2]", "ring[5]"}, .set_overlaps = {1}, .n_vertices = 8, .dict_atom_degrees = DegreeCounts{{2, 16}, {3, 8}}, .dict_dendritic_ids = DendriticIdCounts{{{2, 4, 2, 4, 4, 2, 2, 3}, 4}, {{2, 4, 4, 2, 2, 4, 4, 1}, 4}, {{2, 3, 2, 3, 4, 3, 2, 3, 1}, 8}, {{3, 3, 3, 3, 3, 3, 3, 2}, 8}}}},
        {"sodalite_cage", {.n_atoms = 24, .strategy = "doublet", .component_clusters = {"flower[4-6]", "flower[4-6]"}, .set_overlaps = {8}, .dict_atom_degrees = DegreeCounts{{3, 24}}}},
        {"rhombicuboctahedron", {.n_atoms = 24, .strategy = "ring", .component_clusters = {"straight_tromino", "straight_tromino"}, .set_overlaps = {2}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{4, 24}}}},
        {"truncated_cube", {.n_atoms = 24, .strategy = "ring", .component_clusters = {"ring[8]", "ring[8]"}, .set_overlaps = {2}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{3, 24}}, .dict_dendritic_ids = DendriticIdCounts{{{3, 4, 6, 6, 3, 1}, 24}}}},
        {"snub_cube", {.n_atoms = 24, .strategy = "star", .component_clusters = {"component_for_snub_cube", "component_for_snub_cube"}, .set_overlaps = {6}, .n_vertices = 3, .dict_atom_degrees = DegreeCounts{{5, 24}}}},
        {"truncated_triakis_tetrahedron", {.n_atoms = 28, .strategy = "complete_graph", .component_clusters = {"flower[6-5]", "flower[6-5]"}, .set_overlaps = {10}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{3, 28}}}},
        {"component_for_truncated_icosahedron", {.n_atoms = 36, .strategy = "propeller", .component_clusters = {"pinwheel[3-6]", "ring[6]"}, .set_overlaps = {2}, .n_vertices = 7, .dict_atom_degrees = DegreeCounts{{2, 12}, {3, 24}}, .hidden = true}},
        {"component_for_zeolite_type_a_supercage", {.n_atoms = 36, .strategy = "star", .component_clusters = {"pinwheel[3-4]", "pinwheel[3-4]"}, .set_overlaps = {4}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{2, 6}, {3, 30}}, .hidden = true}},
        {"faujasite_supercage", {.n_atoms = 48, .strategy = "complete_graph", .component_clusters = {"component_for_faujasite_supercage", "component_for_faujasite_supercage"}, .set_overlaps = {4}, .n_vertices = 4, .dict_atom_degrees = DegreeCounts{{3, 48}}}},
        {"zeolite_type_a_supercage", {.n_atoms = 48, .strategy = "doublet", .component_clusters = {"component_for_zeolite_type_a_supercage", "component_for_zeolite_type_a_supercage"}, .set_overlaps = {24}, .dict_atom_degrees = DegreeCounts{{3, 48}}}},
        {"truncated_icosahedron", {.n_atoms = 60, .strategy = "doublet", .component_clusters = {"component_for_truncated_icosahedron", "component_for_truncated_icosahedron"}, .set_overlaps = {12}, .dict_atom_degrees = DegreeCounts{{3, 60}}}},
        {"fullerene_components", {.strategy = "collection", .component_clusters = {"funnel[3-5]", "cyclopent[cd]indene_skeleton", "acenaphthene_skeleton", "funnel[3-6]"}, .hidden = true}},
        {"fullerenes", {.strategy = "mesh", .component_clusters = {"fullerene_components", "fullerene_components"}, .set_overlaps = {8, 9, 10}, .dict_atom_degrees = DegreeCounts{{3, 0}}}},
    };
}

}  // namespace

// Built on the first call and kept for the rest of the program. C++ runs that initialisation once
// even with concurrent first callers. Callers get a const reference, so the built-in records
// cannot be altered; the getter's settings constructor copies them before overlaying its own
// records.
const GraphInstructionMap& DICT_GRAPH_TRACING_INSTRUCTIONS() {
    static const GraphInstructionMap instructions = make_builtin_instructions();
    return instructions;
}

// An exact, case-sensitive linear search over the six centred strategies. "slice" gives true,
// while "ring", "doublet" or "Star" give false. Any unknown text gives false rather than an error.
bool is_centered_graph_tracing_strategy(std::string_view strategy) {
    // std::find compares string_views by content, so the argument need not point into the array's
    // literals, and an empty text never matches.
    return std::find(SET_CENTERED_GRAPH_TRACING_STRATEGIES.begin(), SET_CENTERED_GRAPH_TRACING_STRATEGIES.end(),
                     strategy) != SET_CENTERED_GRAPH_TRACING_STRATEGIES.end();
}

// Keeps the table order and leaves out absent fields of each record. For example, bond becomes a
// Map with strategy "doublet" followed by n_atoms 2, strategy first because
// graph_instruction_to_value writes it before n_atoms.
Value builtin_graph_instructions_value() {
    Map map;
    // Going through the accessor builds the static map first if nothing has asked for it yet.
    for (const auto& [name, instruction] : DICT_GRAPH_TRACING_INSTRUCTIONS()) {
        map.entries.emplace_back(name, graph_instruction_to_value(instruction));
    }
    // The Map is built here from copies of each record's Value form, so later changes to it leave
    // the static table alone.
    return Value(std::move(map));
}

// Checks the outer Map, then reads each record in turn. The first bad name or record throws, so no
// partial map is returned. Each record's name serves as the error label in
// graph_instruction_from_value, so messages point at the failing instruction.
GraphInstructionMap graph_instruction_map_from_value(const Value& instructions) {
    if (!instructions.is_map()) throw ValueError("The graph tracing instructions are not a map of names to records.");
    // Starts empty rather than from the built-in table, so a Map with no entries yields an empty
    // result.
    GraphInstructionMap map;
    for (const auto& [name, record] : instructions.as_map().entries) {
        // The name is checked before its record is read, so a non-text name is reported even when
        // its record is also bad.
        if (!name.is_text()) throw ValueError("A graph tracing instruction has a name that is not a text.");
        // Records are stored under their names with insert_or_assign, in the order the Value's Map
        // lists them. The getter then merges the result over the built-in records.
        map.insert_or_assign(name.as_text(), graph_instruction_from_value(name.as_text(), record));
    }
    return map;
}

}  // namespace morphalyst
