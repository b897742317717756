#pragma once
// Turns atom criteria into the atom names they select. A criterion is an atom name, an
// element symbol or an element wildcard; letter case counts.

#include <span>
#include <string>
#include <unordered_set>

#include "core/settings/criteria_record.hpp"
#include "core/structures/raw_atom_record.hpp"

namespace morphalyst {

// A name is selected when one of the "and" and "or" criteria matches its record (or there
// are none), every "and" criterion matches it, and no "not" criterion does. A criterion
// matches a record whose name or element it equals, or a wildcard whose members hold the
// name or element. Empty criteria select every name.
std::unordered_set<std::string> get_filtered_atom_data(std::span<const RawAtomRecord> records,
                                                       const CriteriaRecord& criteria);

}  // namespace morphalyst
