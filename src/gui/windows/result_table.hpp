#pragma once
// The results as a flat table for other programs: one row per line of the results list,
// with the file and the arrangement repeated on the rows of their fits, so that a
// spreadsheet can sort and filter it. Rows go out as CSV (a file) or as tab-separated text
// (the clipboard). Free of the window toolkit.

#include <string>
#include <vector>

#include "gui/windows/result_lines.hpp"

namespace morphalyst::gui {

struct ResultRow {
    std::string file;
    std::string arrangement;
    std::string volume;              // Å³, three decimals; empty on file rows
    std::string model;               // a fit's name, or an arrangement's best fit's
    std::string point_group;
    std::string degrees_of_freedom;
    std::string value;               // δ, or S with fit metric "csm"; three decimals
    std::string parent;
    std::string note;                // why an arrangement has no fit
};

// "file", "arrangement", "volume/A^3", "model", "point group", "degrees of freedom",
// "delta" (or "S"), "parent", "note".
std::vector<std::string> result_table_header(const std::string& fit_metric);
ResultRow result_row(const ListLine& line, const std::string& fit_metric);
std::vector<std::string> result_fields(const ResultRow& row);

// Fields quoted where they hold a comma, a quote or a line break; quotes doubled; "\r\n" ends
// the record. A field that a spreadsheet would take for a formula gets a leading apostrophe.
std::string csv_record(const std::vector<std::string>& fields);
// Fields joined by tabs, tabs and line breaks inside them turned into blanks; "\n" ends it.
std::string tsv_record(const std::vector<std::string>& fields);

}  // namespace morphalyst::gui
