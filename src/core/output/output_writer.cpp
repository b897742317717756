/*
 * Writes every output file of a run and builds the texts of the tables and the log.
 * write_output_files prepares the OutputFolder, then walks structures and their arrangements. For
 * each fit that is to be written it writes the mini-CIF files, and for each arrangement the
 * general and atom-specific reports; the shared tables and the log come last. Each text comes from
 * a lambda that the folder calls only once it holds a name, and a failed write becomes a warning
 * on the process. The row builders turn views into report data for the table formatters.
 */
#include "core/output/output_writer.hpp"

#include <map>
#include <variant>

#include "core/output/arrangement_reports.hpp"
#include "core/output/minicif.hpp"
#include "core/output/output_folder.hpp"
#include "core/output/output_names.hpp"
#include "core/output/run_report.hpp"
#include "core/output/run_tables.hpp"
#include "core/run/library_run_objects.hpp"
#include "core/run/main_process.hpp"

namespace morphalyst {
namespace {

double get_real_volume(const RunSettings& settings, const ArrangementReportData& arrangement) {
    // The real volume compared with models is the Voronoi volume when Voronoi vectors are fitted,
    // else the hull volume.
    return settings.fit_voronoi ? arrangement.voronoi_volume : arrangement.real_hull_volume;
}

std::vector<FitReportData> get_written_fits(const ArrangementView& arrangement) {
    std::vector<FitReportData> fits;
    // Only fits returned by models_to_write_home_about are gathered, as their report data.
    for (const FitView* fit : arrangement.models_to_write_home_about()) fits.push_back(fit->output_data());
    return fits;
}

}  // namespace

TableOptions get_table_options(const RunSettings& settings) {
    // metric_is_delta holds only for the exact setting text "delta".
    return {.metric_is_delta = settings.fit_metric == "delta", .fit_voronoi = settings.fit_voronoi};
}

int write_output_files(MainProcess& process) {
    const RunSettings& settings = process.dict_process;
    OutputFolder folder(process.output_dir, process.set_output_filenames);
    // create throws OutputFolderError on failure, leaving this function before any file is
    // written.
    folder.create();
    // When output is not overwritten, names on disk are taken and new files are claimed
    // exclusively, so no existing file is replaced.
    if (!settings.overwrite_output) {
        folder.take_existing_names();
        folder.claim_names_exclusively();
    }

    // Counts attempted writes, including those that failed and left a warning.
    int n_output = 0;
    const auto write = [&](const std::string& stem, const std::string& ending, const auto& make_text) {
        ++n_output;
        if (auto warning = folder.write_file(stem, ending, make_text)) process.warnings.push_back(std::move(*warning));
    };
    // The files every run of the folder writes under the same names.
    const auto write_shared = [&](const std::string& stem, const std::string& ending, const auto& make_text) {
        ++n_output;
        if (auto warning = folder.write_shared_file(stem, ending, make_text)) {
            process.warnings.push_back(std::move(*warning));
        }
    };
    const bool metric_is_delta = settings.fit_metric == "delta";
    for (const auto& structure : process.structures) {
        for (ArrangementView* view : structure->arrangement_objects()) {
            const ArrangementReportData arrangement = view->output_data();
            // Arrangements with fewer than two fitted atoms get no files and are not rounded out.
            if (arrangement.fitted_atoms.size() < 2) continue;
            // The arrangement data above is read before this call; the fits below are read after
            // it.
            view->round_out_arrangement();
            const std::vector<FitReportData> fits = get_written_fits(*view);
            for (const FitReportData& fit : fits) {
                // With the delta metric the name carries delta itself, otherwise 0.01·delta²:
                // delta 25 gives 6.25, written as "6".
                const double fit_value = metric_is_delta ? fit.delta : 0.01 * fit.delta * fit.delta;
                // Each wanted kind adds one .cif file per written fit.
                for (const auto& [wanted, kind] : {std::pair{settings.output_minicart, "minicart"},
                                                   std::pair{settings.output_minifract, "minifract"}}) {
                    if (!wanted) continue;
                    const std::string stem = get_minicif_stem(arrangement.abbreviated_filename, kind,
                                                              arrangement.identifier, fit.adjusted_name, fit_value);
                    // kind is copied to a std::string so the test compares text rather than
                    // pointers; the references captured stay valid because write calls the lambda
                    // before returning.
                    write(stem, ".cif", [&, kind = std::string(kind)] {
                        return kind == "minicart" ? get_minicif_cart_text(settings, arrangement, fit)
                                                  : get_minicif_fract_text(settings, arrangement, fit);
                    });
                }
            }
            // Both reports share this stem and differ by ending.
            const std::string stem = get_report_stem(arrangement.abbreviated_filename, arrangement.identifier);
            if (settings.output_general) {
                write(stem, ".out", [&] { return get_general_output_text(settings, arrangement, fits); });
            }
            if (settings.output_atom_specific) {
                write(stem, ".aso", [&] { return get_atom_specific_output_text(settings, arrangement, fits); });
            }
        }
    }
    // Tables are written only when there is at least one structure, under fixed stems through
    // write_shared.
    if (!process.structures.empty() && settings.output_tables) {
        write_shared("real_atom_arrangements", ".csv", [&] { return get_table_arrangements_text(process); });
        write_shared("model_fits", ".csv", [&] { return get_table_models_text(process); });
    }
    // The log is written even without structures, and last, after all other writes have added
    // their warnings.
    if (settings.output_log) write_shared("morphalyst_report", ".log", [&] { return get_log_text(process); });
    return n_output;
}

std::vector<ArrangementTableRow> get_table_arrangement_rows(const MainProcess& process) {
    const RunSettings& settings = process.dict_process;
    std::vector<ArrangementTableRow> rows;
    for (const auto& structure : process.structures) {
        for (const ArrangementView* view : structure->arrangement_objects()) {
            const ArrangementReportData arrangement = view->output_data();
            // One row per arrangement, including those skipped for files because they have fewer
            // than two fitted atoms.
            rows.push_back({.filename = structure->filename(),
                            .identifier = arrangement.identifier,
                            .n_fitted_atoms = static_cast<int>(arrangement.fitted_atoms.size()),
                            .volume = get_real_volume(settings, arrangement),
                            .delta_spherical = arrangement.delta_spherical,
                            .delta_linear = arrangement.delta_linear,
                            .delta_planar = arrangement.delta_planar,
                            .excentricity = get_length(arrangement.vec_from_centroid_to_central_atom)});
        }
    }
    return rows;
}

std::string get_table_arrangements_text(const MainProcess& process) {
    return get_table_arrangements_text(get_table_arrangement_rows(process), get_table_options(process.dict_process));
}

std::vector<FitTableRow> get_table_fit_rows(const MainProcess& process) {
    const RunSettings& settings = process.dict_process;
    std::vector<FitTableRow> rows;
    // all_objects is read as a flat sequence; each fit row uses the latest structure and
    // arrangement before it.
    const StructureView* structure = nullptr;
    ArrangementReportData arrangement;
    for (const RunObject& object : process.all_objects) {
        if (const auto* s = std::get_if<const StructureView*>(&object)) {
            structure = *s;
        } else if (const auto* a = std::get_if<const ArrangementView*>(&object)) {
            arrangement = (*a)->output_data();
        } else {
            const FitReportData fit = std::get<const FitView*>(object)->output_data();
            // With no structure seen yet, the arrangement's own filename is used.
            FitTableRow row{.filename = structure != nullptr ? structure->filename() : arrangement.filename,
                            .identifier = arrangement.identifier,
                            .adjusted_name = fit.adjusted_name,
                            .n_fitted_atoms = static_cast<int>(arrangement.fitted_atoms.size()),
                            .delta = fit.delta,
                            .n_variables = fit.precursor->dict_info.n_variables,
                            .real_volume = get_real_volume(settings, arrangement),
                            .model_volume = fit.hull_volume,
                            .has_warnings = !fit.warnings.empty(),
                            .free_parameter_values = {},
                            .constrained_parameter_values = {}};
            for (const auto& [name, value] : fit.parameter_values) row.free_parameter_values.emplace(name, value);
            for (const auto& [name, value] : fit.constrained_values) {
                row.constrained_parameter_values.emplace(name, value);
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::string get_table_models_text(const MainProcess& process) {
    // The run's sets of all free and constrained parameter names go alongside the rows.
    return get_table_models_text(get_table_fit_rows(process), process.set_all_free_parameters,
                                 process.set_all_constrained_parameters, get_table_options(process.dict_process));
}

std::vector<std::string> get_automatic_choice_lines(const MainProcess& process) {
    std::vector<std::string> lines;
    // Only automatic connectivity gives lines; otherwise the empty list yields no section.
    if (process.dict_process.connectivity != "automatic") return lines;
    for (const auto& view : process.structures) {
        // Only views that are RunStructure contribute a line; others are skipped.
        if (const auto* run = dynamic_cast<const RunStructure*>(view.get())) {
            lines.push_back("    " + run->structure.filename + ": " + run->structure.automatic_bonding.summary());
        }
    }
    return lines;
}

std::string get_automatic_choice_text(const std::vector<std::string>& lines) {
    if (lines.empty()) return "";
    std::string text = "\nconnectivity: automatic\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string get_log_text(MainProcess& process) {
    // compile_warnings changes the process before the counts are read, which is why it is taken by
    // non-const reference.
    process.compile_warnings();
    return get_log_text(RunReportCounts{.n_unique_models = process.n_unique_models,
                                        .n_arrangements = process.n_arrangements,
                                        .n_structures = process.n_structures,
                                        .fit_voronoi = process.dict_process.fit_voronoi,
                                        .n_fit_attempts = process.n_fit_attempts,
                                        .n_models = process.n_models,
                                        .n_auxiliary_fits = process.n_auxiliary_fits,
                                        .n_discarded_fits = process.n_discarded_fits,
                                        .n_skipped_fits = process.n_skipped_fits,
                                        .assignment_refinement = process.dict_process.assignment_refinement,
                                        .n_refined_fits = process.n_refined_fits}) +
           get_automatic_choice_text(get_automatic_choice_lines(process));
}

}  // namespace morphalyst
