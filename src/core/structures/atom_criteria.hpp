#pragma once
// Element wildcards and the atom criteria filter that turns a criteria record into the set of
// atom names it selects.

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/run/criteria_record.hpp"
#include "core/structures/raw_atom_record.hpp"

namespace morphalyst {

// Wildcard -> member symbols, in table order ("*", "*Gr1", ..., "*RE").
const std::vector<std::pair<std::string, std::unordered_set<std::string>>>& DICT_ELEMENT_WILDCARDS();

// The names of the records selected by the criteria: some "and" or "or" criterion matches
// (or there is none), every "and" criterion matches, and no "not" criterion matches. A
// criterion matches a record when it equals its name or element, or is a wildcard whose
// members hold the name or element. Letter case counts.
std::unordered_set<std::string> get_filtered_atom_data(const std::vector<RawAtomRecord>& records,
                                                       const CriteriaRecord& criteria);

}  // namespace morphalyst
