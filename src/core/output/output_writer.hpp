#pragma once
// Writes the output files of a run into its output folder: per arrangement the reports and
// per written fit the mini-CIF files, then the two tables and the run report, each as the
// output settings ask.

#include <string>

namespace morphalyst {

class MainProcess;

// Writes everything; returns the number of files it tried to write. A file that cannot be
// written adds the warning writing_permission_denied to the driver and is skipped.
// Throws OutputFolderError when the output folder cannot be created; nothing is written then.
int write_output_files(MainProcess& process);

// The texts of the tables and the run report of a driver as it is now.
std::string get_table_arrangements_text(const MainProcess& process);
std::string get_table_models_text(const MainProcess& process);
std::string get_log_text(MainProcess& process);  // compiles the warnings first

}  // namespace morphalyst
