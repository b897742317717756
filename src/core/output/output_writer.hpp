#pragma once
// Writes the output files of a run into its output folder: per arrangement the reports and
// per written fit the mini-CIF files, then the two tables and the run report, each as the
// output settings ask.

#include <string>
#include <vector>

#include "core/output/run_tables.hpp"
#include "core/settings/run_settings.hpp"

namespace morphalyst {

class MainProcess;

// Writes everything; returns the number of files it tried to write. A file that cannot be
// written adds the warning writing_permission_denied (with the reason) to the driver and is
// skipped. The tables and the run report are written under a lock on the
// folder and never replace those another run wrote meanwhile.
// Throws OutputFolderError when the output folder cannot be created; nothing is written then.
int write_output_files(MainProcess& process);

// The rows of the two tables of a driver as it is now (model volumes as the last rounding
// out left them), and the options their text follows.
std::vector<ArrangementTableRow> get_table_arrangement_rows(const MainProcess& process);
std::vector<FitTableRow> get_table_fit_rows(const MainProcess& process);
TableOptions get_table_options(const RunSettings& settings);

// The texts of the tables and the run report of a driver as it is now.
std::string get_table_arrangements_text(const MainProcess& process);
std::string get_table_models_text(const MainProcess& process);
std::string get_log_text(MainProcess& process);  // compiles the warnings first
// Under the automatic connectivity, one line per structure ("    FILE: kind, centres, ligands,
// criterion, how to override") for the run report; none under another method.
std::vector<std::string> get_automatic_choice_lines(const MainProcess& process);
// The run report's section of those lines ("" without any).
std::string get_automatic_choice_text(const std::vector<std::string>& lines);

}  // namespace morphalyst
