#pragma once
// Degrees of freedom of a model, counted from its belts and bundles.

#include "library/model_record.hpp"

namespace morphalyst {

// The names (without a leading "-") under keys of class h, w, phi or sc, plus the bundle
// variables that constrain at least one parameter, minus the constrained parameters;
// "h*" and "phi*" are fitted but are no degrees of freedom.
int count_model_variables(const InfoRecord& info, const BeltRecords& belts);

// The class of a belt key: the key without its leading "~" and ">" ("~~h" -> "h", ">w" -> "w").
std::string get_parameter_class(const std::string& key);

}  // namespace morphalyst
