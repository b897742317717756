/*
 * Checks a proposed custom relation against the model tables and returns the user's message for
 * the first problem, or an empty string. check_custom_relation runs check_relation_models on the
 * two names, then checks the relation's index map against the child's belt blueprints. Every map
 * refusal shares the wording of invalid_map_message. Names are looked up with any chiral suffix
 * stripped.
 */
#include "core/models/custom_relation_check.hpp"

#include <vector>

#include "core/models/general_symmetree.hpp"

namespace morphalyst::gui {

std::string check_relation_models(const ModelTables& tables, const std::string& parent_name,
                                  const std::string& child_name) {
    // The child is looked up before the parent, so when both names are unknown the child's message
    // is returned.
    const auto child = tables.dict_model_bits_n_bobs.find(strip_chiral_suffix(child_name));
    if (child == tables.dict_model_bits_n_bobs.end()) {
        return "Child model unrecognized! Can only connect existing models (default or custom).";
    }
    const auto parent = tables.dict_model_bits_n_bobs.find(strip_chiral_suffix(parent_name));
    if (parent == tables.dict_model_bits_n_bobs.end()) {
        return "Parent model unrecognized! Can only connect existing models (default or custom).";
    }
    if (parent->second.n_vertices != child->second.n_vertices) {
        return "Unequal number of vertices! Parent model has " + std::to_string(parent->second.n_vertices) +
               " vertices, child has " + std::to_string(child->second.n_vertices) + ".";
    }
    // Equal counts are refused too: a parent and a child with 3 variables each fail here.
    if (parent->second.n_variables >= child->second.n_variables) {
        return "Child model must have at least one additional degree of freedom over parent! Found " +
               std::to_string(parent->second.n_variables) + " \xC2\xB0" "f for parent and " +
               std::to_string(child->second.n_variables) + " for child.";
    }
    return {};
}

std::string invalid_map_message(int count, const std::string& parent, const std::string& child) {
    return "Index map invalid! Must contain each integer from 1 to " + std::to_string(count) +
           " exactly once to properly map vertices of " + child + " onto " + parent + ".";
}

std::string check_custom_relation(const ModelTables& tables, const CustomRelation& relation) {
    if (std::string problem = check_relation_models(tables, relation.parent, relation.child); !problem.empty()) {
        return problem;
    }
    const std::string child = strip_chiral_suffix(relation.child);
    // The child's entry exists, and its count equals the parent's, because check_relation_models
    // passed.
    const int count = tables.dict_model_bits_n_bobs.at(child).n_vertices;
    const std::string invalid_map = invalid_map_message(count, relation.parent, relation.child);
    const auto belts = tables.dict_model_blueprints.find(child);
    // The map needs exactly one row per child belt. A child without a blueprint gets the same
    // message.
    if (belts == tables.dict_model_blueprints.end() || belts->second.size() != relation.map.size()) return invalid_map;
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    for (std::size_t b = 0; b < relation.map.size(); ++b) {
        if (static_cast<int>(relation.map[b].size()) != belts->second[b].n()) return invalid_map;
        for (const int index : relation.map[b]) {
            // Each index must lie in 0..count-1 and appear only once across all rows. Example:
            // with count 4 and belts of 2 and 2, {{0,1},{2,3}} passes, while {{0,1},{1,3}} fails
            // at the second 1.
            if (index < 0 || index >= count || seen[static_cast<std::size_t>(index)]) return invalid_map;
            seen[static_cast<std::size_t>(index)] = true;
        }
    }
    return {};
}

}  // namespace morphalyst::gui
