/*
 * Holds the fixed tables the main window is built from: the placement of its frames, and the
 * entry, check and radio groups with their keys, labels and default texts. It also holds a pair of
 * key lists tied to each key, and the hint text for each key. Each table is a function-local
 * static made once on first call and returned by const reference, so every caller shares one copy.
 * The tables are linked only by their string keys, which recur from table to table, so a renamed
 * key has to be renamed everywhere it appears.
 */
#include "gui/windows/main_window_tables.hpp"

#include "core/settings/criteria_vocabulary.hpp"

namespace morphalyst::gui {

// Read as row, column, row span and column span, the four numbers after each label tile a grid of
// four columns. With that reading, the first three columns hold the input frames in rows 0 to 3,
// 'screen:' covers rows 0 to 2 of column 3, and 'results:' covers rows 3 and 4 below it.
const std::vector<FrameRow>& MAIN_FRAMESTUFF_LABELLED() {
    static const std::vector<FrameRow> table{
        {"atom criteria:", 0, 0, 2, 1, true, {{1, 1}}, {{0, 1}, {1, 1}}},
        {"connectivity:", 0, 1, 2, 1, true, {}, {{0, 1}}},
        {"vertices to fit:", 0, 2, 1, 1, true, {{0, 1}}, {{0, 1}}},
        {"set model axis:", 1, 2, 1, 1, true, {}, {{0, 1}}},
        {"atomic radii:", 2, 0, 1, 1, true, {{0, 1}}, {{0, 1}}},
        {"graph tracing instructions:", 2, 1, 1, 1, true, {{0, 1}}, {{0, 1}}},
        {"model criteria:", 2, 2, 1, 1, true, {{0, 1}}, {{0, 1}}},
        {"input files:", 3, 0, 1, 1, true, {{0, 1}}, {{0, 1}}},
        {"preview atom arrangements:", 3, 1, 1, 1, true, {{0, 1}}, {{0, 1}}},
        {"preview models:", 3, 2, 1, 1, true, {{0, 1}}, {{0, 1}}},
        {"screen:", 0, 3, 3, 1, true, {{0, 1}}, {{0, 1}}},
        {"results:", 3, 3, 2, 1, true, {{0, 1}}, {{0, 1}}}};
    return table;
}

// Under the same reading, the unlabelled frames lie below the grid: buttons_bottom in row 4 across
// three columns beside 'results:', and commentline in row 5 across all four.
const std::vector<FrameRow>& MAIN_FRAMESTUFF_UNLABELLED() {
    static const std::vector<FrameRow> table{{"buttons_bottom", 4, 0, 1, 3, false, {{0, 1}}, {{0, 1}}},
                                             {"commentline", 5, 0, 1, 4, false, {{0, 1}}, {{0, 1}}}};
    return table;
}

// The keyword list is copied from ATOM_KEYWORDS once. Both criteria entries take it together with
// 'multiselect', which fits the Down-key suggestions their hints mention. dummy_coordinates gives
// only a key, a label, an empty default and 32.
const std::vector<EntryRow>& MAIN_ENTRYSTUFF_ATOMS() {
    static const std::vector<std::string> atoms(ATOM_KEYWORDS.begin(), ATOM_KEYWORDS.end());
    static const std::vector<EntryRow> table{
        {"central_atom_criteria", "central or molecule atoms:", "", 32, {}, 1, atoms, "multiselect"},
        {"ligand_atom_criteria", "ligand atoms:", "", 32, {}, 1, atoms, "multiselect"},
        {"dummy_coordinates", "central dummy coordinates:", "", 32}};
    return table;
}

// dummies_are_multiplied is the key that DICT_WIDGET_RELATIONS pairs with dummy_coordinates.
const std::vector<CheckRow>& MAIN_CHECKSTUFF_DUMMIES() {
    static const std::vector<CheckRow> table{{"dummies_are_multiplied", "apply symmetry to dummies"}};
    return table;
}

// The option keys, numbered 0 to 5, are the keys of the first six rows of DICT_WIDGET_RELATIONS,
// and each has a hint under the same key.
const RadioGroup& MAIN_RADIOSTUFF_CONNECTIVITY() {
    static const RadioGroup group{"main_radio_connectivity", "connectivity", "",
                                  {{"radii", "atomic radii", 0},
                                   {"distance", "distance", 1},
                                   {"voronoi", "Voronoi faces", 2},
                                   {"gap", "gap method", 3},
                                   {"fixed_number", "fixed number", 4},
                                   {"automatic", "automatic", 5}}};
    return group;
}

// Defaults are kept as text, like the fields they fill. The keys match the filter names that
// appear in the connectivity rows of DICT_WIDGET_RELATIONS.
const std::vector<EntryRow>& MAIN_ENTRYSTUFF_ARRANGEMENT_FILTERS() {
    static const std::vector<EntryRow> table{{"d_min", "d_min:", "0.1", 8},
                                             {"d_max", "d_max:", "3.5", 8},
                                             {"omega_min", "\xCE\xA9_min:", "20", 8},
                                             {"gap_ratio", "gap ratio:", "0.2", 8},
                                             {"n_ligands", "n_ligands:", "60", 8},
                                             {"coordination_spheres", "spheres:", "1", 8}};
    return table;
}

// create_molecules is both a check here and a row of its own in DICT_WIDGET_RELATIONS.
const std::vector<CheckRow>& MAIN_CHECKSTUFF_FIT_TARGET() {
    static const std::vector<CheckRow> table{{"fit_central_atoms", "fit central atom(s)"},
                                             {"fit_ligands", "fit ligands"},
                                             {"fit_voronoi", "fit Voronoi vertices"},
                                             {"create_molecules", "connect central atoms"}};
    return table;
}

// The only unlabelled entry. gather_inputs sets has_custom_axis when its trimmed text is not
// empty, so the empty default leaves the axis unused.
const std::vector<EntryRow>& MAIN_ENTRYSTUFF_AXIS() {
    static const std::vector<EntryRow> table{{"raw_custom_axis", "", "", 32}};
    return table;
}

// Paired with raw_custom_axis in DICT_WIDGET_RELATIONS.
const std::vector<CheckRow>& MAIN_CHECKSTUFF_AXIS() {
    static const std::vector<CheckRow> table{{"custom_axis_is_optimizable", "allow optimization"}};
    return table;
}

// In every connectivity row, the two lists split the same seven keys between them. Where an
// option's hint names a filter, that filter is in the second list: d_min and d_max for distance,
// gap_ratio for gap, and d_min and n_ligands for fixed_number. radii and automatic carry identical
// lists. The create_molecules row lists gap and fixed_number first, and those are the two options
// that list create_molecules first.
const std::vector<WidgetRelation>& DICT_WIDGET_RELATIONS() {
    static const std::vector<WidgetRelation> table{
        {"dummy_coordinates", {}, {"dummies_are_multiplied"}},
        {"raw_custom_axis", {}, {"custom_axis_is_optimizable"}},
        {"radii", {"d_min", "d_max", "omega_min", "gap_ratio", "n_ligands"}, {"coordination_spheres", "create_molecules"}},
        {"distance", {"omega_min", "gap_ratio", "n_ligands"}, {"d_min", "d_max", "coordination_spheres", "create_molecules"}},
        {"voronoi", {"d_min", "d_max", "gap_ratio", "n_ligands"}, {"omega_min", "coordination_spheres", "create_molecules"}},
        {"gap", {"d_min", "d_max", "omega_min", "n_ligands", "create_molecules"}, {"gap_ratio", "coordination_spheres"}},
        {"fixed_number", {"d_max", "omega_min", "gap_ratio", "coordination_spheres", "create_molecules"}, {"d_min", "n_ligands"}},
        {"automatic", {"d_min", "d_max", "omega_min", "gap_ratio", "n_ligands"}, {"coordination_spheres", "create_molecules"}},
        {"create_molecules", {"gap", "fixed_number"}, {}}};
    return table;
}

// Hints are keyed like the widgets of the tables above, plus keys for buttons, panels and lists. A
// digit suffix numbers the fields of one panel, as the hint for main_crit_atom_radii1 refers to
// the field to its left. Hint text only describes: limits it states, such as 180 for n_ligands,
// are not applied here.
const HintTable& DICT_COMMENTS_MAIN() {
    static const HintTable table{
        {"central_atom_criteria",
         "Enter the elements, atom labels or wildcards (e.g. '*TM' for transition metals) of the central atoms, or of "
         "the atoms forming molecules. Prefix an entry with '!' if it must apply, with '-' to exclude it. Press the Down "
         "key for suggestions. All atoms are central atoms if left empty."},
        {"ligand_atom_criteria",
         "Enter the elements, atom labels or wildcards of the ligand atoms, with '!' and '-' as for the central atoms. "
         "All atoms may be ligands if left empty."},
        {"dummy_coordinates",
         "Add central dummy atoms at these fractional coordinates, e.g. '0.5, 0.5, 0' or '(0, 0, 0), (1/2, 1/2, 1/2)'. "
         "Useful to describe the surroundings of voids or of positions without an atom."},
        {"dummies_are_multiplied",
         "Apply the symmetry operations of the structure to the dummy atoms, so that every symmetry-equivalent position "
         "gets one."},
        {"d_min", "Smallest distance (in \xC3\x85ngstrom) at which an atom still counts as a ligand."},
        {"d_max", "Largest distance (in \xC3\x85ngstrom) at which an atom still counts as a ligand."},
        {"radii",
         "Atoms are bonded when their distance is at most the sum of their atomic radii (see the atomic radii panel)."},
        {"distance", "Atoms are bonded when their distance lies between d_min and d_max."},
        {"voronoi",
         "Atoms are bonded when their Voronoi cells share a face subtending a solid angle greater than \xCE\xA9_min "
         "(in degrees of solid angle; the full sphere is 720) at the central atom, after O'Keeffe, Acta Cryst. A35 "
         "(1979) 772-775. Recommended for six or more ligands; slow for molecules."},
        {"gap",
         "The ligands are the atoms closer than the first large gap in the sorted list of distances, where a gap is "
         "large when it exceeds the gap ratio times the shortest distance."},
        {"fixed_number", "The ligands are the n_ligands nearest atoms at d_min or farther."},
        {"automatic",
         "Chemistry decides: in ionic structures cations are central atoms bonded to anions only, metals bond all atoms, "
         "molecules bond by atomic radii. Ligands share a Voronoi face of at least 0.3 of the largest face's solid angle "
         "and lie within 1.4 times the shortest distance (ChemEnv's simplest strategy, Waroquiers et al., Acta Cryst. "
         "B76 (2020) 683). Central and ligand atom criteria replace the automatic choice."},
        {"n_ligands", "Number of ligands taken by the fixed number method (at most 180)."},
        {"coordination_spheres",
         "Coordination spheres whose atoms form ligand sets, e.g. '1' for the nearest neighbours or '1, 2' for the "
         "first two spheres separately."},
        {"gap_ratio", "Gap threshold of the gap method, as a fraction of the shortest distance."},
        {"omega_min", "Smallest solid angle (in degrees of solid angle) of a shared Voronoi face that makes a bond."},
        {"fit_central_atoms", "Include the central atom(s) in the fit: the model is then centred on them."},
        {"fit_ligands", "Include the ligands in the fit."},
        {"fit_voronoi", "Fit the vertices of the Voronoi polyhedron around the central atom."},
        {"create_molecules",
         "Connect bonded central atoms into molecules or framework excerpts and fit those instead of single "
         "coordination environments."},
        {"load_input_files",
         "Select one or more .cif or .xyz files to be analyzed. Output files will go into a subfolder of the folder you "
         "selected from."},
        {"settings", "Configure Morphalyst to suit your needs."},
        {"preview", "Construct atom arrangements and preview the models which will be fitted to them."},
        {"run", "Fit all models appropriate to the atom arrangements and list the results."},
        {"generate_output",
         "Generate output files for the last run. You will find them in a subdirectory of the folder you selected the "
         "input file(s) from. You may customize the output via the 'Settings' menu."},
        {"shape_map",
         "Place the arrangements of the last run on a shape map between two ideal shapes of one vertex count, with "
         "the minimal distortion path between them. Select an arrangement in the results first."},
        {"main_crit_atom_radii0", "Choose an element, atom label or wildcard whose atomic radius you want to set."},
        {"main_crit_atom_radii1",
         "Enter a number in \xC3\x85ngstrom to set a radius for a specific type of atom chosen in the field to the left. "
         "Press Enter to confirm."},
        {"raw_custom_axis",
         "You may define a model axis to bypass Morphalyst's regular axis finding process. This might be useful if you "
         "suspect that the correct axis wasn't found automatically or if you already know the best model axis and want "
         "to safe computation time. The axis guides the pairing up of atoms with model vertices and, unless the box "
         "below is checked, partially freezes the model orientation. Enter one set of coordinates, e.g. '1/3, 2/3, 0.5' "
         "(fractional, no unit vector required)."},
        {"custom_axis_is_optimizable", "Let the fit turn the model away from the axis you entered."},
        {"main_crit_graph0",
         "Choose what to do with the traced graphs: 'select' keeps only molecules containing them, 'reduce' cuts the "
         "molecules down to them, 'block' forbids them."},
        {"main_crit_graph1",
         "Enter a graph to trace in the bonds of the molecules, e.g. 'ring[6]', or choose one from the list. Press "
         "Enter to submit."},
        {"main_crit_graph2",
         "Keep in mind that graph instructions do not apply to Voronoi vertices, nor to ligands obtained with the fixed "
         "number or gap method connectivities."},
        {"main_crit_models1",
         "Enter any model name or fragment thereof. Press Enter to submit with the currently selected logic operator "
         "('and' / 'or' / 'not'). Adding '~' at the end of a search term includes derivatives of models fitting that "
         "search term. Exclude models with too many degrees of freedom using the '\xC2\xB0" "f_max' option. All models "
         "of the appropriate coordination number are evaluated if left empty."},
        {"main_crit_models2",
         "Tip: you may remove selected entries with your Backspace key or edit their search mode by pressing '!', '-' "
         "or 'o'."},
        {"main_preview_input_file", "Click on entries for visualization."},
        {"main_preview_arrangement", "Click on entries for visualization."},
        {"main_preview_model", "Click on entries for visualization."},
        {"listbox_results",
         "The distortion (or deviation) of the atom arrangement from the model is given as a dimensionless \xCE\xB4 or "
         "CSM-type S value. The higher this value, the greater the distortion with respect to that model. Indentation "
         "indicates derivation from the next less indented model (parent) in the lines directly above. The derived "
         "model (child) has the same degrees of freedom (\xC2\xB0" "f) as the parent model plus one or more in "
         "addition. If a child model achieves a lower \xCE\xB4 value by a vertex assignment which does not match the "
         "vertex assignment of a parent model, no indentation is displayed. Click on entries for visualization."},
        {"ignore_input_file", "Temporarily ignore the selected input file. It will not be evaluated."},
        {"ignore_arrangement", "Temporarily ignore the selected atom arrangement. It will not be evaluated."},
        {"ignore_model", "Ignore the selected model. It will not be evaluated."},
        {"main_canvas",
         "Click on one of the items in the 'preview atom arrangements', 'preview models' or 'results' lists to display "
         "the respective content here. Drag with your mouse to rotate the model and scroll to zoom in or out. Click on "
         "the boxes to hide parts of the image or to toggle the deformations associated with the respective "
         "parameters. For coordination environments, the central atom is intentionally not shown unless the 'fit "
         "central atoms' option is selected."}};
    return table;
}

}  // namespace morphalyst::gui
