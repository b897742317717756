#pragma once
// The JSON forms of a run shared by analyse --json and the lines of batch: one object per
// input file, the run's counts and its compiled warnings.

#include <optional>
#include <string>
#include <vector>

#include "cli/json_writer.hpp"
#include "core/fitting/atom_arrangement.hpp"
#include "core/run/main_process.hpp"

namespace morphalyst::cli {

// {"filename", "error" (null when the file was analysed), "arrangements"}.
// With the run's settings each arrangement also names its connectivity.
Json file_json(const std::string& filename, const std::optional<std::string>& error,
               const std::vector<const AtomArrangement*>& arrangements, const RunSettings* settings = nullptr);
// The driver's counters; all 0 without a driver.
Json counts_json(const MainProcess* process);
// Every registry key with the detail texts the driver compiled last (none without a driver).
Json warnings_json(const MainProcess* process);

}  // namespace morphalyst::cli
