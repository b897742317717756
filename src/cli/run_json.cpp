/*
 * Builds the JSON objects for one file, for the run's counters and for the compiled warnings. Each
 * builder accepts a null driver: counts_json then reads ZERO_PROCESS(), and warnings_json still
 * lists every registry entry with an empty array.
 */
#include "cli/run_json.hpp"

#include "cli/fit_listing.hpp"

namespace morphalyst::cli {

Json file_json(const std::string& filename, const std::optional<std::string>& error,
               const std::vector<const AtomArrangement*>& arrangements, const RunSettings* settings) {
    Json file = Json::object();
    file.add("filename", filename);
    // A missing error is written as JSON null.
    file.add("error", error ? Json(*error) : Json());
    Json list = Json::array();
    // Every pointer is dereferenced, so the list must hold no null entries.
    for (const AtomArrangement* arrangement : arrangements) list.push_back(arrangement_json(*arrangement, settings));
    file.add("arrangements", std::move(list));
    return file;
}

Json counts_json(const MainProcess* process) {
    const MainProcess& p = process != nullptr ? *process : ZERO_PROCESS();
    Json counts = Json::object();
    counts.add("n_structures", p.n_structures);
    counts.add("n_arrangements", p.n_arrangements);
    counts.add("n_models", p.n_models);
    counts.add("n_unique_models", p.n_unique_models);
    counts.add("n_fit_attempts", p.n_fit_attempts);
    counts.add("n_auxiliary_fits", p.n_auxiliary_fits);
    counts.add("n_discarded_fits", p.n_discarded_fits);
    counts.add("n_skipped_fits", p.n_skipped_fits);
    counts.add("n_refined_fits", p.n_refined_fits);
    counts.add("n_warnings", p.n_warnings);
    return counts;
}

Json warnings_json(const MainProcess* process) {
    Json warnings = Json::object();
    // Entries keep the registry's order, and each appears even with no details; the key written is
    // entry.name while the details are looked up by entry.key.
    for (const WarningRegistryEntry& entry : WARNING_REGISTRY) {
        Json details = Json::array();
        if (process != nullptr) {
            for (const std::string& detail : process->dict_warnings.details(entry.key)) details.push_back(detail);
        }
        warnings.add(std::string(entry.name), std::move(details));
    }
    return warnings;
}

}  // namespace morphalyst::cli
