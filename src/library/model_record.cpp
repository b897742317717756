/*
 * Checked accessors of BeltValue, which throw std::invalid_argument when the held kind differs,
 * plus BeltRecord's list constructor and its checked lookup.
 */
#include "library/model_record.hpp"

#include <stdexcept>

namespace morphalyst {

int BeltValue::as_int() const {
    if (const int* value = std::get_if<int>(&value_)) return *value;
    throw std::invalid_argument("belt value is not an integer");
}

// An int widens to double, so a count of 2 yields 2.0. Only text throws, and the message quotes
// it.
double BeltValue::as_number() const {
    if (const double* value = std::get_if<double>(&value_)) return *value;
    if (const int* value = std::get_if<int>(&value_)) return *value;
    throw std::invalid_argument("belt value '" + std::get<std::string>(value_) + "' is not a number");
}

const std::string& BeltValue::as_text() const {
    if (const std::string* text = std::get_if<std::string>(&value_)) return *text;
    throw std::invalid_argument("belt value is a number where a text was expected");
}

// A repeated key throws before it is stored, so {"n", 3}, {"n", 4} fails. Otherwise keys stay in
// the order written.
BeltRecord::BeltRecord(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) {
        if (entries_.contains(key)) throw std::invalid_argument("belt record repeats the key '" + key + "'");
        entries_.insert_or_assign(key, value);
    }
}

// Throws std::out_of_range naming the key when it is absent.
const BeltValue& BeltRecord::at(const std::string& key) const {
    if (const BeltValue* value = entries_.find_value(key)) return *value;
    throw std::out_of_range("belt record has no key '" + key + "'");
}

}  // namespace morphalyst
