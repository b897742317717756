/*
 * Counts a model's degrees of freedom. Two sets are built: the unsigned parameter names from the
 * counted belt classes plus the bundle variables, and the parameters those bundles constrain.
 * Names in the first set that are not in the second are counted.
 */
#include "core/models/model_variables.hpp"

#include <set>
#include <string>

namespace morphalyst {

std::string get_parameter_class(const std::string& key) {
    // A key made only of "~" and ">" characters, or an empty key, has the empty class and is never
    // counted.
    const auto first = key.find_first_not_of("~>");
    return first == std::string::npos ? std::string() : key.substr(first);
}

int count_model_variables(const InfoRecord& info, const BeltRecords& belts) {
    static const std::set<std::string> counted_classes{"h", "w", "phi", "sc"};
    std::set<std::string> names;
    for (const BeltRecord& belt : belts) {
        for (const auto& [key, value] : belt) {
            if (!value.is_text() || !counted_classes.contains(get_parameter_class(key))) continue;
            const std::string& name = value.as_text();
            names.insert(name.starts_with("-") ? name.substr(1) : name);
        }
    }
    std::set<std::string> constrained;
    for (const auto& [variable, formulas] : info.parameter_bundles) {
        if (formulas.empty()) continue;
        names.insert(variable);
        for (const auto& [parameter, formula] : formulas) constrained.insert(parameter);
    }
    // Example: belts with h = "a", w = "-a" and ~h = "b", plus a bundle t whose formula sets b,
    // give the names {a, b, t}. Of these only b is constrained, so the count is 2.
    int count = 0;
    for (const std::string& name : names) {
        if (!constrained.contains(name)) ++count;
    }
    if (names.contains("h*")) --count;
    if (names.contains("phi*")) --count;
    return count;
}

}  // namespace morphalyst
