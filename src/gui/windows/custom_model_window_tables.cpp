/*
 * Builds the custom model editor's constant tables on first use and hands out references to them:
 * the frame rows, the entry rows for the general, belt and bundle fields, the general check boxes,
 * and the hint texts keyed by field. Each table is a function-local static, so it is constructed
 * once, on the first call, and the returned reference stays valid until the program ends. The hint
 * table uses the same keys as the entry and check tables, with two exceptions: 'name', 'synonyms'
 * and 'n' have no hint, and it adds two 'custom_uncommon' keys that share one text.
 */
#include "gui/windows/custom_model_window_tables.hpp"

namespace morphalyst::gui {

const std::vector<FrameRow>& CUSTOM_MODEL_FRAMESTUFF() {
    // The four numbers of each row tile a grid of four columns. 'screen:' sits in column 3 across
    // rows 0 and 1, beside the general frame. 'all belts:' spans three columns of row 2, and the
    // message line spans all four columns of row 3. The message line is also the only row with
    // false in the sixth place, which matches the header's plain message-line frame.
    static const std::vector<FrameRow> table{
        {"general properties:", 0, 0, 1, 3, true, {}, {{0, 1}, {1, 1}, {2, 1}}},
        {"new belt: basic parameters", 1, 0, 1, 1, true, {}, {{0, 1}}},
        {"new belt: advanced parameters", 1, 1, 1, 1, true, {{0, 1}}, {{0, 1}}},
        {"predefined models:", 1, 2, 1, 1, true, {{0, 1}}, {{0, 1}}},
        {"all belts:", 2, 0, 1, 3, true, {{1, 1}}, {{0, 1}}},
        {"screen:", 0, 3, 2, 1, true, {{0, 1}}, {{0, 1}}},
        {"parameter bundles:", 2, 3, 1, 1, true, {{2, 1}}, {{0, 1}}},
        {"message line", 3, 0, 1, 4, false, {}, {{0, 1}}}};
    return table;
}

const std::vector<EntryRow>& CUSTOM_MODEL_ENTRYSTUFF_GENERAL() {
    // Every general field starts empty. Of these keys, only point_group, axis and tags have hints
    // in DICT_COMMENTS_CUSTOM_MODEL; name and synonyms have none.
    static const std::vector<EntryRow> table{{"name", "name:", "", 24},
                                             {"point_group", "point group:", "", 12},
                                             {"axis", "model axis symmetry:", "", 12},
                                             {"synonyms", "synonyms:", "", 24},
                                             {"tags", "tags:", "", 24}};
    return table;
}

const std::vector<CheckRow>& CUSTOM_MODEL_CHECKSTUFF_GENERAL() {
    // Each row is a key and its box label. Every key here has a hint text of the same name below.
    static const std::vector<CheckRow> table{{"mol_exclusive", "molecule only"},
                                             {"central_atom_is_assigned", "atom centered"},
                                             {"chiral", "chiral"},
                                             {"prolate", "prolate"},
                                             {"oblate", "oblate"}};
    return table;
}

const std::vector<EntryRow>& CUSTOM_MODEL_ENTRYSTUFF_BELT() {
    // The rows pair each fixed value with its free parameter: h_init with h, w_init with w, and
    // phi_init with phi. Only the three init fields start filled: '1.0' for h_init and w_init, and
    // '0.0' for phi_init. n, sc and the free parameter names start empty, and n is the only belt
    // key without a hint.
    static const std::vector<EntryRow> table{{"n", "n_vertices:", "", 10},      {"sc", "sc parameter:", "", 10},
                                             {"h_init", "h_init:", "1.0", 10},   {"h", "h parameter:", "", 10},
                                             {"w_init", "w_init:", "1.0", 10},   {"w", "w parameter:", "", 10},
                                             {"phi_init", "phi_init:", "0.0", 10}, {"phi", "phi parameter:", "", 10}};
    return table;
}

const std::vector<EntryRow>& CUSTOM_MODEL_ENTRYSTUFF_BUNDLE() {
    // Only 'parameter' and 'dependency' carry a fifth value, 2; the four variable rows (name, min,
    // initial, max) leave it out. Every key in this table has a hint below.
    static const std::vector<EntryRow> table{{"bundle", "variable:", "", 8},
                                             {"min", "min:", "", 8},
                                             {"init", "initial:", "", 8},
                                             {"max", "max:", "", 8},
                                             {"parameter", "constrained parameter:", "", 8, 2},
                                             {"dependency", "function:", "", 8, 2}};
    return table;
}

const HintTable& DICT_COMMENTS_CUSTOM_MODEL() {
    // One text serves both custom_uncommon0 and custom_uncommon1, because it describes the whole
    // family of advanced parameters rather than one field.
    static const std::string advanced =
        "Expected entry depends on the parameter selected in the field to the left. '~h', '~w' and ~phi' are "
        "modulating versions of their basic counterparts. They are modulated by a cosine (~h, ~w) or sine (~phi) "
        "function with offset '~..._off' (any number, read as a fraction of n) and frequency '~..._frq' (positive "
        "integers). Fixed '~...init' values behave analogously to their basic counterparts. '>h' and '>w' behave like "
        "'h' and 'w' but with a separate proportionality factor '>..._factor' for each belt.";
    static const std::string bound_tail =
        " This value also affects the behaviour of the visual model (the variable value for the visual model will "
        "oscillate between the min and max values and the bond or edge generation is based on the average). This may "
        "sometimes look wrong in the screen panel without actually being wrong. It's more important to choose "
        "mathematically valid and chemically reasonable bounds.";
    static const HintTable table{
        {"point_group",
         "You may enter the point group of your model (Schoenflies or Hermann-Mauguin notation, whichever is currently "
         "selected). This has no effect on any computations."},
        {"axis",
         "You may enter the model symmetry in the direction of the main axis of symmetry. This has no effect on any "
         "computations."},
        {"tags",
         "You may enter categories your model fits into or other search terms, e.g. '#antiprism, #equilateral, "
         "#rigid'."},
        {"mol_exclusive",
         "Models with this tag only show up if the atom arrangement to be evaluated was constructed via the molecular "
         "connectivity method. The visual representation shows suspected 'bonds' instead of the convex hull of the "
         "model. No changes to the fit itself."},
        {"central_atom_is_assigned",
         "Models with this tag only show up if the central atom contributes to the fit ('central atom' option in the "
         "'fit settings' panel of the main window) or if the atom arrangement to be evaluated was constructed via the "
         "molecular connectivity method. The visual representation shows connections from the central atom to each "
         "ligand instead of the convex hull of the model."},
        {"chiral",
         "If selected, both this model and its mirror image will be fitted separately. Both versions will show up in "
         "the results, with suffix [dextro] or [laevo]. This assumes that the enantiomorph you construct is the dextro "
         "form. Note that this should not be selected if the model can adopt both a given chiral shape and the "
         "opposite enantiomorph of that shape, even if the point group is chiral, as is the case with the predefined "
         "twisted prisms."},
        {"prolate",
         "Pair atoms with the belts along the longest axis of the atom arrangement: the atoms are sorted by their "
         "position along that axis and handed to the belts from one end to the other. Suits elongated models."},
        {"oblate",
         "Pair atoms with the belts by their distance from the shortest axis of the atom arrangement: the atoms "
         "nearest to that axis go to the innermost belts. Suits flattened models. Overrides 'prolate'."},
        {"custom_uncommon0", advanced},
        {"custom_uncommon1", advanced},
        {"sc",
         "Free parameter for scaling the model, basically constraining the w and h parameters into a single variable. "
         "Enter any string of characters. The height to width ratio is determined by w_init and h_init which should, "
         "on average, combine to sqrt(w_init\xC2\xB2 + h_init\xC2\xB2) = 1 (unless ~w_init or ~h_init have nonzero "
         "values)."},
        {"phi_init",
         "Defines a fixed rotation angle around the model axis relative to the first belt with n > 1. Enter "
         "'staggered' for a staggered conformation to the first nondegenerate belt, 0 for an ecliptic conformation, or "
         "any other angle (in radians)."},
        {"w_init",
         "Initial width, in \xC3\x85ngstrom. Value is multiplied with the free w or sc parameter to give the distance "
         "of these vertices from the model axis. Should usually be either 1 or 0 in belts using h and w parameters. If "
         "the belt uses an sc parameter, the average of the distance from the center for all vertices using that sc "
         "parameter must equal 1. This is typically achieved by ensuring that sqrt(w_init\xC2\xB2 + h_init\xC2\xB2) = "
         "1."},
        {"h_init",
         "Initial height, in \xC3\x85ngstrom. Value is added to an h parameter or multiplied with an sc parameter to "
         "give the vertical component of the distance of these vertices from the origin. If the belt uses an sc "
         "parameter, the average of the distance from the center for all vertices using that sc parameter must equal "
         "1. This is typically achieved by ensuring that sqrt(w_init\xC2\xB2 + h_init\xC2\xB2) = 1."},
        {"phi",
         "Parameter allowing free rotation around the model axis. To utilize it, enter any string of characters not "
         "containing 'pi' or '**' as a name. Is added to phi_init to give the total angle. Note: If this belt has a "
         "phi1 parameter, another belt should have a -phi1 parameter or alternatively a different phi-type parameter. "
         "Parameters named phi* are not counted as free parameters (if multiple phi parameters are used, one of them "
         "should usually be named 'phi*')."},
        {"w",
         "Free parameter governing the belt width. To utilize it, enter any string of characters not containing 'pi' "
         "or '**' as a name. Leave empty if w_init is 0."},
        {"h",
         "Free parameter governing the vertical cylindrical coordinate. To utilize it, enter any string of characters "
         "not containing 'pi' or '**' as a name. Enter 'h*' to have this belt balance out the others, centering the "
         "model at the centroid of the real ligand atoms."},
        {"bundle",
         "You may enter a name for a new bundle variable or modify an existing bundle variable by entering its name. "
         "Multiple parameters assigned to the same variable name will all depend on this single variable. The "
         "variable name must be distinct from mathematical operators such as sin, cos, sqrt, etc."},
        {"min", "Lower bound of the variable value." + bound_tail},
        {"max", "Upper bound of the variable value." + bound_tail},
        {"init",
         "Initial variable value. This value must fit the shape of the model when it is first constructed, with free "
         "and constrained parameters unmodified."},
        {"parameter",
         "Enter parameters that serve a function in the 'belts' section. For example, if you have defined a parameter "
         "'w1' and want it to depend on variable 'var', you should enter 'w1' here."},
        {"dependency",
         "How is the constrained parameter related to the variable? Example input: 'var / sqrt(2)' -> The parameter "
         "scales linearly with the variable 'var', with the inverse square root of 2 as the proportionality constant. "
         "Valid built-in symbols include +, -, *, /, ^, sqrt(), sin(), cos(), tan(), asin(), acos(), atan(), pi, ( "
         "and )."}};
    return table;
}

}  // namespace morphalyst::gui
