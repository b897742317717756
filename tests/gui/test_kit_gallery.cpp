// A gallery of every kit widget, laid out as the main and settings windows will lay them
// out, checked for text that does not fit its widget. With MORPHALYST_GALLERY_DIR set, it
// also saves pictures to look at (run it on a real display, e.g. under xvfb-run with
// QT_QPA_PLATFORM=xcb):
//   MORPHALYST_GALLERY_DIR=/tmp/gallery build/tests/morphalyst_gui_tests --gtest_filter='WidgetKitGallery*'
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "core/models/model_catalogue.hpp"
#include "core/tracing/graph_instruction_table.hpp"
#include "core/tracing/graph_tracing_vocabulary.hpp"
#include "gui/kit/better_button.hpp"
#include "gui/kit/button_array.hpp"
#include "gui/kit/check_array.hpp"
#include "gui/kit/crit_search.hpp"
#include "core/settings/criteria_vocabulary.hpp"
#include "gui/kit/entry_array.hpp"
#include "gui/kit/frame_array.hpp"
#include "gui/kit/framed_listbox.hpp"
#include "gui/kit/kit_style.hpp"
#include "gui/kit/radio_array.hpp"
#include "gallery_pictures.hpp"
#include "kit_test_window.hpp"

namespace morphalyst::gui {
namespace {

// Passed to KitTestWindow so that the d_min field and the models search have hint text while the
// gallery is laid out and checked.
const HintTable GALLERY_HINTS{
    {"d_min", "Shortest accepted distance in \xC3\x85ngstrom."},
    {"main_crit_models1", "Enter any model name or fragment thereof."},
};

// Copies any iterable whose elements convert to std::string, such as a keyword table, into a
// vector for use as a suggestion list.
std::vector<std::string> words(auto const& table) { return {table.begin(), table.end()}; }

// Builds the main window from kit widgets, then checks that the window stays within its requested
// size and that no text is clipped.
TEST(WidgetKitGallery, MainWindowWidgetsAreLegible) {
    KitTestWindow window(GALLERY_HINTS);
    const ModelCatalogue catalogue;
    const FormContext* form = window.form();
    // Gives the window a white background for the saved pictures and checks.
    paint_white(window.window.get());
    window.window->setWindowTitle("Morphalyst widget kit gallery");
    // frames.frame(i) below refers to the i-th row of this list, so the atom criteria are frame 0,
    // the three criteria lists are frames 4 to 6, the previews are 7 to 9 and the bottom buttons
    // are frame 10.
    FrameArray frames(window.body,
                      {{"atom criteria:", 0, 0, 2, 1, true, {{1, 1}}, {{0, 1}, {1, 1}}},
                       {"connectivity:", 0, 1, 2, 1, true, {}, {{0, 1}}},
                       {"vertices to fit:", 0, 2, 1, 1, true, {{0, 1}}, {{0, 1}}},
                       {"set model axis:", 1, 2, 1, 1, true, {}, {{0, 1}}},
                       {"atomic radii:", 2, 0, 1, 1, true, {{0, 1}}, {{0, 1}}},
                       {"graph tracing instructions:", 2, 1, 1, 1, true, {{0, 1}}, {{0, 1}}},
                       {"model criteria:", 2, 2, 1, 1, true, {{0, 1}}, {{0, 1}}},
                       {"input files:", 3, 0, 1, 1, true, {{0, 1}}, {{0, 1}}},
                       {"preview atom arrangements:", 3, 1, 1, 1, true, {{0, 1}}, {{0, 1}}},
                       {"preview models:", 3, 2, 1, 1, true, {{0, 1}}, {{0, 1}}},
                       {"buttons_bottom", 4, 0, 1, 3, false, {{0, 1}}, {{0, 1}}}});
    // The stretches below are set after display() and go on the grid of window.body.
    frames.display();
    QGridLayout* grid = grid_of(window.body);
    // Rows 2 and 3, which hold the lists and previews, share the spare height, and all three
    // columns share the width equally, so the lists grow while the other rows keep their natural
    // size.
    for (int row : {2, 3}) grid->setRowStretch(row, 1);
    for (int column : {0, 1, 2}) grid->setColumnStretch(column, 1);

    // ATOM_KEYWORDS becomes the suggestion list for both multiselect atom entries.
    const auto atoms = words(ATOM_KEYWORDS);
    EntryArray atom_entries(form, frames.frame(0), "atoms",
                            {{"central_atom_criteria", "central or molecule atoms:", "Fe, *X", 32, {}, 1, atoms, "multiselect"},
                             {"ligand_atom_criteria", "ligand atoms:", "", 32, {}, 1, atoms, "multiselect"},
                             {"dummy_coordinates", "central dummy coordinates:", "", 32}},
                            {.columns = 1, .placement = {0, 0, 1, 1, "nsew", Spacing(4), Spacing(4)}});
    CheckArray dummies(form, frames.frame(0), {{"dummies_are_multiplied", "apply symmetry to dummies"}},
                       {.placement = {1, 0, 1, 1, "nsew", Spacing(6), Spacing(6)}});
    // Disabling the box puts the greyed-out look into the picture and the legibility check.
    dummies.boxes()[0]->setEnabled(false);

    // Five radio choices laid out over two columns.
    RadioArray connectivity(form, frames.frame(1),
                            {"main_radio_connectivity", "connectivity", "",
                             {{"radii", "atomic radii", 0}, {"distance", "distance", 1}, {"voronoi", "Voronoi faces", 2},
                              {"gap", "gap method", 3}, {"fixed_number", "fixed number", 4}}},
                            {.columns = 2, .box_pady = Spacing(3, 3)});
    // Six filter entries over three columns give two rows of three.
    EntryArray filters(form, frames.frame(1), "filters",
                       {{"d_min", "d_min:", "0.1", 8}, {"d_max", "d_max:", "3.5", 8}, {"omega_min", "\xCE\xA9_min:", "20", 8},
                        {"gap_ratio", "gap ratio:", "0.2", 8}, {"n_ligands", "n_ligands:", "60", 8},
                        {"coordination_spheres", "spheres:", "1", 8}},
                       {.columns = 3, .placement = {1, 0, 1, 1, "nsew", Spacing(4), Spacing(4)}, .field_sticky = "nsew"});
    // Four filters are made inactive, so inactive and active entries appear side by side;
    // omega_min and coordination_spheres stay active.
    for (const char* key : {"d_min", "d_max", "gap_ratio", "n_ligands"}) filters.field(key)->set_active(false);

    CheckArray targets(form, frames.frame(2),
                       {{"fit_central_atoms", "fit central atom(s)"}, {"fit_ligands", "fit ligands"},
                        {"fit_voronoi", "fit Voronoi vertices"}, {"create_molecules", "connect central atoms"}},
                       {.box_pady = Spacing(2, 1)});
    // The empty label leaves the axis field unlabelled; the read test shows such a field named by
    // its key in error messages.
    EntryArray axis(form, frames.frame(3), "axis", {{"raw_custom_axis", "", "1/3, 2/3, 0.5", 32}},
                    {.columns = 1, .placement = {0, 0, 1, 1, "nsew", Spacing(4), Spacing(5, 0)}});
    CheckArray optimisation(form, frames.frame(3), {{"custom_axis_is_optimizable", "allow optimization"}},
                            {.placement = {1, 0, 1, 1, "nsew", Spacing(0), Spacing(0)}});

    CritSearchAtomRadii radii(form, frames.frame(4), {"main_crit_atom_radii", 7, Spacing(5, 1), 7, 18});
    // The graph search takes its vocabulary from the tracing instruction table, and the models
    // search takes it from the catalogue's model keywords.
    CritSearchGraph graph(form, frames.frame(5), get_graph_tracing_keywords(DICT_GRAPH_TRACING_INSTRUCTIONS()),
                          {"main_crit_graph", 7, Spacing(5, 1), 7, 27});
    CritSearchModels models(form, frames.frame(6), catalogue.model_keywords, {"main_crit_models", 7, Spacing(5, 1), 7, 27});
    // Sample lines give each list real text to measure instead of an empty box.
    for (const char* line : {"Na1 1.2", "*TM 1.5"}) radii.list()->add_line(line);
    for (const char* line : {"select fullerenes", "block ring[6]"}) graph.list()->add_line(line);
    for (const char* line : {"or octahedron", "not cube", "and #rigid", "\xC2\xB0" "f_max 6"}) models.list()->add_line(line);
    // The three button arrays are kept in unique_ptrs so they stay alive while the window is shown
    // and checked, until the test ends.
    std::vector<std::unique_ptr<ButtonArray>> editor_buttons;
    // Each of the three criteria frames gets its own remove and edit buttons.
    for (QWidget* frame : {frames.frame(4), frames.frame(5), frames.frame(6)}) {
        editor_buttons.push_back(std::make_unique<ButtonArray>(
            form, frame,
            std::vector<ButtonRow>{{"remove_from_listbox", "remove", nullptr, 12}, {"edit_listbox_entry", "edit", nullptr, 16}},
            ButtonArrayOptions{.inner_padx = 2, .inner_pady = 4, .row = 2}));
    }

    std::vector<std::unique_ptr<FramedListbox>> previews;
    const char* preview_hints[] = {"main_preview_input_file", "main_preview_arrangement", "main_preview_model"};
    // Frames 7 to 9 each get a preview list at grid row 0 and an ignore button placed at row 1
    // below it.
    for (int i = 0; i < 3; ++i) {
        previews.push_back(std::make_unique<FramedListbox>(form, frames.frame(7 + i),
                                                           ListboxOptions{preview_hints[i], "extended", false, 8, 32},
                                                           GridPlacement{0, 0, 1, 1, "nsew", Spacing(4), Spacing(5)}));
        new BetterButton(frames.frame(7 + i), "ignore entry", nullptr, {12, 2, 4},
                         {1, 0, 1, 1, "nsew", Spacing(4), Spacing(0, 4)});
    }
    previews[0]->add_line("NaCl_rocksalt.cif");
    // LINE_INACTIVE colours a line so the inactive style shows next to normal lines.
    previews[0]->add_line("C60_buckminsterfullerene.xyz", QColor(LINE_INACTIVE));
    previews[1]->add_line("Na1_ClNa6 (NaCl_rocksalt.cif)");
    previews[1]->add_line("Cl1_ClNa6 (NaCl_rocksalt.cif) ", QColor(LINE_INACTIVE));
    // Fills the model preview with every name stored under 6 in dict_model_names_by_cn; at()
    // throws if that entry is missing.
    for (const std::string& name : catalogue.tables.dict_model_names_by_cn.at(6)) previews[2]->add_line(QString::fromStdString(name));
    // Index 2 is the third name added above, recoloured after the fact.
    previews[2]->set_line_colour(2, QColor(LINE_INACTIVE));

    ButtonArray bottom(form, frames.frame(10),
                       {{"load_input_files", "Load input files", nullptr}, {"settings", "Settings", nullptr},
                        {"preview", "Preview", nullptr}, {"run", "Run", nullptr},
                        {"generate_output", "Generate output files", nullptr}},
                       {.inner_padx = 0, .inner_pady = 10});
    // An error message is shown so that the comment line's error style appears in the picture and
    // is covered by the legibility check.
    window.comment_line->show_error("Entry for d_min is invalid!");

    // The window is asked for 1140 by 740 pixels; the checks below fail if the widgets' minimum
    // sizes force it larger.
    window.window->resize(1140, 740);
    window.window->show();
    // Sizes and painting are final only once the window is exposed; the ASSERT stops the test if
    // that never happens.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window.get()));
    EXPECT_LE(window.window->width(), 1140);
    EXPECT_LE(window.window->height(), 740);
    expect_legible(window.window.get());
    save(window.window.get(), "main_window_widgets");

    // The suggestion list of a multiselect box, open.
    auto* central = atom_entries.comboxes()[0];
    central->setFocus();
    // The Down key in the focused multiselect box opens its suggestion popup, which the next check
    // expects to be visible.
    QTest::keyClick(central, Qt::Key_Down);
    EXPECT_TRUE(central->popup_visible());
    // A short wait lets the popup paint before save_screen captures the screen instead of the
    // window alone.
    QTest::qWait(100);
    save_screen("main_window_suggestions");
    central->remove_popup();
}

// Follows the same pattern for the settings and editor widgets, ending with a suggestion popup
// whose highlighted entry writes its explanation to the comment line.
TEST(WidgetKitGallery, SettingsAndEditorWidgetsAreLegible) {
    KitTestWindow window(GALLERY_HINTS);
    const ModelCatalogue catalogue;
    const FormContext* form = window.form();
    paint_white(window.window.get());
    window.window->setWindowTitle("Morphalyst widget kit gallery: settings");
    // These four frames are reached below as frames.frame(0) to frames.frame(3), in list order.
    FrameArray frames(window.body, {{"output settings:", 0, 0, 1, 1, true, {}, {}},
                                    {"miscellaneous:", 0, 1, 1, 1, true, {}, {{0, 1}, {1, 1}}},
                                    {"batch model selection:", 1, 0, 1, 1, true, {{0, 1}}, {{0, 1}}},
                                    {"new belt: advanced parameters", 1, 1, 1, 1, true, {{0, 1}}, {{0, 1}}}});
    frames.display();
    CheckArray output(form, frames.frame(0),
                      {{"output_tables", "data tables (.csv)"}, {"output_general", "general output files (.out)"},
                       {"output_atom_specific", "atom specific output files (.aso)"},
                       {"output_minicart", "cartesian coordinates (.cif)"},
                       {"output_minifract", "fractional coordinates (.cif)"}, {"output_log", "report files (.log)"},
                       {"output_only_best_model", "output only best fit"},
                       {"overwrite_output", "overwrite existing output files"}},
                      {.box_pady = Spacing(3, 0)});
    CheckArray misc(form, frames.frame(1),
                    {{"skip_redundant_models", "skip redundant models"}, {"show_comments", "show comments"},
                     {"automatic_output", "generate output files automatically"}},
                    {.placement = {0, 0, 1, 2, "nsew", Spacing(0), Spacing(0)}, .box_pady = Spacing(3, 0)});
    // Same keys and defaults as the misc array in the read test, which checks their error naming
    // with bad texts.
    EntryArray numbers(form, frames.frame(1), "misc",
                       {{"buffer_atom_generation", "buffer:", "6.5", 10}, {"delta_max", "\xCE\xB4_max:", "100.0", 10},
                        {"variable_tax", "variable tax:", "1.5", 10}},
                       {.columns = 3, .placement = {1, 0, 1, 2, "nsew", Spacing(5), Spacing(0)}});
    // The two radio arrays use placements with first values 3 and 0, and 3 and 1, against 1 and 0
    // for the entries above.
    RadioArray metric(form, frames.frame(1),
                      {"config_radio_fit_metric", "fit_metric", "fit metric:", {{"delta", "\xCE\xB4", 1}, {"csm", "CS(h)M", 2}}},
                      {.placement = {3, 0, 1, 1, "nw", Spacing(4), Spacing(4)}});
    RadioArray notation(form, frames.frame(1),
                        {"config_radio_point_group_notation", "point_group_notation", "point group notation:",
                         {{"hm", "Hermann-Mauguin", 1}, {"sch", "Sch\xC3\xB6nflies", 2}}},
                        {.placement = {3, 1, 1, 1, "nw", Spacing(4), Spacing(4)}});
    // The batch selection reuses the catalogue's model keywords with its own hint name and list
    // sizes.
    CritSearchModels batch(form, frames.frame(2), catalogue.model_keywords, {"config_crit_models", 6, Spacing(5, 1), 6, 18});
    batch.list()->add_line("or cube");
    ButtonArray batch_buttons(form, frames.frame(2),
                              {{"remove", "remove entry", nullptr, 12}, {"config_critsearch_confirm", "confirm selection", nullptr, 12}},
                              {.padx = 4, .inner_padx = 2, .inner_pady = 4, .row = 1});
    CritSearchUncommonParams uncommon(form, frames.frame(3), {"custom_crit", 7, Spacing(5, 1), 9, 18});
    // Sample lines give the uncommon-parameter list text to measure.
    for (const char* line : {"~h ~h1", "~~h ~h2", ">h_factor 1/3"}) uncommon.list()->add_line(line);
    ButtonArray belts(form, frames.frame(3),
                      {{"add_belt", "  insert new belt at index:", nullptr, 20, [] {}}, {"edit", "edit entry", nullptr, 10}},
                      {.row = 1});
    // Shows a catalogue model comment in the info style, so that long informational text is part
    // of the legibility check.
    window.comment_line->show_info(QString::fromStdString(catalogue.get_model_comment("tetragonal_bipyramid[4/mmm]")));

    // The settings window is checked at 991 by 594 pixels.
    window.window->resize(991, 594);
    window.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window.get()));
    expect_legible(window.window.get());
    save(window.window.get(), "settings_and_editor_widgets");

    auto* prefix = uncommon.prefix_box();
    prefix->setFocus();
    QTest::keyClick(prefix, Qt::Key_Down);
    // The first Down opens the prefix popup, and the second, sent to the popup itself, moves the
    // highlight onto an entry.
    QTest::keyClick(prefix->popup(), Qt::Key_Down);
    QTest::qWait(100);
    EXPECT_FALSE(window.comment_line->text().isEmpty());  // the highlighted parameter is explained
    save_screen("uncommon_parameter_suggestions");
    prefix->remove_popup();
}

}  // namespace
}  // namespace morphalyst::gui
