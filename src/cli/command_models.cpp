/*
 * Renders the built-in model library for the models subcommand, either as a text list grouped by
 * vertex count or as one JSON document. Small helpers convert belt values, info records and
 * relation maps to Json. model_tables_json first fixes the model order with names_in_index_order,
 * then fills each name-keyed table in that order. It finishes with each model's prototype
 * vertices, taken from a ModelPrecursor built from the model's record.
 */
#include "cli/command_models.hpp"

#include "core/models/model_precursor.hpp"

#include <ostream>

namespace morphalyst::cli {
namespace {

// Picks the JSON type from the kind the value holds, trying int before double; anything else
// becomes text.
Json belt_value_json(const BeltValue& value) {
    if (value.is_int()) return Json(value.as_int());
    if (value.is_double()) return Json(value.as_number());
    return Json(value.as_text());
}

// The point group, axis, vertex and variable counts are always written. Flags appear only when
// true and strings only when non-empty, so a missing key means false or empty.
Json info_json(const InfoRecord& info) {
    Json tags = Json::array();
    for (const std::string& tag : info.tags) tags.push_back(tag);
    Json record = Json::object();
    record.add("tags", std::move(tags));
    record.add("point_group", info.point_group);
    record.add("axis", info.axis);
    record.add("n_vertices", info.n_vertices);
    record.add("n_variables", info.n_variables);
    if (!info.shape_type.empty()) record.add("shape_type", info.shape_type);
    if (info.central_atom_is_assigned) record.add("central_atom_is_assigned", true);
    if (info.mol_exclusive) record.add("mol_exclusive", true);
    if (info.centered_exclusive) record.add("centered_exclusive", true);
    if (info.chiral) record.add("chiral", true);
    if (!info.parameter_bundles.empty()) {
        Json bundles = Json::object();
        for (const auto& [variable, formulas] : info.parameter_bundles) {
            Json constrained = Json::object();
            for (const auto& [parameter, formula] : formulas) constrained.add(parameter, formula);
            bundles.add(variable, std::move(constrained));
        }
        record.add("parameter_bundles", std::move(bundles));
    }
    if (!info.bundle_domains.empty()) {
        Json domains = Json::object();
        for (const auto& [variable, domain] : info.bundle_domains)
            domains.add(variable, Json::Array{domain.minimum, domain.maximum, domain.initial});
        record.add("bundle_domains", std::move(domains));
    }
    if (!info.bundle_aux.empty()) {
        Json aux = Json::object();
        for (const auto& [name, formula] : info.bundle_aux) aux.add(name, formula);
        record.add("bundle_aux", std::move(aux));
    }
    return record;
}

// Writes the indices exactly as stored, one array per belt, without the +1 that relation_map_text
// applies for display.
Json relation_map_json(const RelationMap& map) {
    Json belts = Json::array();
    for (const auto& belt : map) {
        Json indices = Json::array();
        for (int index : belt) indices.push_back(index);
        belts.push_back(std::move(indices));
    }
    return belts;
}

// Index order is the order of the by-count table, each count's names in list order. Every
// name-keyed table in the JSON follows it.
std::vector<std::string> names_in_index_order(const ModelTables& tables) {
    std::vector<std::string> names;
    for (const auto& [count, list] : tables.dict_model_names_by_cn) names.insert(names.end(), list.begin(), list.end());
    return names;
}

// A name that is listed by count but has no info record is printed as "(not defined)" rather than
// stopping the listing.
void write_model_list(const ModelTables& tables, std::ostream& out) {
    for (const auto& [count, names] : tables.dict_model_names_by_cn) {
        out << count << " vertices:\n";
        for (const std::string& name : names) {
            out << "  " << name;
            auto info = tables.dict_model_bits_n_bobs.find(name);
            if (info == tables.dict_model_bits_n_bobs.end()) {
                out << "  (not defined)\n";
                continue;
            }
            const int n_variables = info->second.n_variables;
            out << "  (point group " << info->second.point_group << ", " << n_variables
                << (n_variables == 1 ? " variable)\n" : " variables)\n");
        }
    }
}

}  // namespace

// Each table is filled by looking up the names in index order, so a model missing from a table is
// simply absent from that object.
Json model_tables_json(const ModelTables& tables) {
    const std::vector<std::string> names = names_in_index_order(tables);

    Json by_count = Json::object();
    for (const auto& [count, list] : tables.dict_model_names_by_cn) {
        Json items = Json::array();
        for (const std::string& name : list) items.push_back(name);
        by_count.add(std::to_string(count), std::move(items));
    }

    Json blueprints = Json::object();
    Json bits_n_bobs = Json::object();
    Json synonyms = Json::object();
    Json comments = Json::object();
    for (const std::string& name : names) {
        if (auto belts = tables.dict_model_blueprints.find(name); belts != tables.dict_model_blueprints.end()) {
            Json list = Json::array();
            for (const BeltRecord& belt : belts->second) {
                Json record = Json::object();
                for (const auto& [key, value] : belt) record.add(key, belt_value_json(value));
                list.push_back(std::move(record));
            }
            blueprints.add(name, std::move(list));
        }
        if (auto info = tables.dict_model_bits_n_bobs.find(name); info != tables.dict_model_bits_n_bobs.end())
            bits_n_bobs.add(name, info_json(info->second));
        if (auto list = tables.dict_model_synonyms.find(name); list != tables.dict_model_synonyms.end()) {
            Json items = Json::array();
            for (const std::string& synonym : list->second) items.push_back(synonym);
            synonyms.add(name, std::move(items));
        }
        if (auto comment = tables.dict_model_comments.find(name); comment != tables.dict_model_comments.end())
            comments.add(name, comment->second);
    }

    Json relations = Json::object();
    // Relations are keyed by child and follow the order of the relations table itself, not the
    // index order.
    for (const auto& [child, parents] : tables.dict_model_relations) {
        Json parent_maps = Json::object();
        for (const auto& [parent, maps] : parents) {
            Json list = Json::array();
            for (const RelationMap& map : maps) list.push_back(relation_map_json(map));
            parent_maps.add(parent, std::move(list));
        }
        relations.add(child, std::move(parent_maps));
    }

    // Prototype vertices flattened belt by belt; a chiral model shows its "[dextro]" hand.
    Json prototypes = Json::object();
    for (const std::string& name : names) {
        // A prototype needs both a blueprint and an info record; models lacking either get no
        // prototypes entry at all.
        if (!tables.dict_model_blueprints.contains(name) || !tables.dict_model_bits_n_bobs.contains(name)) continue;
        try {
            const ModelPrecursor precursor(get_model_record(tables, name));
            const ModelPrecursor& shown = precursor.dict_info.chiral ? precursor.degenerate_versions.front() : precursor;
            Json vertices = Json::array();
            for (const Vec3& v : shown.get_flat_prototype()) {
                Json xyz = Json::array();
                for (const double x : v) xyz.push_back(x);
                vertices.push_back(std::move(xyz));
            }
            prototypes.add(name, std::move(vertices));
        } catch (const InvalidModel&) {
            prototypes.add(name, Json());
        }
    }

    Json document = Json::object();
    document.add("dict_model_names_by_cn", std::move(by_count));
    document.add("dict_model_blueprints", std::move(blueprints));
    document.add("dict_model_bits_n_bobs", std::move(bits_n_bobs));
    document.add("dict_model_relations", std::move(relations));
    document.add("dict_model_synonyms", std::move(synonyms));
    document.add("dict_model_comments", std::move(comments));
    document.add("prototypes", std::move(prototypes));
    return document;
}

// Only --json is accepted; any other word prints the usage and returns 2.
int run_models_command(const std::vector<std::string>& options, std::ostream& out, std::ostream& err) {
    bool as_json = false;
    for (const std::string& option : options) {
        if (option == "--json") {
            as_json = true;
        } else {
            err << "morphalyst-cli models: unknown option '" << option << "'. Usage: morphalyst-cli models [--json]\n";
            return 2;
        }
    }
    const ModelTables& tables = builtin_model_tables();
    if (as_json) {
        out << model_tables_json(tables).text() << "\n";
    } else {
        write_model_list(tables, out);
    }
    return 0;
}

}  // namespace morphalyst::cli
