/*
 * Converts rows of the arrangement and fit tables to JSON objects and back. The readers throw
 * BatchLineError naming the first member that is missing or of the wrong kind. Every double goes
 * through exact_number_json and read_exact_number, which stand in the strings "nan", "inf" and
 * "-inf" for the values JSON numbers cannot hold. The member names written by the two row writers
 * are the ones the two readers look up, so a line a batch wrote can be read back into the same
 * row.
 */
#include "cli/batch_table_rows.hpp"

#include <cmath>
#include <limits>

namespace morphalyst::cli {
namespace {

// One member per parameter name; iterating a std::map puts the members in name order.
Json values_json(const std::map<std::string, double>& values) {
    Json object = Json::object();
    for (const auto& [name, value] : values) object.add(name, exact_number_json(value));
    return object;
}

std::map<std::string, double> read_values(const Json& object, const char* member) {
    const Json::Object* members = require_member(object, member).as_object();
    // A value that is not an object stops the read. Every value inside goes through
    // read_exact_number, so a single bad value fails the whole row.
    if (members == nullptr) throw BatchLineError(std::string("the member \"") + member + "\" is no object");
    std::map<std::string, double> values;
    for (const auto& [name, value] : *members) values.emplace(name, read_exact_number(value, member));
    return values;
}

}  // namespace

const Json& require_member(const Json& object, const char* member) {
    const Json* value = object.find(member);
    // find gives null for an absent member; the message names the member so the line's fault can
    // be told.
    if (value == nullptr) throw BatchLineError(std::string("the member \"") + member + "\" is missing");
    return *value;
}

std::string read_string_member(const Json& object, const char* member) {
    const std::string* text = require_member(object, member).as_string();
    if (text == nullptr) throw BatchLineError(std::string("the member \"") + member + "\" is no string");
    return *text;
}

std::int64_t read_integer_member(const Json& object, const char* member) {
    const auto value = require_member(object, member).as_integer();
    // as_integer gives no value when the member is not a whole number, and that case is reported
    // here under the member's name.
    if (!value) throw BatchLineError(std::string("the member \"") + member + "\" is no whole number");
    return *value;
}

Json exact_number_json(double x) {
    // Every NaN is written as the one string "nan", so its sign and payload are not carried over;
    // an infinity's sign picks "inf" or "-inf".
    if (std::isnan(x)) return Json("nan");
    if (std::isinf(x)) return Json(x > 0 ? "inf" : "-inf");
    return Json(x);
}

double read_exact_number(const Json& value, const char* member) {
    // A JSON number is taken as it is. A string is accepted only in the three spellings
    // exact_number_json writes, so any other spelling such as "NaN" throws.
    if (const auto x = value.as_number()) return *x;
    if (const std::string* text = value.as_string()) {
        if (*text == "nan") return std::numeric_limits<double>::quiet_NaN();
        if (*text == "inf") return std::numeric_limits<double>::infinity();
        if (*text == "-inf") return -std::numeric_limits<double>::infinity();
    }
    throw BatchLineError(std::string("a value under \"") + member + "\" is no number");
}

// These member names must match those looked up in read_arrangement_row; changing one on only one
// side makes reading back fail with a missing member.
Json arrangement_row_json(const ArrangementTableRow& row) {
    Json object = Json::object();
    object.add("filename", row.filename);
    object.add("identifier", row.identifier);
    object.add("n_fitted_atoms", row.n_fitted_atoms);
    object.add("volume", exact_number_json(row.volume));
    object.add("delta_spherical", exact_number_json(row.delta_spherical));
    object.add("delta_linear", exact_number_json(row.delta_linear));
    object.add("delta_planar", exact_number_json(row.delta_planar));
    object.add("excentricity", exact_number_json(row.excentricity));
    return object;
}

// The two parameter maps are nested objects under their own members, read back by read_values.
Json fit_row_json(const FitTableRow& row) {
    Json object = Json::object();
    object.add("filename", row.filename);
    object.add("identifier", row.identifier);
    object.add("adjusted_name", row.adjusted_name);
    object.add("n_fitted_atoms", row.n_fitted_atoms);
    object.add("delta", exact_number_json(row.delta));
    object.add("n_variables", row.n_variables);
    object.add("real_volume", exact_number_json(row.real_volume));
    object.add("model_volume", exact_number_json(row.model_volume));
    object.add("has_warnings", row.has_warnings);
    object.add("free_parameters", values_json(row.free_parameter_values));
    object.add("constrained_parameters", values_json(row.constrained_parameter_values));
    return object;
}

ArrangementTableRow read_arrangement_row(const Json& value) {
    // Braced initializers are evaluated left to right, so the members are read in this order and
    // the first missing or malformed one throws.
    return {.filename = read_string_member(value, "filename"),
            .identifier = read_string_member(value, "identifier"),
            .n_fitted_atoms = static_cast<int>(read_integer_member(value, "n_fitted_atoms")),
            .volume = read_exact_number(require_member(value, "volume"), "volume"),
            .delta_spherical = read_exact_number(require_member(value, "delta_spherical"), "delta_spherical"),
            .delta_linear = read_exact_number(require_member(value, "delta_linear"), "delta_linear"),
            .delta_planar = read_exact_number(require_member(value, "delta_planar"), "delta_planar"),
            .excentricity = read_exact_number(require_member(value, "excentricity"), "excentricity")};
}

FitTableRow read_fit_row(const Json& value) {
    // has_warnings is checked before the initializer list so that a value that is not true or
    // false throws here with its own message, rather than being dereferenced as null inside the
    // list.
    const bool* has_warnings = require_member(value, "has_warnings").as_bool();
    if (has_warnings == nullptr) throw BatchLineError("the member \"has_warnings\" is no true or false");
    return {.filename = read_string_member(value, "filename"),
            .identifier = read_string_member(value, "identifier"),
            .adjusted_name = read_string_member(value, "adjusted_name"),
            .n_fitted_atoms = static_cast<int>(read_integer_member(value, "n_fitted_atoms")),
            .delta = read_exact_number(require_member(value, "delta"), "delta"),
            .n_variables = static_cast<int>(read_integer_member(value, "n_variables")),
            .real_volume = read_exact_number(require_member(value, "real_volume"), "real_volume"),
            .model_volume = read_exact_number(require_member(value, "model_volume"), "model_volume"),
            .has_warnings = *has_warnings,
            .free_parameter_values = read_values(value, "free_parameters"),
            .constrained_parameter_values = read_values(value, "constrained_parameters")};
}

}  // namespace morphalyst::cli
