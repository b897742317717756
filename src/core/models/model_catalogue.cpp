/*
 * Keeps the model tables, the user's custom models and relations, the known tags, the point-group
 * notation in use and a list of change listeners. Each change (integrating or removing a custom
 * model, switching notation) edits the tables, then rebuilds model_keywords from tags, names,
 * point groups and synonyms, and then tells every listener. The read-only methods build comments
 * and the merged relation table from the same state.
 */
#include "core/models/model_catalogue.hpp"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/models/general_symmetree.hpp"
#include "core/models/point_group_notation.hpp"

namespace morphalyst {
namespace {

// The separator goes in only once out is non-empty, so empty texts at the front add nothing.
std::string joined(const auto& texts, std::string_view separator) {
    std::string out;
    for (const auto& text : texts) {
        if (!out.empty()) out += separator;
        out += text;
    }
    return out;
}

std::string shown_with_infinity_sign(std::string text) {
    // Each "{inf}" becomes the three bytes of the replacement; the search resumes at the
    // replacement, which holds no "{inf}".
    for (std::size_t at = text.find("{inf}"); at != std::string::npos; at = text.find("{inf}", at)) {
        text.replace(at, 5, "\xE2\x88\x9E");
    }
    return text;
}

bool is_default_tag(const std::string& tag) {
    return std::find(DEFAULT_MODEL_TAGS.begin(), DEFAULT_MODEL_TAGS.end(), tag) != DEFAULT_MODEL_TAGS.end();
}

// A synonym such as "triangle[-6m2]" follows its model into the other notation.
std::string translated_synonym(const std::string& synonym, const std::map<std::string, std::string, std::less<>>& symbols) {
    // The symbol is taken between the first "[" and the last character: "triangle[-6m2]" looks up
    // "-6m2" and keeps "triangle[" and the final "]". Without "[", with "[" last, or with an
    // unknown symbol, the synonym is returned unchanged.
    const std::size_t open = synonym.find('[');
    if (open == std::string::npos || open + 1 >= synonym.size()) return synonym;
    const std::string inside = synonym.substr(open + 1, synonym.size() - open - 2);
    const auto found = symbols.find(inside);
    if (found == symbols.end()) return synonym;
    return synonym.substr(0, open + 1) + found->second + synonym.back();
}

}  // namespace

// Starts from the built-in tables and the default tags, and builds the keywords so they are ready
// before any change.
ModelCatalogue::ModelCatalogue() : tables(builtin_model_tables()) {
    set_model_tags.insert(DEFAULT_MODEL_TAGS.begin(), DEFAULT_MODEL_TAGS.end());
    compile_model_keywords();
}

void ModelCatalogue::integrate_custom_model(const ModelRecord& record) {
    const std::string& name = record.name;
    // A name in the tables but not among the custom names belongs to a built-in model and throws;
    // a custom name is accepted and its record replaced.
    if (!set_custom_model_names.contains(name) && tables.dict_model_bits_n_bobs.contains(name)) {
        throw std::invalid_argument("This model name is already taken! Only custom models can be overwritten.");
    }
    const int n = record.info.n_vertices;
    // A replaced model whose vertex count changed must leave its old list, or it would be
    // fitted to arrangements of the wrong size.
    for (auto& [count, names] : tables.dict_model_names_by_cn) {
        if (count != n) std::erase(names, name);
    }
    auto list = tables.dict_model_names_by_cn.find(n);
    if (list == tables.dict_model_names_by_cn.end()) {
        tables.dict_model_names_by_cn.insert_or_assign(n, {name});
    } else if (std::find(list->second.begin(), list->second.end(), name) == list->second.end()) {
        std::vector<std::string>& names = list->second;
        // A new name goes before the first listed model with more variables, so a list kept in
        // ascending variable count stays that way: with counts 1, 2, 4, a model with 3 goes before
        // the 4. A name already in the list keeps its place.
        const auto more_variables = std::find_if(names.begin(), names.end(), [&](const std::string& other) {
            const auto info = tables.dict_model_bits_n_bobs.find(other);
            return info != tables.dict_model_bits_n_bobs.end() && info->second.n_variables > record.info.n_variables;
        });
        names.insert(more_variables, name);
    }
    set_custom_model_names.insert(name);
    tables.dict_model_bits_n_bobs[name] = record.info;
    tables.dict_model_blueprints[name] = record.belts;
    tables.dict_model_synonyms[name] = record.synonyms;
    // Custom models start with an empty comment, so get_model_comment shows no comment part for
    // them.
    tables.dict_model_comments[name] = "";
    set_model_tags.insert(record.info.tags.begin(), record.info.tags.end());
    // Keywords are rebuilt only once every table holds the record, and listeners are told last.
    compile_model_keywords();
    notify_models_changed();
}

bool ModelCatalogue::remove_custom_model(const std::string& name) {
    // Unknown and built-in names return false, change nothing and tell no listener.
    if (!set_custom_model_names.contains(name)) return false;
    // The tags are copied before the record is erased, because the loop below still needs them.
    const std::set<std::string> tags = tables.dict_model_bits_n_bobs.at(name).tags;
    tables.dict_model_bits_n_bobs.erase(name);
    tables.dict_model_blueprints.erase(name);
    tables.dict_model_synonyms.erase(name);
    tables.dict_model_comments.erase(name);
    set_custom_model_names.erase(name);
    for (auto& [count, names] : tables.dict_model_names_by_cn) std::erase(names, name);
    for (const std::string& tag : tags) {
        // A tag is kept if it is a default tag or another custom model still carries it.
        const bool still_carried = std::any_of(set_custom_model_names.begin(), set_custom_model_names.end(),
                                               [&](const std::string& other) {
                                                   return tables.dict_model_bits_n_bobs.at(other).tags.contains(tag);
                                               });
        if (!is_default_tag(tag) && !still_carried) set_model_tags.erase(tag);
    }
    // Custom relations whose parent or child, with any chiral suffix stripped, is the removed
    // model are dropped too.
    std::erase_if(custom_relation_tuples, [&](const CustomRelation& relation) {
        return strip_chiral_suffix(relation.parent) == name || strip_chiral_suffix(relation.child) == name;
    });
    compile_model_keywords();
    notify_models_changed();
    return true;
}

void ModelCatalogue::compile_model_keywords() {
    // The set drops duplicates and sorts, so model_keywords holds each keyword once, in order; a
    // model with an empty point group contributes "?".
    std::set<std::string> keywords;
    for (const std::string& tag : set_model_tags) keywords.insert(shown_with_infinity_sign(tag));
    for (const auto& [name, info] : tables.dict_model_bits_n_bobs) {
        keywords.insert(shown_with_infinity_sign(name));
        keywords.insert(info.point_group.empty() ? std::string("?") : shown_with_infinity_sign(info.point_group));
    }
    for (const auto& [name, synonyms] : tables.dict_model_synonyms) {
        for (const std::string& synonym : synonyms) keywords.insert(shown_with_infinity_sign(synonym));
    }
    model_keywords.assign(keywords.begin(), keywords.end());
}

ModelCatalogue::TranslationDicts ModelCatalogue::get_translation_dicts(const std::string& target_notation) const {
    TranslationDicts dicts;
    dicts.symbols = point_group_symbol_map(target_notation);
    for (const auto& [name, info] : tables.dict_model_bits_n_bobs) {
        // Only models whose point group has a symbol in the target notation get a new name; the
        // others are left out of dicts.names.
        const auto symbol = dicts.symbols.find(info.point_group);
        if (symbol == dicts.symbols.end()) continue;
        dicts.names.insert_or_assign(name, rename_point_group(name, info.point_group, symbol->second));
    }
    return dicts;
}

void ModelCatalogue::translate_point_group_notation(const std::string& target_notation) {
    // With the same notation nothing is renamed and listeners are not told.
    if (target_notation == point_group_notation) return;
    const TranslationDicts dicts = get_translation_dicts(target_notation);
    const std::map<std::string, std::string> names(dicts.names.begin(), dicts.names.end());
    // Parent names of relations may carry a chiral suffix, which stays.
    const auto renamed = [&](const std::string& name) {
        const std::string base = strip_chiral_suffix(name);
        const auto found = names.find(base);
        // The base name is renamed and any chiral suffix is appended again; a name with no
        // translation is returned as it is.
        return found == names.end() ? name : found->second + name.substr(base.size());
    };

    // The keys change, so each keyed table is rebuilt into a new container from moved entries and
    // then assigned back.
    ModelBitsNBobs info_table;
    for (auto& [name, info] : tables.dict_model_bits_n_bobs) {
        InfoRecord moved = std::move(info);
        // get_translation_dicts put a name in names only when its point group was found in
        // dicts.symbols, so at() finds it here too.
        if (names.contains(name)) moved.point_group = dicts.symbols.at(moved.point_group);
        info_table.emplace(renamed(name), std::move(moved));
    }
    tables.dict_model_bits_n_bobs = std::move(info_table);
    ModelBlueprints blueprints;
    for (auto& [name, belts] : tables.dict_model_blueprints) blueprints.emplace(renamed(name), std::move(belts));
    tables.dict_model_blueprints = std::move(blueprints);
    ModelComments comments;
    for (auto& [name, comment] : tables.dict_model_comments) comments.emplace(renamed(name), std::move(comment));
    tables.dict_model_comments = std::move(comments);
    ModelSynonyms synonyms_table;
    for (auto& [name, synonyms] : tables.dict_model_synonyms) {
        std::vector<std::string> moved = std::move(synonyms);
        if (names.contains(name)) {
            for (std::string& synonym : moved) synonym = translated_synonym(synonym, dicts.symbols);
        }
        synonyms_table.emplace(renamed(name), std::move(moved));
    }
    tables.dict_model_synonyms = std::move(synonyms_table);

    for (auto& [count, list] : tables.dict_model_names_by_cn) {
        for (std::string& name : list) name = renamed(name);
    }
    ModelRelations relations;
    for (const auto& [child, parents] : tables.dict_model_relations) {
        ParentRelations renamed_parents;
        for (const auto& [parent, maps] : parents) renamed_parents.insert_or_assign(renamed(parent), maps);
        relations.insert_or_assign(renamed(child), std::move(renamed_parents));
    }
    tables.dict_model_relations = std::move(relations);
    const auto renamed_set = [&](const std::set<std::string>& set) {
        std::set<std::string> result;
        for (const std::string& name : set) result.insert(renamed(name));
        return result;
    };
    set_custom_model_names = renamed_set(set_custom_model_names);
    set_ignored_model_names = renamed_set(set_ignored_model_names);
    // The user's relations follow their models; left behind they would match no model and be
    // lost at the next start.
    for (CustomRelation& relation : custom_relation_tuples) {
        relation.parent = renamed(relation.parent);
        relation.child = renamed(relation.child);
    }
    // The notation is recorded only after every table is renamed, and get_model_comment then picks
    // the comment form by the new notation.
    point_group_notation = target_notation;
    compile_model_keywords();
    notify_models_changed();
}

std::string ModelCatalogue::get_model_comment(const std::string& name) const {
    const auto info = tables.dict_model_bits_n_bobs.find(name);
    // An unknown name gives an empty string. The parts are joined with " | " in the order tags,
    // synonyms, parents, point group, comment, leaving out empty synonyms, parents and comments.
    if (info == tables.dict_model_bits_n_bobs.end()) return {};
    std::vector<std::string> parts{"tags: " + joined(info->second.tags, ", ")};
    if (const auto synonyms = tables.dict_model_synonyms.find(name);
        synonyms != tables.dict_model_synonyms.end() && !synonyms->second.empty()) {
        parts.push_back("synonyms: " + joined(synonyms->second, ", "));
    }
    if (const ParentRelations* parents = tables.dict_model_relations.find_value(name); parents && !parents->empty()) {
        std::vector<std::string> parent_names;
        for (const auto& [parent, maps] : *parents) parent_names.push_back(parent);
        parts.push_back("parent models: " + joined(parent_names, ", "));
    }
    parts.push_back("point group: " + info->second.point_group);
    if (const auto comment = tables.dict_model_comments.find(name);
        comment != tables.dict_model_comments.end() && !comment->second.empty()) {
        parts.push_back("comment: " +
                        (point_group_notation == "hm" ? comment->second : schoenflies_comment(comment->second)));
    }
    return joined(parts, " | ");
}

ModelRelations ModelCatalogue::get_integrated_symmetry_relations() const {
    // The method works on a copy, so the built-in relations stay unchanged. Each custom relation
    // appends its map under its child and parent, creating either level as needed, and a repeated
    // custom relation adds its map again.
    ModelRelations relations = tables.dict_model_relations;
    for (const CustomRelation& relation : custom_relation_tuples) {
        auto child = relations.find(relation.child);
        if (child == relations.end()) {
            relations.insert_or_assign(relation.child, ParentRelations{{relation.parent, {relation.map}}});
        } else if (auto parent = child->second.find(relation.parent); parent != child->second.end()) {
            parent->second.push_back(relation.map);
        } else {
            child->second.insert_or_assign(relation.parent, {relation.map});
        }
    }
    return relations;
}

int ModelCatalogue::add_models_changed_listener(std::function<void()> listener) {
    listeners_.emplace_back(next_listener_id_, std::move(listener));
    // Ids come from a counter that only grows, so an id stays unique after its listener is
    // removed.
    return next_listener_id_++;
}

void ModelCatalogue::remove_models_changed_listener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void ModelCatalogue::notify_models_changed() const {
    // A listener may unsubscribe while being told; tell a copy.
    const auto listeners = listeners_;
    // The copy is taken first, so a listener added during these calls is not told this time.
    for (const auto& [id, listener] : listeners) listener();
}

}  // namespace morphalyst
