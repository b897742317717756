/*
 * Formats the two comma-separated tables of a run from plain row structs. The arrangement table
 * has fixed columns. The fit table gets one column per parameter name in the sets the caller
 * passes, ordered through a sort key, and a row leaves the field empty where it has no value.
 * Headers and rows are built separately and joined by single line breaks, with no trailing break.
 */
#include "core/output/run_tables.hpp"

#include <algorithm>
#include <utility>

#include "core/base/text_forms.hpp"
#include "core/base/numeric_conventions.hpp"

namespace morphalyst {
namespace {

// Replaces each non-overlapping occurrence from left to right; from must not be empty, since an
// empty pattern is found again at the same place on every pass.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string replaced;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        replaced.append(text.substr(start, at - start));
        replaced.append(to);
        start = at + from.size();
    }
    replaced.append(text.substr(start));
    return replaced;
}

// Identifiers may hold commas (element names such as "Fe/Co" become "Fe,Co"); no field is quoted.
std::string table_identifier(std::string identifier) {
    std::replace(identifier.begin(), identifier.end(), ',', '/');
    return identifier;
}

// Moves the leading '~' and '>' marks to the end of the key, so a base name sorts directly before
// its marked variants: "h1" has the key "h1" and "~h1" has "h1~", and a shorter prefix sorts
// first. The substitutions pull names holding "sc" toward the front and push those holding "phi"
// or "v" toward the back of byte order.
std::string get_parameter_sort_key(const std::string& name) {
    std::string marks;
    for (const char c : name) {
        if (c == '~' || c == '>') marks += c;
    }
    // For a name made only of marks, find_first_not_of gives npos; min clamps it to the size, so
    // substr gives "" instead of throwing.
    const std::size_t base = std::min(name.find_first_not_of("~>"), name.size());
    return replace_all(replace_all(replace_all(name.substr(base), "v", "z"), "phi", "x"), "sc", "a") + marks;
}

// S = 0.01 delta^2; for example, a delta of 10 gives an S of 1.
double metric_value(double delta, bool metric_is_delta) { return metric_is_delta ? delta : 0.01 * delta * delta; }

std::string plain_rounded(double x, int n) { return double_literal_text(round_to_decimals(x, n)); }

void append_parameter_fields(std::string& row, const std::vector<std::string>& columns,
                             const std::map<std::string, double>& values) {
    // Writes one field per column, in column order, and leaves it empty when the row has no value
    // for that name, so every row has as many fields as the header.
    for (const std::string& name : columns) {
        row += ',';
        if (const auto value = values.find(name); value != values.end()) row += rounded_string(value->second, 5);
    }
}

}  // namespace

std::vector<std::string> sort_parameter_columns(const std::set<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (const std::string& name : names) keyed.emplace_back(get_parameter_sort_key(name), name);
    // Two names can share a key (both "v" and "z" become "z"); the stable sort then keeps the
    // set's byte order between them.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(keyed.size());
    for (auto& [key, name] : keyed) sorted.push_back(std::move(name));
    return sorted;
}

std::string get_parameter_column_title(const std::string& name) {
    // "phi" is tested first, so a name that holds both "phi" and 'v' is titled as a twist.
    if (name.find("phi") != std::string::npos) return name + "/rad";
    if (name.find('v') != std::string::npos) return name;
    return name + "/Angstrom";
}

std::string get_table_arrangements_header(const TableOptions& options) {
    const std::string metric = options.metric_is_delta ? "delta" : "S";
    const std::string volume = options.fit_voronoi ? "voronoi" : "real";
    return "filename,composition,n_fitted_vertices," + volume + "_volume/Ang^3," + metric + "(spherical)," + metric +
           "(linear)," + metric + "(planar),excentricity_length/pm";
}

std::string get_table_arrangements_row(const ArrangementTableRow& row, const TableOptions& options) {
    std::string line = row.filename + ',' + table_identifier(row.identifier) + ',' +
                       std::to_string(row.n_fitted_atoms) + ',' + rounded_string(row.volume, 3);
    // Same order as the header: spherical, linear, planar.
    for (const double delta : {row.delta_spherical, row.delta_linear, row.delta_planar}) {
        line += ',' + plain_rounded(metric_value(delta, options.metric_is_delta), 5);
    }
    // The excentricity is in Angstrom; multiplying by 100 gives pm, so 0.0123 is written as 1.23.
    line += ',' + rounded_string(100.0 * row.excentricity, 3);
    return line;
}

std::string get_table_arrangements_text(const std::vector<ArrangementTableRow>& rows, const TableOptions& options) {
    std::string text = get_table_arrangements_header(options);
    for (const ArrangementTableRow& row : rows) {
        text += '\n';
        text += get_table_arrangements_row(row, options);
    }
    return text;
}

FitTableColumns get_fit_table_columns(const std::set<std::string>& free_parameters,
                                      const std::set<std::string>& constrained_parameters) {
    return {sort_parameter_columns(free_parameters), sort_parameter_columns(constrained_parameters)};
}

std::string get_table_models_header(const FitTableColumns& columns, const TableOptions& options) {
    std::string text = "filename,composition,model_name,n_vertices,";
    text += options.metric_is_delta ? "delta" : "CS(h)M";
    text += ",n_variables,real_volume/Ang^3,model_volume/Ang^3,trustworthy?,free_parameters:";
    for (const std::string& name : columns.free) text += ',' + get_parameter_column_title(name);
    text += ",constrained_parameters:";
    for (const std::string& name : columns.constrained) text += ',' + get_parameter_column_title(name);
    // Without constrained columns the header ends in an empty field; get_table_models_row adds the
    // same comma, so header and rows keep equal field counts.
    if (columns.constrained.empty()) text += ',';
    return text;
}

std::string get_table_models_row(const FitTableRow& row, const FitTableColumns& columns, const TableOptions& options) {
    std::string line = row.filename + ',' + table_identifier(row.identifier) + ',' + row.adjusted_name + ',' +
                       std::to_string(row.n_fitted_atoms) + ',' +
                       rounded_string(metric_value(row.delta, options.metric_is_delta), 5) + ',' +
                       std::to_string(row.n_variables) + ',' + rounded_string(row.real_volume, 3) + ',' +
                       rounded_string(row.model_volume, 3) + ',' +
                       (row.delta < 32.0 && !row.has_warnings ? "yes" : "no") + ',';
    append_parameter_fields(line, columns.free, row.free_parameter_values);
    // Opens the empty field under "constrained_parameters:".
    line += ',';
    append_parameter_fields(line, columns.constrained, row.constrained_parameter_values);
    if (columns.constrained.empty()) line += ',';
    return line;
}

std::string get_table_models_text(const std::vector<FitTableRow>& rows, const std::set<std::string>& free_parameters,
                                  const std::set<std::string>& constrained_parameters, const TableOptions& options) {
    // The columns are computed once and used for the header and every row, so the fields line up.
    const FitTableColumns columns = get_fit_table_columns(free_parameters, constrained_parameters);
    std::string text = get_table_models_header(columns, options);
    for (const FitTableRow& row : rows) {
        text += '\n';
        text += get_table_models_row(row, columns, options);
    }
    return text;
}

}  // namespace morphalyst
