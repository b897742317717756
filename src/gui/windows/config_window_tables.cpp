/*
 * Builds the settings window's constant layout rows, check and entry rows, radio groups and hint
 * texts. Each function builds its table once, as a function-local static on its first call, and
 * returns a reference that lives for the rest of the program. The window takes frames by their
 * index in these tables, and the keys of the check, entry and radio rows are the setting keys that
 * save_and_close writes into the main window's input settings. The hint table is keyed by those
 * same setting keys, by the radio option values and by the widget hint keys the window uses.
 */
#include "gui/windows/config_window_tables.hpp"

namespace morphalyst::gui {

const std::vector<FrameRow>& CONFIG_FRAMESTUFF_OUTER() {
    // Row order sets the frame indices: 0 holds the settings frames, 1 the screen frames and 2 the
    // comment line with the save button.
    static const std::vector<FrameRow> table{
        {"output+misc+models", 0, 0, 1, 1, false, {{1, 1}}, {{0, 1}, {1, 1}}},
        {"screen+management", 0, 1, 1, 1, false, {{0, 1}}, {{0, 1}}},
        {"comments+save", 1, 0, 1, 2, false, {}, {{0, 1}}}};
    return table;
}

const std::vector<FrameRow>& CONFIG_FRAMESTUFF_INNER1() {
    // The window uses these as frame 0 for output checks, 1 for misc checks, entries and radios, 2
    // for the batch criteria and 3 for the model list.
    static const std::vector<FrameRow> table{{"output settings:", 0, 0, 1, 1, true, {}, {}},
                                             {"miscellaneous:", 0, 1, 1, 1, true, {}, {{0, 1}, {1, 1}}},
                                             {"batch model selection:", 1, 0, 1, 1, true, {{0, 1}}, {{0, 1}}},
                                             {"model activity:", 1, 1, 1, 1, true, {{0, 1}}, {{0, 1}}}};
    return table;
}

const std::vector<FrameRow>& CONFIG_FRAMESTUFF_INNER2() {
    // Frame 0 holds the viewer canvas and frame 1 the three buttons that open the editors.
    static const std::vector<FrameRow> table{{"screen:", 0, 0, 1, 1, true, {{0, 1}}, {{0, 1}}},
                                             {"customize:", 1, 0, 1, 1, true, {}, {{0, 1}}}};
    return table;
}

const std::vector<CheckRow>& CONFIG_CHECKSTUFF_OUT() {
    // The first string of each row is the setting key written at save, and the second is the box's
    // caption.
    static const std::vector<CheckRow> table{{"output_tables", "data tables (.csv)"},
                                             {"output_general", "general output files (.out)"},
                                             {"output_atom_specific", "atom specific output files (.aso)"},
                                             {"output_minicart", "cartesian coordinates (.cif)"},
                                             {"output_minifract", "fractional coordinates (.cif)"},
                                             {"output_log", "report files (.log)"},
                                             {"output_only_best_model", "output only best fit"},
                                             {"overwrite_output", "overwrite existing output files"}};
    return table;
}

const std::vector<CheckRow>& CONFIG_CHECKSTUFF_MISC() {
    // Read together with the output checks, so their keys must not repeat those of
    // CONFIG_CHECKSTUFF_OUT.
    static const std::vector<CheckRow> table{{"skip_redundant_models", "skip redundant models"},
                                             {"show_comments", "show comments"},
                                             {"automatic_output", "generate output files automatically"}};
    return table;
}

const std::vector<EntryRow>& CONFIG_ENTRYSTUFF_MISC() {
    // The window fills these fields from the current settings. The first two keys are the ones
    // must_be_positive names in the window, so their values must be above 0, while variable_tax
    // takes any finite number.
    static const std::vector<EntryRow> table{{"buffer_atom_generation", "buffer:", "", 10},
                                             {"delta_max", "\xCE\xB4_max:", "", 10},
                                             {"variable_tax", "variable tax:", "", 10}};
    return table;
}

const RadioGroup& CONFIG_RADIOSTUFF_FIT_METRIC() {
    // The second string is the setting key that fit_metric_->read() returns and save_and_close
    // stores, and the option values "delta" and "csm" are also keys of the hint table.
    static const RadioGroup group{"config_radio_fit_metric", "fit_metric", "fit metric:",
                                  {{"delta", "\xCE\xB4", 1}, {"csm", "CS(h)M", 2}}};
    return group;
}

const RadioGroup& CONFIG_RADIOSTUFF_GROUP_SYMBOLS() {
    // The option value chosen here ("hm" or "sch") is what save_and_close compares with the
    // catalogue's notation and passes on for translation.
    static const RadioGroup group{"config_radio_point_group_notation", "point_group_notation", "point group notation:",
                                  {{"hm", "Hermann-Mauguin", 1}, {"sch", "Sch\xC3\xB6nflies", 2}}};
    return group;
}

const HintTable& DICT_COMMENTS_CONFIG() {
    // The first three keys are the widget hint keys that config_window.cpp asks for. The others
    // match setting keys and radio option values, so each check box, entry and option finds its
    // hint under its own key.
    static const HintTable table{
        {"config_listbox_models",
         "Upon save & close, greyed out models will not appear in future calculations, even if Morphalyst is "
         "restarted. Any changes are fully reversible."},
        {"config_critsearch_confirm", "Toggle the status of models matching the criteria given in this panel."},
        {"config_canvas",
         "Click on one of the model names in the list of active models to display it here. Drag with your mouse to "
         "rotate the model and scroll to zoom in or out. Click on the boxes to hide parts of the image or to toggle "
         "the deformations associated with the respective parameters."},
        {"output_tables",
         "Write the two tables of a run (real_atom_arrangements.csv and model_fits.csv) into the output folder."},
        {"output_log",
         "Write the run report (morphalyst_report.log) with the settings, counts and warnings of a run. This box is "
         "on again at every start."},
        {"output_general", "Write a general report (.out) for every atom arrangement."},
        {"output_atom_specific",
         "Write an atom-specific report (.aso) for every atom arrangement: which atom sits on which model vertex."},
        {"output_minicart", "Write every fit as a small CIF file in Cartesian coordinates."},
        {"output_minifract", "Write every fit as a small CIF file in fractional coordinates of the structure's cell."},
        {"automatic_output", "Write the output files at the end of every run, without pressing 'Generate output files'."},
        {"overwrite_output",
         "Replace output files of the same name from earlier runs. When unchecked, new files get a number instead."},
        {"output_only_best_model",
         "Show and generate output files for only the best fitting model of each atom arrangement. The best fit in "
         "this context is determined as the smallest distortion value offset by the variable tax. Set the variable "
         "tax to 0 to always get the model with the lowest distortion value irrespective of the number of free "
         "variables."},
        {"buffer_atom_generation",
         "The minimal radius around a given central atom in which atoms are generated when checking for connections, "
         "ligands, or neighboring Voronoi domains. Enter a positive number (in \xC3\x85ngstrom). In the vast majority "
         "of cases, 6.5 \xC3\x85 should suffice, but there might be exceptions. Entering a smaller number may slightly "
         "improve performance, but comes with an increased risk of inaccuracies."},
        {"delta_max",
         "Models with a \xCE\xB4 value greater than \xCE\xB4_max are omitted from the output. Enter a positive number. "
         "If you want to see the bad fits as well, enter 100."},
        {"variable_tax",
         "An internal parameter is constructed by adding this value times the degrees of freedom a model has to its "
         "\xCE\xB4 value. This parameter influences the grayscale applied in the results panel of the main window. If "
         "'output only best fit' is selected, it is also the parameter which is used to decide on the best model. "
         "However, the taxed \xCE\xB4 value is never displayed anywhere and has no influence on the fitting procedure "
         "whatsoever. Enter any number."},
        {"skip_redundant_models",
         "Skip the children of a model that already fits perfectly: they cannot fit any better. Saves time without "
         "changing the best results."},
        {"show_comments", "Show comments at the bottom of windows (such as this one)."},
        {"delta",
         "List the distortion as \xCE\xB4, the root of the summed squared distances between atoms and model vertices "
         "relative to the summed squared atom distances from the centroid, times 100. \xCE\xB4 = 10 \xC2\xB7 sqrt(S). "
         "The choice affects only how results are shown and written, never the fitting."},
        {"csm",
         "List the distortion as S, the continuous shape measure (Pinsky and Avnir, Inorg. Chem. 37 (1998) 5575-5582; "
         "called CShM where the reference is a shape rather than a symmetry group). For models that change their shape "
         "in the fit (dynamic models) the distinction between CSM and CShM fits poorly. The choice affects only how "
         "results are shown and written, never the fitting. Outputs are converted via S = 0.01 * \xCE\xB4\xC2\xB2."}};
    return table;
}

}  // namespace morphalyst::gui
