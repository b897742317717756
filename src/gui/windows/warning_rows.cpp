/*
 * Flattens every warning of a run into rows. The run's own warnings come first; then, for each
 * structure, its file warnings, followed for each arrangement by that arrangement's warnings and
 * then those of each of its fits. Rows from arrangements and fits carry the arrangement's
 * identifier and key; the rest leave them empty.
 */
#include "gui/windows/warning_rows.hpp"

#include <algorithm>

namespace morphalyst::gui {
namespace {

// Looks up the registry entry by the warning's key, turns underscores in the name into blanks, and
// copies the heading. The arrangement is left empty and the key nullopt, and the file stays empty
// for run-level warnings.
WarningRow row_of(const Warning& warning, const std::string& file) {
    const WarningRegistryEntry& entry = get_registry_entry(warning.key);
    std::string name(entry.name);
    std::replace(name.begin(), name.end(), '_', ' ');
    return {file, std::string(), name, std::string(entry.heading), warning.detail, std::nullopt};
}

}  // namespace

std::vector<WarningRow> collect_warning_rows(const MainProcess& process) {
    std::vector<WarningRow> rows;
    for (const Warning& warning : process.warnings) rows.push_back(row_of(warning, std::string()));
    for (const auto& structure : process.structures) {
        for (const Warning& warning : structure->warnings()) rows.push_back(row_of(warning, structure->filename()));
        for (const ArrangementView* arrangement : structure->arrangement_objects()) {
            const ArrangementKey key = arrangement->key();
            // Shared by arrangement and fit warnings, so both get the same file, identifier and
            // key.
            const auto add = [&](const Warning& warning) {
                WarningRow row = row_of(warning, structure->filename());
                row.arrangement = key.identifier;
                row.key = key;
                rows.push_back(std::move(row));
            };
            for (const Warning& warning : arrangement->warnings()) add(warning);
            for (const FitView* fit : arrangement->model_objects()) {
                for (const Warning& warning : fit->warnings()) add(warning);
            }
        }
    }
    return rows;
}

}  // namespace morphalyst::gui
