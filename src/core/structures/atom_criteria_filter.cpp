/*
 * Applies the same selection rule as the criteria filter, but looks up each criterion's wildcard
 * members once before the loop. Each record test is then only string comparisons and set lookups;
 * the resulting names are deduplicated by the set.
 */
#include "core/structures/atom_criteria_filter.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "core/structures/element_wildcards.hpp"

namespace morphalyst {
namespace {

struct Criterion {
    // Points into the caller's vector of texts, which must outlive the Criterion.
    const std::string* text;
    const std::set<std::string>* wildcard_members;  // null unless the text is a wildcard key

    bool matches(const RawAtomRecord& record) const {
        // A literal match is tried first, so a wildcard key that equals a record's name or element
        // also matches.
        if (*text == record.name || *text == record.element) return true;
        return wildcard_members != nullptr &&
               (wildcard_members->contains(record.name) || wildcard_members->contains(record.element));
    }
};

std::vector<Criterion> to_criteria(const std::vector<std::string>& texts) {
    std::vector<Criterion> criteria;
    criteria.reserve(texts.size());
    for (const std::string& text : texts) criteria.push_back({&text, find_element_wildcard(text)});
    return criteria;
}

}  // namespace

std::unordered_set<std::string> get_filtered_atom_data(std::span<const RawAtomRecord> records,
                                                       const CriteriaRecord& criteria) {
    // Kept in a named local because the Criterion objects store pointers to its strings; a
    // temporary would leave them dangling.
    const std::vector<std::string> and_or_texts = criteria.combined_and_or();
    const std::vector<Criterion> and_or = to_criteria(and_or_texts);
    const std::vector<Criterion> all_of = to_criteria(criteria.and_list());
    const std::vector<Criterion> none_of = to_criteria(criteria.not_list());

    std::unordered_set<std::string> names;
    for (const RawAtomRecord& record : records) {
        const auto matches = [&](const Criterion& criterion) { return criterion.matches(record); };
        // Each record is tested even when its name was already selected; inserting into the set
        // removes the duplicates.
        if (!and_or.empty() && std::none_of(and_or.begin(), and_or.end(), matches)) continue;
        if (!std::all_of(all_of.begin(), all_of.end(), matches)) continue;
        if (std::any_of(none_of.begin(), none_of.end(), matches)) continue;
        names.insert(record.name);
    }
    return names;
}

}  // namespace morphalyst
