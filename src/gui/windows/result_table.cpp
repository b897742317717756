/*
 * Turns results-list lines into flat rows and writes them out. result_row reads a ListLine into a
 * ResultRow of text fields, and result_fields orders those fields to match result_table_header.
 * csv_record or tsv_record then writes one record. Passing the same fit metric to the header and
 * the rows keeps the value column's title and contents in agreement.
 */
#include "gui/windows/result_table.hpp"

#include "core/base/text_forms.hpp"

namespace morphalyst::gui {

std::vector<std::string> result_table_header(const std::string& fit_metric) {
    return {"file",  "arrangement", "volume/A^3", "model", "point group", "degrees of freedom",
            fit_metric == "csm" ? "S" : "delta", "parent", "note"};
}

// Each field is filled only when the line has the object behind it. File rows get just the file
// name. Arrangement rows get their identifier and volume plus their best fit's columns. Fit rows
// get everything.
ResultRow result_row(const ListLine& line, const std::string& fit_metric) {
    ResultRow row;
    if (line.structure != nullptr) row.file = line.structure->filename();
    if (line.arrangement != nullptr) {
        row.arrangement = line.arrangement->identifier;
        row.volume = rounded_string(line.arrangement->real_hull.volume(), 3);
    }
    const ModelFit* fit = line.fit != nullptr ? line.fit : line.best;
    if (fit != nullptr) {
        row.model = shown_name(fit->adjusted_name());
        row.point_group = fit->dict_info().point_group;
        row.degrees_of_freedom = std::to_string(fit->n_variables());
        const double delta = fit->delta();
        // This is the same value the list shows: S = 0.01 δ² under "csm", so δ 5 gives 0.250.
        row.value = rounded_string(fit_metric == "csm" ? 0.01 * delta * delta : delta, 3);
    }
    row.parent = line.parent_model;
    row.note = line.note;
    return row;
}

std::vector<std::string> result_fields(const ResultRow& row) {
    return {row.file, row.arrangement, row.volume, row.model, row.point_group, row.degrees_of_freedom, row.value,
            row.parent, row.note};
}

std::string csv_record(const std::vector<std::string>& fields) {
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string field = fields[i];
        // Text such as "=1+2" or "-cmd" would run as a formula when the file is opened.
        if (!field.empty() && std::string_view("=+-@").find(field.front()) != std::string_view::npos) {
            bool is_number = true;
            try {
                std::size_t used = 0;
                std::stod(field, &used);
                is_number = used == field.size();
            } catch (const std::exception&) {
                is_number = false;
            }
            if (!is_number) field.insert(field.begin(), '\'');
        }
        if (i > 0) record += ',';
        if (field.find_first_of(",\"\r\n") == std::string::npos) {
            record += field;
            continue;
        }
        record += '"';
        // Quotes inside are doubled, so a"b is written as "a""b".
        for (const char c : field) {
            if (c == '"') record += '"';
            record += c;
        }
        record += '"';
    }
    return record + "\r\n";
}

std::string tsv_record(const std::vector<std::string>& fields) {
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) record += '\t';
        for (const char c : fields[i]) record += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    }
    return record + "\n";
}

}  // namespace morphalyst::gui
