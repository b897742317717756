/*
 * Converts criteria records to and from the map form and reads their three optional lists. An
 * absent list reads as a shared empty vector, so callers can iterate without checking. from_value
 * rejects the whole map on the first unknown key or non-text entry. to_value writes only the keys
 * that are present, so a record round-trips with its absent keys still absent.
 */
#include "core/settings/criteria_record.hpp"

#include <algorithm>

namespace morphalyst {
namespace {

const std::vector<std::string>& list_or_empty(const std::optional<std::vector<std::string>>& list) {
    // A function-local static, so the returned reference outlives every call.
    static const std::vector<std::string> empty;
    return list ? *list : empty;
}

Value texts_to_value(const std::vector<std::string>& texts) {
    List list;
    list.items.assign(texts.begin(), texts.end());
    return list;
}

std::vector<std::string> texts_from_value(const Value& value, const std::string& key) {
    if (!value.is_sequence()) throw ValueError("criteria under \"" + key + "\" must be a sequence of texts");
    std::vector<std::string> texts;
    for (const Value& item : value.sequence_items()) {
        if (!item.is_text()) throw ValueError("criteria under \"" + key + "\" must be texts");
        texts.push_back(item.as_text());
    }
    return texts;
}

}  // namespace

const std::vector<std::string>& CriteriaRecord::and_list() const { return list_or_empty(and_criteria); }
const std::vector<std::string>& CriteriaRecord::or_list() const { return list_or_empty(or_criteria); }
const std::vector<std::string>& CriteriaRecord::not_list() const { return list_or_empty(not_criteria); }

// Example: and [a, b] with or [b, c] gives [a, b, c]; a text that occurs twice in the or list is
// kept both times when and lacks it.
std::vector<std::string> CriteriaRecord::combined_and_or() const {
    std::vector<std::string> combined = and_list();
    for (const auto& criterion : or_list()) {
        if (std::find(and_list().begin(), and_list().end(), criterion) == and_list().end()) {
            combined.push_back(criterion);
        }
    }
    return combined;
}

Value CriteriaRecord::to_value() const {
    // A record without keys gives an empty map, so has_no_keys holds again after reading it back.
    Value map = Value::map({});
    if (and_criteria) map.insert_or_assign("and", texts_to_value(*and_criteria));
    if (or_criteria) map.insert_or_assign("or", texts_to_value(*or_criteria));
    if (not_criteria) map.insert_or_assign("not", texts_to_value(*not_criteria));
    return map;
}

CriteriaRecord CriteriaRecord::from_value(const Value& value) {
    if (!value.is_map()) throw ValueError("criteria must be a map with the keys \"and\", \"or\" and \"not\"");
    CriteriaRecord record;
    for (const auto& [key, item] : value.as_map().entries) {
        // A key that is not text becomes "", which falls through to the error branch; a repeated
        // key replaces the earlier list.
        const std::string name = key.is_text() ? key.as_text() : "";
        if (name == "and") {
            record.and_criteria = texts_from_value(item, name);
        } else if (name == "or") {
            record.or_criteria = texts_from_value(item, name);
        } else if (name == "not") {
            record.not_criteria = texts_from_value(item, name);
        } else {
            throw ValueError("criteria may only have the keys \"and\", \"or\" and \"not\"");
        }
    }
    return record;
}

}  // namespace morphalyst
