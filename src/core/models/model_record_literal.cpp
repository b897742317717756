/*
 * Converts a ModelRecord to and from a generic Value tree: a tuple of name, info map, tuple of
 * belt maps, and tuple of synonyms. Writing puts out the five main info keys every time, but flags
 * only when true and the other optional entries only when non-empty, so reading back restores the
 * same defaults. Reading accepts info keys in any order and rejects unknown keys, wrong types,
 * out-of-range integers and mismatched vertex counts. Each failure throws ValueError with a
 * message naming the field.
 */
#include "core/models/model_record_literal.hpp"

#include <string>

namespace morphalyst::gui {
namespace {

// Tags are written as a Set and synonyms as a Tuple; items_of accepts both on the way back.
Value texts_value(const auto& texts, bool as_set) {
    std::vector<Value> items(texts.begin(), texts.end());
    if (as_set) return Set{std::move(items)};
    return Tuple{std::move(items)};
}

// Integers and doubles keep their distinct types, so a belt value such as n is read back as an
// int.
Value belt_value(const BeltValue& value) {
    if (value.is_int()) return value.as_int();
    if (value.is_double()) return value.as_number();
    return value.as_text();
}

// Optional keys left out here fall back to the defaults of InfoRecord when info_from_value reads
// them back.
Value info_value(const InfoRecord& info) {
    Map map;
    const auto add = [&](const char* key, Value value) { map.entries.emplace_back(key, std::move(value)); };
    add("tags", texts_value(info.tags, true));
    add("point_group", info.point_group);
    add("axis", info.axis);
    add("n_vertices", info.n_vertices);
    add("n_variables", info.n_variables);
    if (!info.shape_type.empty()) add("shape_type", info.shape_type);
    if (info.central_atom_is_assigned) add("central_atom_is_assigned", true);
    if (info.mol_exclusive) add("mol_exclusive", true);
    if (info.centered_exclusive) add("centered_exclusive", true);
    if (info.chiral) add("chiral", true);
    if (info.parameter_bundles.size() > 0) {
        Map bundles;
        for (const auto& [variable, formulas] : info.parameter_bundles) {
            Map constrained;
            for (const auto& [parameter, formula] : formulas) constrained.entries.emplace_back(parameter, formula);
            bundles.entries.emplace_back(variable, std::move(constrained));
        }
        add("parameter_bundles", std::move(bundles));
    }
    if (info.bundle_domains.size() > 0) {
        Map domains;
        for (const auto& [variable, domain] : info.bundle_domains) {
            // The three numbers are in the order minimum, maximum, initial, which is the order the
            // reader takes them in.
            domains.entries.emplace_back(variable, Value::tuple({domain.minimum, domain.maximum, domain.initial}));
        }
        add("bundle_domains", std::move(domains));
    }
    if (info.bundle_aux.size() > 0) {
        Map aux;
        for (const auto& [name, formula] : info.bundle_aux) aux.entries.emplace_back(name, formula);
        add("bundle_aux", std::move(aux));
    }
    return map;
}

const std::string& text_of(const Value& value, const std::string& what) {
    if (!value.is_text()) throw ValueError(what + " must be a text");
    return value.as_text();
}

// Accepts only integers from 0 to 100000 inclusive, so the cast to int keeps the value.
int integer_of(const Value& value, const std::string& what) {
    if (!value.is_int() || value.as_int() < 0 || value.as_int() > 100000) {
        throw ValueError(what + " must be a whole number of at least 0");
    }
    return static_cast<int>(value.as_int());
}

double number_of(const Value& value, const std::string& what) {
    if (!value.is_number()) throw ValueError(what + " must be a number");
    return value.as_double();
}

// A set is checked first because it is accepted wherever a sequence is.
const std::vector<Value>& items_of(const Value& value, const std::string& what) {
    if (value.is_set()) return value.as_set().items;
    if (!value.is_sequence()) throw ValueError(what + " must be a sequence");
    return value.sequence_items();
}

const Map& map_of(const Value& value, const std::string& what) {
    if (!value.is_map()) throw ValueError(what + " must be a map");
    return value.as_map();
}

bool flag_of(const Value& value, const std::string& what) {
    if (!value.is_bool()) throw ValueError(what + " must be True or False");
    return value.as_bool();
}

// A repeated name keeps the formula that comes last, through insert_or_assign.
OrderedMap<std::string, std::string> formulas_of(const Value& value, const std::string& what) {
    OrderedMap<std::string, std::string> formulas;
    for (const auto& [key, formula] : map_of(value, what).entries) {
        formulas.insert_or_assign(text_of(key, "a name in " + what), text_of(formula, "a formula in " + what));
    }
    return formulas;
}

// Only n_vertices is required. Repeated scalar keys keep their last value, while repeated "tags"
// entries add up in the tag set.
InfoRecord info_from_value(const Value& value) {
    InfoRecord info;
    bool has_vertices = false;
    for (const auto& [key_value, item] : map_of(value, "the info record").entries) {
        const std::string& key = text_of(key_value, "a key of the info record");
        if (key == "tags") {
            for (const Value& tag : items_of(item, "tags")) info.tags.insert(text_of(tag, "a tag"));
        } else if (key == "point_group") {
            info.point_group = text_of(item, key);
        } else if (key == "axis") {
            info.axis = text_of(item, key);
        } else if (key == "n_vertices") {
            info.n_vertices = integer_of(item, key);
            has_vertices = true;
        } else if (key == "n_variables") {
            info.n_variables = integer_of(item, key);
        } else if (key == "shape_type") {
            info.shape_type = text_of(item, key);
        } else if (key == "central_atom_is_assigned") {
            info.central_atom_is_assigned = flag_of(item, key);
        } else if (key == "mol_exclusive") {
            info.mol_exclusive = flag_of(item, key);
        } else if (key == "centered_exclusive") {
            info.centered_exclusive = flag_of(item, key);
        } else if (key == "chiral") {
            info.chiral = flag_of(item, key);
        } else if (key == "parameter_bundles") {
            for (const auto& [variable, formulas] : map_of(item, key).entries) {
                info.parameter_bundles.insert_or_assign(text_of(variable, "a bundle variable"),
                                                        formulas_of(formulas, "parameter_bundles"));
            }
        } else if (key == "bundle_domains") {
            for (const auto& [variable, domain] : map_of(item, key).entries) {
                const auto& bounds = items_of(domain, "a bundle domain");
                // Exactly three entries are required; two or four both throw.
                if (bounds.size() != 3) throw ValueError("a bundle domain must hold minimum, maximum and initial value");
                info.bundle_domains.insert_or_assign(
                    text_of(variable, "a bundle variable"),
                    {number_of(bounds[0], "a bundle minimum"), number_of(bounds[1], "a bundle maximum"),
                     number_of(bounds[2], "a bundle initial value")});
            }
        } else if (key == "bundle_aux") {
            info.bundle_aux = formulas_of(item, key);
        } else {
            throw ValueError("the info record has no key '" + key + "'");
        }
    }
    if (!has_vertices) throw ValueError("the info record lacks n_vertices");
    return info;
}

// Every entry is checked for type, integers within ±1000000, before the vertex count is checked.
BeltRecord belt_from_value(const Value& value) {
    BeltRecord belt;
    for (const auto& [key_value, item] : map_of(value, "a belt record").entries) {
        const std::string& key = text_of(key_value, "a key of a belt record");
        if (item.is_int()) {
            const auto number = item.as_int();
            if (number < -1000000 || number > 1000000) throw ValueError("the belt value of '" + key + "' is too large");
            belt.set(key, static_cast<int>(number));
        } else if (item.is_double()) {
            belt.set(key, item.as_double());
        } else if (item.is_text()) {
            belt.set(key, item.as_text());
        } else {
            throw ValueError("the belt value of '" + key + "' must be a number or a text");
        }
    }
    // n must be stored as an integer of at least 1; a double such as 3.0 is rejected.
    const BeltValue* n = belt.find("n");
    if (n == nullptr || !n->is_int() || n->as_int() < 1) throw ValueError("every belt needs a vertex count n of at least 1");
    return belt;
}

}  // namespace

// The four parts are written in the order that model_record_from_value checks by position.
Value model_record_to_value(const ModelRecord& record) {
    Tuple belts;
    for (const BeltRecord& belt : record.belts) {
        Map map;
        for (const auto& [key, value] : belt) map.entries.emplace_back(key, belt_value(value));
        belts.items.emplace_back(std::move(map));
    }
    return Value::tuple({record.name, info_value(record.info), std::move(belts), texts_value(record.synonyms, false)});
}

ModelRecord model_record_from_value(const Value& value) {
    // Exactly four items are required; the synonyms are not optional.
    if (!value.is_sequence() || value.size() != 4) {
        throw ValueError("a custom model is the sequence (name, info record, belt records, synonyms)");
    }
    const auto& items = value.sequence_items();
    ModelRecord record;
    record.name = text_of(items[0], "the model name");
    if (record.name.empty()) throw ValueError("the model name is empty");
    record.info = info_from_value(items[1]);
    int n_vertices = 0;
    for (const Value& belt : items_of(items[2], "the belt records")) {
        record.belts.push_back(belt_from_value(belt));
        // Example: belts with n 4 and 1 hold 5 vertices, so an info record giving n_vertices 6
        // throws "n_vertices is 6 but the belts hold 5 vertices".
        n_vertices += record.belts.back().n();
    }
    // Checked after the loop, because an empty belt sequence is still a valid sequence for
    // items_of.
    if (record.belts.empty()) throw ValueError("the model has no belts");
    if (n_vertices != record.info.n_vertices) {
        throw ValueError("n_vertices is " + std::to_string(record.info.n_vertices) + " but the belts hold " +
                         std::to_string(n_vertices) + " vertices");
    }
    for (const Value& synonym : items_of(items[3], "the synonyms")) record.synonyms.push_back(text_of(synonym, "a synonym"));
    return record;
}

}  // namespace morphalyst::gui
