#pragma once
// The interface's working copy of the model library: the built-in tables extended by custom
// models and custom parent/child relations, the switched-off models, the search keywords
// offered for model criteria, the model information line, and the renaming of every model
// when the point-group notation changes. Windows read and edit it; runs get copies.

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "library/model_record.hpp"
#include "library/model_tables.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst {

// A relation the user added: the parent laid onto the child by one relation map.
struct CustomRelation {
    std::string parent;
    std::string child;
    RelationMap map;
    friend bool operator==(const CustomRelation&, const CustomRelation&) = default;
};

class ModelCatalogue {
public:
    // Working copies of the built-in tables, Hermann–Mauguin names, no custom models.
    ModelCatalogue();

    ModelTables tables;
    std::set<std::string> set_model_tags;  // DEFAULT_MODEL_TAGS plus those of custom models
    std::set<std::string> set_custom_model_names;
    std::set<std::string> set_ignored_model_names;
    std::vector<CustomRelation> custom_relation_tuples;
    std::vector<std::string> model_keywords;  // sorted; "{inf}" shown as "∞"
    std::string point_group_notation = "hm";  // notation of the names held: "hm" or "sch"

    // Adds or replaces a custom model. A new name goes into the list of its vertex count
    // before the first model with more degrees of freedom; a replaced model keeps its place
    // unless its vertex count changed. Throws std::invalid_argument for a built-in name.
    void integrate_custom_model(const ModelRecord& record);
    // Removes a custom model with its tags (unless another custom model or the defaults
    // carry them) and the custom relations naming it. False when it is no custom model.
    bool remove_custom_model(const std::string& name);
    void compile_model_keywords();

    struct TranslationDicts {
        std::map<std::string, std::string, std::less<>> symbols;  // old symbol -> new symbol
        OrderedMap<std::string, std::string> names;               // old model name -> new name
    };
    TranslationDicts get_translation_dicts(const std::string& target_notation) const;
    // Renames every model into the target notation ("hm" or "sch"); nothing happens when the
    // names are already in it.
    void translate_point_group_notation(const std::string& target_notation);

    // The model information line: tags, synonyms, parent models, point group and comment.
    std::string get_model_comment(const std::string& name) const;

    // The relation table with the custom relations merged in.
    ModelRelations get_integrated_symmetry_relations() const;

    // Windows that list models subscribe here and refill their lists when custom models
    // come or go; the returned id unsubscribes.
    int add_models_changed_listener(std::function<void()> listener);
    void remove_models_changed_listener(int id);

private:
    void notify_models_changed() const;

    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int next_listener_id_ = 0;
};

}  // namespace morphalyst
