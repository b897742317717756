/*
 * Assembles the built-in model tables once, on the first call to builtin_model_tables, from the
 * section functions. The vertex-count index is read first so that every section entry can be
 * checked against it. The blueprints and info records are then filled entry by entry, and the
 * relation, synonym and comment tables are taken whole. get_model_record joins a model's info
 * record and belts from any ModelTables, and ZERO_MODEL_DATA gives one fixed record for "no
 * model".
 */
#include "library/model_tables.hpp"

#include <set>
#include <stdexcept>

#include "library/model_sections.hpp"

namespace morphalyst {
namespace {

ModelTables build_builtin_tables() {
    namespace sections = library_sections;
    ModelTables tables;
    tables.dict_model_names_by_cn = sections::builtin_model_names_by_cn();
    // Holds every name listed under any vertex count; a section entry whose name is missing here
    // is refused.
    std::set<std::string> indexed;
    for (const auto& [count, names] : tables.dict_model_names_by_cn) indexed.insert(names.begin(), names.end());

    // Each section's entries are moved into the tables: copying them would double the
    // start-up cost of every process.
    const auto add_section = [&](std::vector<ModelEntry> part) {
        for (ModelEntry& entry : part) {
            if (!indexed.contains(entry.name))
                throw std::logic_error("model '" + entry.name + "' is not in the vertex-count index.");
            // Checking the blueprints alone is enough, because each accepted entry goes into both
            // maps in the same step.
            if (tables.dict_model_blueprints.contains(entry.name))
                throw std::logic_error("model '" + entry.name + "' is defined twice.");
            tables.dict_model_blueprints.emplace(entry.name, std::move(entry.belts));
            tables.dict_model_bits_n_bobs.emplace(entry.name, std::move(entry.info));
        }
    };
    add_section(sections::family_models());
    add_section(sections::modulated_ring_models());
    add_section(sections::fixed_models());
    add_section(sections::rigid_solid_models());
    add_section(sections::rigid_skeleton_models());
    add_section(sections::point_group_variant_models());
    add_section(sections::bundle_models());
    // These three tables are taken as written, with no check against the index.
    tables.dict_model_relations = sections::builtin_model_relations();
    tables.dict_model_synonyms = sections::builtin_model_synonyms();
    tables.dict_model_comments = sections::builtin_model_comments();
    return tables;
}

}  // namespace

const ModelTables& builtin_model_tables() {
    // Built on the first call, with thread-safe initialisation; if the build throws, the next call
    // tries again.
    static const ModelTables tables = build_builtin_tables();
    return tables;
}

ModelRecord get_model_record(const ModelTables& tables, const std::string& name) {
    auto info = tables.dict_model_bits_n_bobs.find(name);
    auto belts = tables.dict_model_blueprints.find(name);
    // A name must be in both maps, since the record needs both the info record and the belts.
    if (info == tables.dict_model_bits_n_bobs.end() || belts == tables.dict_model_blueprints.end())
        throw std::out_of_range("unknown model '" + name + "'.");
    return ModelRecord{name, info->second, belts->second, {}};
}

// Linear search over the index; the pointer stays valid only while that index is unchanged.
const std::vector<std::string>* find_model_names_by_cn(const NamesByCount& index, int n_vertices) {
    return index.find_value(n_vertices);
}

const ModelRecord& ZERO_MODEL_DATA() {
    static const ModelRecord zero{
        "zero_model", {.tags = {}, .point_group = "1", .axis = "1", .n_vertices = 0, .n_variables = 0}, {}, {}};
    return zero;
}

}  // namespace morphalyst
