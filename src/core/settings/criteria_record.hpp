#pragma once
// A criteria record: up to three lists of criterion texts under "and", "or" and "not".
// Atom criteria hold element symbols, atom labels and wildcard keys; model criteria hold
// keywords. A key that is absent counts as an empty list, but whether any key is present
// matters: model criteria without keys switch the model filter off entirely.

#include <optional>
#include <string>
#include <vector>

#include "core/base/value.hpp"

namespace morphalyst {

struct CriteriaRecord {
    std::optional<std::vector<std::string>> and_criteria;
    std::optional<std::vector<std::string>> or_criteria;
    std::optional<std::vector<std::string>> not_criteria;

    // True when the record has none of the three keys.
    bool has_no_keys() const { return !and_criteria && !or_criteria && !not_criteria; }
    // The lists, empty when absent.
    const std::vector<std::string>& and_list() const;
    const std::vector<std::string>& or_list() const;
    const std::vector<std::string>& not_list() const;
    // The "and" entries followed by the "or" entries not already among them.
    std::vector<std::string> combined_and_or() const;

    // The map form {'and': [...], 'or': [...], 'not': [...]} holding the present keys.
    Value to_value() const;
    // Reads the map form; a key other than "and", "or", "not", or an entry that is not a
    // text, throws ValueError.
    static CriteriaRecord from_value(const Value& value);

    friend bool operator==(const CriteriaRecord&, const CriteriaRecord&) = default;
};

}  // namespace morphalyst
