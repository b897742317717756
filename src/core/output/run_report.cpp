/*
 * Composes the run report from the counts alone: one summary sentence with singular or plural
 * nouns, then one indented line per fit statistic and the refinement switch.
 */
#include "core/output/run_report.hpp"

namespace morphalyst {

std::string get_log_text(const RunReportCounts& counts) {
    const std::string models = counts.n_unique_models == 1 ? "model" : "models";
    const std::string structures = counts.n_structures == 1 ? "structure" : "structures";
    const bool single = counts.n_arrangements == 1;
    // fit_voronoi picks the noun; each noun is singular only when its own count is exactly 1, so a
    // zero count still reads as plural, as in "0 models".
    const std::string word = counts.fit_voronoi ? (single ? "Voronoi polyhedron" : "Voronoi polyhedra")
                                                : (single ? "atom arrangement" : "atom arrangements");
    std::string text = "Fitted " + std::to_string(counts.n_unique_models) + " different " + models + " to " +
                       std::to_string(counts.n_arrangements) + " " + word + " found in " +
                       std::to_string(counts.n_structures) + " crystal " + structures;
    text += "\n    assignments: " + std::to_string(counts.n_fit_attempts);
    // The total is accepted plus auxiliary plus discarded fits; skipped and refined fits are
    // listed but not added in.
    text += "\n    total fits: " + std::to_string(counts.n_models + counts.n_auxiliary_fits + counts.n_discarded_fits);
    text += "\n    accepted: " + std::to_string(counts.n_models);
    text += "\n    auxiliary: " + std::to_string(counts.n_auxiliary_fits);
    text += "\n    discarded: " + std::to_string(counts.n_discarded_fits);
    text += "\n    skipped: " + std::to_string(counts.n_skipped_fits);
    text += "\n    refined: " + std::to_string(counts.n_refined_fits);
    text += std::string("\n    assignment refinement: ") + (counts.assignment_refinement ? "on" : "off");
    return text;
}

}  // namespace morphalyst
