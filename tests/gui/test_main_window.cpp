// The main window end to end on the offscreen platform: loading files, Preview and Run, the
// lists and the viewer, the entries as run settings, the ignore buttons, keyboard and drops.

#include <QCheckBox>
#include <QGroupBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/kit/button_array.hpp"
#include "gui/viewer/model_display.hpp"
#include "gui/viewer/run_displays.hpp"
#include "gui/windows/run_flow.hpp"
#include "main_window_fixture.hpp"

using namespace morphalyst;
using namespace morphalyst::gui;
using morphalyst::gui::testing::MainWindowFixture;

namespace {

// Byte strings spliced into the expected result texts below, so each comparison matches the
// window's text byte for byte.
const std::string DELTA = "\xCE\xB4";
const std::string DEGREES = "\xC2\xB0";

// Compares against one exact colour, so a line in any other shade, such as the "#aaaaaa" of weak
// fits, does not count as grey.
bool is_grey(const FramedListbox* list, int line) { return list->line_colour(line) == QColor("#bbbbbb"); }

// One flag per line in list order, so a whole list's grey pattern compares against a vector
// literal; an empty list gives an empty vector.
std::vector<bool> greys(const FramedListbox* list) {
    std::vector<bool> states;
    for (int i = 0; i < list->count(); ++i) states.push_back(is_grey(list, i));
    return states;
}

}  // namespace

// Loads one file and runs it, then checks the result texts and colours, which display each kind of
// line opens, and that the threaded run gives the same lines as a direct one.
TEST(MainWindow, RockSaltRunListsFitsInGreyLevelsAndShowsTheSelectedOne) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    ASSERT_TRUE(f.run());
    EXPECT_FALSE(f.message_is_error()) << f.message();
    // rfind with position 0 is a starts-with test: only the prefix is compared because the elapsed
    // time after it differs from run to run.
    EXPECT_EQ(f.message().rfind("Run successful. Fitted 20 models (10 unique) to 2 atom arrangements found in 1 input "
                                "file.\n0 warnings | Elapsed time: ",
                                0),
              0u)
        << f.message();

    const auto results = f.lines(f.window->results_list());
    ASSERT_GE(results.size(), 3u);
    EXPECT_EQ(results[0], "NaCl_rocksalt.cif:");
    EXPECT_EQ(results[1], "    Na1_Cl6Na (V = 29.584 \xC3\x85\xC2\xB3)");
    const int octahedron = f.find_line(f.window->results_list(), "octahedron[platonic]");
    ASSERT_EQ(octahedron, 2);
    EXPECT_EQ(results[2], "        octahedron[platonic] (m-3m, 1 " + DEGREES + "f): " + DELTA + " = 0.000");
    EXPECT_EQ(f.window->results_list()->line_colour(2), QColor("#000000"));
    EXPECT_NE(f.find_line(f.window->results_list(), "    Cl1_ClNa6 (V = 29.584"), -1);
    // Fits not 1 % better than their parent are as light as delta 35.
    const int frustum = f.find_line(f.window->results_list(), "trigonal_frustum[3m]");
    // Asserted first because -1 is no line to take a colour from.
    ASSERT_NE(frustum, -1);
    EXPECT_EQ(f.window->results_list()->line_colour(frustum), QColor("#aaaaaa"));
    EXPECT_EQ(f.lines(f.window->arrangement_list()),
              (std::vector<std::string>{"Na1_Cl6Na (NaCl_rocksalt.cif)", "Cl1_ClNa6 (NaCl_rocksalt.cif)"}));

    // Selecting a fit line puts a FitDisplay on the canvas; the arrangement line and the file line
    // selected below open an ArrangementDisplay and a CellDisplay.
    f.select(f.window->results_list(), octahedron);
    auto* fit_display = dynamic_cast<FitDisplay*>(f.window->displayed_shape());
    ASSERT_NE(fit_display, nullptr);
    EXPECT_EQ(fit_display->parentWidget(), f.window->canvas());
    // The next selection kills the display before showing its own.
    QPointer<BaseDisplay> previous = fit_display;
    f.select(f.window->results_list(), 1);
    // QPointer turns null once the widget is deleted, so this accepts either immediate deletion or
    // a display that only reports it no longer exists.
    EXPECT_TRUE(previous.isNull() || !previous->exists());
    EXPECT_NE(dynamic_cast<ArrangementDisplay*>(f.window->displayed_shape()), nullptr);
    f.select(f.window->results_list(), 0);
    EXPECT_NE(dynamic_cast<CellDisplay*>(f.window->displayed_shape()), nullptr);
    f.select(f.window->model_list(), f.find_line(f.window->model_list(), "octahedron[platonic]"));
    EXPECT_NE(dynamic_cast<ModelDisplay*>(f.window->displayed_shape()), nullptr);
    // Emitting the signal directly runs the click handler without mouse events; the handler writes
    // the model's point group, among other details, to the message line.
    emit f.window->model_list()->itemClicked(f.window->model_list()->currentItem());
    EXPECT_NE(f.message().find("point group: m-3m"), std::string::npos) << f.message();

    // The window's lines are those of a run of the same settings on this thread.
    MainProcess synchronous(f.window->process().dict_process);
    synchronous.run();
    std::vector<std::string> expected;
    for (const ListLine& line : get_result_lines(synchronous)) expected.push_back(line.text);
    EXPECT_EQ(results, expected);
}

// Checks by pointer identity whether Run reuses the driver and structures that Preview prepared,
// and when it must prepare them afresh.
TEST(MainWindow, PreviewThenRunReusesTheStructuresUnlessSomethingWasIgnored) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    ASSERT_TRUE(f.preview());
    EXPECT_EQ(f.message().rfind("Preview successful. Found 2 atom arrangements in 1 input file.\n0 warnings", 0), 0u);
    EXPECT_TRUE(f.lines(f.window->results_list()).empty());
    const MainProcess* driver = &f.window->process();
    // Raw pointers kept only to compare identity; at(0) throws if no structure was prepared, which
    // fails the test.
    const StructureView* structure = driver->structures.at(0).get();

    ASSERT_TRUE(f.run());
    // The same driver object and the same structure: nothing was prepared again for the run.
    EXPECT_EQ(&f.window->process(), driver);
    EXPECT_EQ(f.window->process().structures.at(0).get(), structure);
    const auto first_results = f.lines(f.window->results_list());
    // Only the first line of the message is compared, since the second carries the elapsed time.
    const std::string first_message = f.message().substr(0, f.message().find('\n'));

    // Run again: the same structures, the same results and counts.
    ASSERT_TRUE(f.run());
    EXPECT_EQ(f.window->process().structures.at(0).get(), structure);
    EXPECT_EQ(f.lines(f.window->results_list()), first_results);
    EXPECT_EQ(f.message().substr(0, f.message().find('\n')), first_message);

    // An ignore click in between: prepared afresh, the ignored arrangement left unfitted.
    f.select(f.window->arrangement_list(), 1);
    f.window->ignore_arrangements();
    EXPECT_TRUE(is_grey(f.window->arrangement_list(), 1));
    ASSERT_TRUE(f.run());
    EXPECT_NE(f.window->process().structures.at(0).get(), structure);
    const auto results = f.lines(f.window->results_list());
    // The ignored arrangement still gets its header line, last in the results, with no fit lines
    // after it.
    EXPECT_EQ(results.back(), "    Cl1_ClNa6 (V = 29.584 \xC3\x85\xC2\xB3)");
    EXPECT_TRUE(is_grey(f.window->arrangement_list(), 1));

    // A changed entry also prepares afresh.
    structure = f.window->process().structures.at(0).get();
    // Setting the text alone, with no Preview in between, is enough for the next run to prepare
    // afresh.
    f.window->atom_entries()->field("ligand_atom_criteria")->setText("Cl");
    ASSERT_TRUE(f.run());
    EXPECT_NE(f.window->process().structures.at(0).get(), structure);
}

// Entries are read into dict_input at Preview; out-of-range numbers are replaced and the
// replacement is written back to the field.
TEST(MainWindow, EntriesBecomeRunSettings) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    EntryArray* filters = f.window->arrangement_filters();
    f.window->connectivity_radio()->set_variable("fixed_number");
    // Traced: d_min 0 becomes 0.5 and n_ligands 500 becomes 180, the latter also in the field
    // text.
    filters->field("d_min")->setText("0");
    filters->field("n_ligands")->setText("500");
    // Traced into the three lists: "!na1" goes to the and-list as "Na1", "-O" to the not-list as
    // "O", and "*tm" to the or-list as "*TM".
    f.window->atom_entries()->field("central_atom_criteria")->setText("!na1, -O, *tm");
    // Two radii lines; Na ends with 1.5 from the "*Gr1" line, not the 1.2 of its own line.
    for (const char* line : {"*Gr1 1.5", "Na 1.2"}) f.window->radiicrit()->list()->add_line(line);
    ASSERT_TRUE(f.preview());
    // Bound once: the second Preview below updates the same object, so later checks read the new
    // values through this reference.
    const RunSettings& settings = f.window->dict_input;
    EXPECT_EQ(settings.connectivity, "fixed_number");
    EXPECT_EQ(settings.d_min, 0.5);
    EXPECT_EQ(settings.n_ligands, 180);
    EXPECT_EQ(filters->field("n_ligands")->text(), "180");
    EXPECT_EQ(settings.central_atom_criteria.and_list(), std::vector<std::string>{"Na1"});
    EXPECT_EQ(settings.central_atom_criteria.or_list(), std::vector<std::string>{"*TM"});
    EXPECT_EQ(settings.central_atom_criteria.not_list(), std::vector<std::string>{"O"});
    // dict_atomic_radii holds name-radius pairs, searched linearly here.
    const auto na = std::find_if(settings.dict_atomic_radii.begin(), settings.dict_atomic_radii.end(),
                                 [](const auto& entry) { return entry.first == "Na"; });
    ASSERT_NE(na, settings.dict_atomic_radii.end());
    EXPECT_EQ(na->second, 1.5);

    EXPECT_FALSE(settings.has_custom_axis);

    filters->field("d_min")->setText("15");
    // Fractions are accepted per component; 2/3 is checked to within 1e-15.
    f.window->axis_entry()->field("raw_custom_axis")->setText("1/3, 2/3, 0.5");
    ASSERT_TRUE(f.preview());
    EXPECT_TRUE(settings.has_custom_axis);
    EXPECT_NEAR(settings.raw_custom_axis[1], 2.0 / 3.0, 1e-15);
    // A d_min of 15 is replaced by 0.1, both in the settings and in the field.
    EXPECT_EQ(f.window->dict_input.d_min, 0.1);
    EXPECT_EQ(filters->field("d_min")->text(), "0.1");

    // An invalid entry stops before any driver is made.
    const MainProcess* driver = &f.window->process();
    // "3..5" is no number, so Preview fails, shows the error and leaves the previous driver in
    // place.
    filters->field("d_max")->setText("3..5");
    EXPECT_FALSE(f.preview());
    EXPECT_EQ(f.message(), "Entry for d_max is invalid!");
    EXPECT_TRUE(f.message_is_error());
    EXPECT_EQ(&f.window->process(), driver);
}

// Checks which entries and boxes each connectivity choice and each filled field enables.
TEST(MainWindow, WidgetRelationsOfTheConnectivityPanel) {
    MainWindowFixture f;
    EntryArray* filters = f.window->arrangement_filters();
    const auto enabled = [&](const char* key) { return filters->field(key)->isEnabled(); };
    QCheckBox* connect_centres = f.window->fit_targets()->box("create_molecules");
    // Atomic radii at start: only the spheres and "connect central atoms".
    EXPECT_FALSE(enabled("d_min"));
    EXPECT_FALSE(enabled("n_ligands"));
    EXPECT_TRUE(enabled("coordination_spheres"));
    EXPECT_TRUE(connect_centres->isEnabled());
    EXPECT_FALSE(f.window->dummies_check()->box("dummies_are_multiplied")->isEnabled());

    // Gap enables its ratio and takes the connect-central-atoms box out of use.
    f.window->connectivity_radio()->box("gap")->click();
    EXPECT_TRUE(enabled("gap_ratio"));
    EXPECT_FALSE(enabled("d_min"));
    EXPECT_FALSE(connect_centres->isEnabled());
    f.window->connectivity_radio()->box("distance")->click();
    EXPECT_TRUE(enabled("d_min"));
    EXPECT_TRUE(enabled("d_max"));
    EXPECT_FALSE(enabled("gap_ratio"));
    EXPECT_TRUE(connect_centres->isEnabled());
    // Each click toggles the box; while it is checked, gap and fixed_number cannot be chosen, and
    // unchecking restores them.
    connect_centres->click();
    EXPECT_FALSE(f.window->connectivity_radio()->box("gap")->isEnabled());
    EXPECT_FALSE(f.window->connectivity_radio()->box("fixed_number")->isEnabled());
    connect_centres->click();
    EXPECT_TRUE(f.window->connectivity_radio()->box("gap")->isEnabled());

    f.window->atom_entries()->field("dummy_coordinates")->setText("0.5, 0.5, 0.5");
    EXPECT_TRUE(f.window->dummies_check()->box("dummies_are_multiplied")->isEnabled());
    // The optimizable check follows the axis field: enabled with text, disabled once cleared.
    f.window->axis_entry()->field("raw_custom_axis")->setText("0, 0, 1");
    EXPECT_TRUE(f.window->axis_check()->box("custom_axis_is_optimizable")->isEnabled());
    f.window->axis_entry()->field("raw_custom_axis")->clear();
    EXPECT_FALSE(f.window->axis_check()->box("custom_axis_is_optimizable")->isEnabled());
}

// Previews two files and checks the model list is ordered by vertex count, with an ignored model
// greyed at the end of its count group.
TEST(MainWindow, ModelPreviewByVertexCountWithDisabledModelsInGrey) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif", "Fe_bcc_alpha.cif"}));  // 7 and 9 atoms to fit
    // Written straight into the catalogue's set before Preview, without the ignore button.
    f.window->catalogue.set_ignored_model_names.insert("octahedron[platonic]");
    ASSERT_TRUE(f.preview());
    const ModelTables& tables = f.window->catalogue.tables;
    const auto& lines = f.window->model_lines();
    ASSERT_FALSE(lines.empty());
    std::vector<int> counts;
    // at throws if a listed model has no table entry, which fails the test.
    for (const ListLine& line : lines) counts.push_back(tables.dict_model_bits_n_bobs.at(line.model_name).n_vertices);
    // Counts 6 and 7 for the octahedra (central atom fitted or not), 8 and 9 for the cubes.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    const std::set<int> listed(counts.begin(), counts.end());
    // 6, 7 and 8 must appear and nothing outside 6 to 9; 9 may be absent. std::includes needs
    // sorted ranges, which std::set gives.
    EXPECT_TRUE(listed.contains(6) && listed.contains(7) && listed.contains(8));
    const std::set<int> possible{6, 7, 8, 9};
    EXPECT_TRUE(std::includes(possible.begin(), possible.end(), listed.begin(), listed.end()));
    // The disabled octahedron closes the six-vertex models, in grey.
    const int octahedron = f.find_line(f.window->model_list(), "octahedron[platonic]");
    ASSERT_NE(octahedron, -1);
    EXPECT_TRUE(is_grey(f.window->model_list(), octahedron));
    // Six vertices here and seven on the next line, so the octahedron is the last six-vertex
    // entry.
    EXPECT_EQ(counts[static_cast<std::size_t>(octahedron)], 6);
    EXPECT_EQ(counts[static_cast<std::size_t>(octahedron) + 1], 7);

    // "ignore entry" with nothing selected: the first model not yet disabled.
    const std::string first = lines.front().model_name;
    f.window->ignore_models();
    EXPECT_TRUE(f.window->catalogue.set_ignored_model_names.contains(first));
    EXPECT_TRUE(is_grey(f.window->model_list(), 0));
    EXPECT_TRUE(f.window->config_has_changed);
}

// With 18 fixed ligands and the central atom left out, a chiral model appears as two lines, dextro
// then laevo, and selecting the second opens the laevo model.
TEST(MainWindow, ChiralModelsArePreviewedAsBothHands) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    f.window->connectivity_radio()->set_variable("fixed_number");
    f.window->arrangement_filters()->field("n_ligands")->setText("18");
    f.window->fit_targets()->box("fit_central_atoms")->setChecked(false);
    ASSERT_TRUE(f.preview());
    const int dextro = f.find_line(f.window->model_list(), "gyroelongated_trigonal_bicupola[johnson][dextro]");
    ASSERT_NE(dextro, -1) << f.message();
    EXPECT_EQ(f.lines(f.window->model_list())[static_cast<std::size_t>(dextro) + 1],
              "gyroelongated_trigonal_bicupola[johnson][laevo]");
    f.select(f.window->model_list(), dextro + 1);
    const auto* display = dynamic_cast<ModelDisplay*>(f.window->displayed_shape());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->animation().precursor().full_name, "gyroelongated_trigonal_bicupola[johnson][laevo]");
}

// Only the best model per arrangement, with csm as metric: arrangement and model share one line,
// with S in place of delta.
TEST(MainWindow, OnlyTheBestFitAndTheShapeMeasure) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    f.window->dict_input.output_only_best_model = true;
    f.window->dict_input.fit_metric = "csm";
    ASSERT_TRUE(f.run());
    const auto results = f.lines(f.window->results_list());
    EXPECT_EQ(results, (std::vector<std::string>{
                           "NaCl_rocksalt.cif:", "    Na1_Cl6Na: octahedron[platonic] (m-3m, 1 " + DEGREES + "f): S = 0.000",
                           "    Cl1_ClNa6: octahedron[platonic] (m-3m, 1 " + DEGREES + "f): S = 0.000"}));
    f.select(f.window->results_list(), 2);
    const auto* display = dynamic_cast<FitDisplay*>(f.window->displayed_shape());
    ASSERT_NE(display, nullptr);
    const ListLine& line = f.window->result_lines()[2];
    EXPECT_EQ(line.arrangement->identifier, "Cl1_ClNa6");
    EXPECT_EQ(line.fit->full_name(), "octahedron[platonic]");
    EXPECT_EQ(line.arrangement->find_stored_fit("octahedron[platonic]"), line.fit);
}

// With nothing selected, each press greys the next file; once all are grey, presses un-grey them
// again from the first.
TEST(MainWindow, IgnoreInputFileWithNothingSelectedWalksThroughTheLines) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif", "Fe_bcc_alpha.cif", "CsCl_ideal_P1.cif"}));
    FramedListbox* list = f.window->input_list();
    const std::vector<std::vector<bool>> expected{{true, false, false},
                                                  {true, true, false},
                                                  {true, true, true},
                                                  {false, true, true},
                                                  {false, false, true}};
    for (const auto& states : expected) {
        f.window->ignore_input_files();
        EXPECT_EQ(greys(list), states);
    }
    // Grey files are left out of the run.
    ASSERT_TRUE(f.preview());
    // Only the two files not grey reach the run settings, in list order.
    EXPECT_EQ(f.window->dict_input.input_filenames, (std::vector<std::string>{"NaCl_rocksalt.cif", "Fe_bcc_alpha.cif"}));
    EXPECT_EQ(f.window->process().n_structures, 2);
}

// A file the reader rejects is named in the error, while readable files in the same load still
// come in.
TEST(MainWindow, AnUnreadableFileIsNamedAndTheOthersLoad) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    f.write("broken.cif", "data_broken\n_cell_length_a 5\nloop_\n_atom_site_label\nNa1\n");
    // Only unreadable files: everything stays as it was.
    EXPECT_FALSE(f.window->load_input_files({f.path("broken.cif")}));
    EXPECT_TRUE(f.message_is_error());
    EXPECT_NE(f.message().find("broken.cif"), std::string::npos) << f.message();
    EXPECT_EQ(f.lines(f.window->input_list()), std::vector<std::string>{"NaCl_rocksalt.cif"});

    // One of several: it is named in red, the others load.
    EXPECT_TRUE(f.window->load_input_files({f.copy("Fe_bcc_alpha.cif"), f.path("broken.cif")}));
    EXPECT_TRUE(f.message_is_error());
    EXPECT_NE(f.message().find("One file could not be read"), std::string::npos) << f.message();
    EXPECT_NE(f.message().find("broken.cif"), std::string::npos) << f.message();
    EXPECT_EQ(f.lines(f.window->input_list()), std::vector<std::string>{"Fe_bcc_alpha.cif"});
    ASSERT_TRUE(f.run());
    EXPECT_EQ(f.window->process().n_structures, 1);

    // A file that vanished since it was loaded: the reader's message, no run.
    ASSERT_TRUE(f.load({"Fe_bcc_alpha.cif"}));
    // Emptying the stored file data leaves the run only the file on disk, which is then removed.
    f.window->dict_input.dict_input_file_data.clear();
    QFile::remove(f.path("Fe_bcc_alpha.cif"));
    EXPECT_FALSE(f.run());
    EXPECT_TRUE(f.message_is_error());
    EXPECT_NE(f.message().find("Fe_bcc_alpha.cif"), std::string::npos) << f.message();
}

// Run with no files opens the file dialog once; the fixture chooses nothing, so the run ends with
// the error that there is nothing to evaluate.
TEST(MainWindow, RunWithoutFilesAsksForThemOnce) {
    MainWindowFixture f;
    // run() is true here even though the message is an error.
    ASSERT_TRUE(f.run());
    EXPECT_EQ(f.n_dialogs, 1);
    EXPECT_EQ(f.message(), "No atom arrangements to be evaluated! Check atom, connectivity and graph tracing criteria.");
    EXPECT_TRUE(f.message_is_error());

    // Chosen in the dialog: loaded, then run.
    f.files_to_choose = {f.copy("NaCl_rocksalt.cif")};
    ASSERT_TRUE(f.run());
    EXPECT_EQ(f.n_dialogs, 2);
    EXPECT_EQ(f.window->process().n_arrangements, 2);
    // input_dir becomes the chosen file's folder with a trailing slash.
    EXPECT_EQ(f.window->dict_input.input_dir, f.folder.path().toStdString() + "/");
}

// Drives the shortcuts and a drag-and-drop through real key and drop events, so the window is
// shown, activated and exposed first.
TEST(MainWindow, KeyboardAndDroppedFiles) {
    MainWindowFixture f;
    f.window->show();
    QApplication::setActiveWindow(f.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));

    f.files_to_choose = {f.copy("NaCl_rocksalt.cif")};
    QTest::keyClick(f.window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(f.n_dialogs, 1);
    EXPECT_EQ(f.lines(f.window->input_list()), std::vector<std::string>{"NaCl_rocksalt.cif"});

    // The spy records each run_finished emission; wait returns true when a new one arrives, with
    // 60 s allowed for each asynchronous run.
    QSignalSpy finished(f.window.get(), &MainWindow::run_finished);
    QTest::keyClick(f.window.get(), Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(f.message().rfind("Preview successful.", 0), 0u) << f.message();
    QTest::keyClick(f.window.get(), Qt::Key_F5);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(f.message().rfind("Run successful.", 0), 0u) << f.message();

    // Files dropped onto the window are loaded as if chosen.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(f.copy("Fe_bcc_alpha.cif")), QUrl::fromLocalFile(f.copy("CsCl_ideal_P1.cif"))});
    // Sent in the order a real drag delivers them, enter before drop; the dropped files replace
    // the listed one.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.window.get(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.window.get(), &drop);
    EXPECT_EQ(f.lines(f.window->input_list()), (std::vector<std::string>{"Fe_bcc_alpha.cif", "CsCl_ideal_P1.cif"}));

    // Ctrl+Q closes the window, writing the configuration files.
    QFile::remove(f.path("settings.cfg"));
    f.write("settings.cfg", "");
    QTest::keyClick(f.window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(f.window->isVisible());
    EXPECT_NE(f.read("settings.cfg").find("'input_filenames';['Fe_bcc_alpha.cif', 'CsCl_ideal_P1.cif']\n"),
              std::string::npos);
}

// Walks the focus chain from the first field, requiring the frames of the Tab-reachable widgets to
// come in caption order, then checks the minimum size against a 1366 by 768 screen.
TEST(MainWindow, TabOrderFollowsTheFramesAndTheWindowFitsASmallScreen) {
    MainWindowFixture f;
    // Every focusable widget's frame, in the order Tab visits them from the first field.
    QWidget* start = f.window->atom_entries()->field("central_atom_criteria");
    std::vector<int> frames;
    QWidget* widget = start;
    // Climbs parents to the nearest group box and returns its caption's position; a title not in
    // the list also gives 12, the same as a widget in no group box.
    const auto frame_of = [&](QWidget* w) {
        for (QWidget* p = w; p != nullptr; p = p->parentWidget()) {
            if (auto* box = qobject_cast<QGroupBox*>(p)) {
                static const std::vector<std::string> captions{
                    "atom criteria:", "connectivity:",          "vertices to fit:",           "set model axis:",
                    "atomic radii:",  "graph tracing instructions:", "model criteria:",        "input files:",
                    "preview atom arrangements:", "preview models:", "screen:",               "results:"};
                const auto at = std::find(captions.begin(), captions.end(), box->title().toStdString());
                return static_cast<int>(at - captions.begin());
            }
        }
        return 12;  // the bottom buttons
    };
    do {
        // Only widgets Tab can land on and that would be visible in the window count.
        if (widget->focusPolicy() & Qt::TabFocus && widget->isVisibleTo(f.window.get())) frames.push_back(frame_of(widget));
        widget = widget->nextInFocusChain();
    } while (widget != start && frames.size() < 500);
    ASSERT_GT(frames.size(), 20u);
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));

    const QSize smallest = f.window->minimumSizeHint();
    EXPECT_LE(smallest.width(), 1366);
    EXPECT_LE(smallest.height(), 768 - 60);
}

// A window opened on an empty folder creates exactly the five configuration files there, and
// nothing else.
TEST(MainWindow, StartsWithItsIconAndWritesNothingButItsConfigurationFiles) {
    MainWindowFixture f;
    EXPECT_EQ(f.window->windowTitle(), "Morphalyst");
    EXPECT_FALSE(f.window->windowIcon().isNull());
    QStringList files = QDir(f.folder.path()).entryList(QDir::Files);
    // Sorted so the comparison does not depend on the order entryList returns.
    files.sort();
    EXPECT_EQ(files, (QStringList{"custom_models.cfg", "ignored_models.cfg", "settings.cfg", "symmetry_relations.cfg",
                                  "tracing_instructions.cfg"}));
}

// Switching to "sch" renames the previewed model lines in place, along with the table keys and
// search keywords; the new names last through a run and into settings.cfg.
TEST(MainWindow, NotationSwitchRenamesThePreviewedModels) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    ASSERT_TRUE(f.preview());
    const int antiprism = f.find_line(f.window->model_list(), "trigonal_antiprism[-3m]");
    ASSERT_NE(antiprism, -1);
    f.window->translate_point_group_notation("sch");
    EXPECT_EQ(f.window->dict_input.point_group_notation, "sch");
    // Same index as before: the line is renamed in place, not moved.
    const std::string renamed = f.lines(f.window->model_list())[static_cast<std::size_t>(antiprism)];
    EXPECT_EQ(renamed, "trigonal_antiprism[D3d]");
    EXPECT_TRUE(f.window->catalogue.tables.dict_model_bits_n_bobs.contains(renamed));
    EXPECT_TRUE(f.window->modelcrit()->search_box()->keywords().contains("trigonal_antiprism[D3d]"));
    EXPECT_FALSE(f.window->modelcrit()->search_box()->keywords().contains("trigonal_antiprism[-3m]"));
    f.select(f.window->model_list(), antiprism);
    EXPECT_NE(dynamic_cast<ModelDisplay*>(f.window->displayed_shape()), nullptr) << f.message();
    // The next run fits under the new names.
    ASSERT_TRUE(f.run());
    EXPECT_NE(f.find_line(f.window->model_list(), "trigonal_antiprism[D3d]"), -1);
    f.window->close();
    EXPECT_NE(f.read("settings.cfg").find("'point_group_notation';'sch'\n"), std::string::npos);
}

// Writing output before any run only explains why nothing is written; after a run, files go to
// morphalyst_output beside the input, and a failure names the folder and the system's reason.
TEST(MainWindow, GenerateOutputFilesWritesBesideTheInputAndSaysWhatFailed) {
    MainWindowFixture f;
    f.window->get_output();
    EXPECT_EQ(f.message(), "There is nothing to write yet: press Run first.");
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    ASSERT_TRUE(f.run());
    // Running alone does not create the output folder.
    EXPECT_FALSE(QDir(f.path("morphalyst_output")).exists());
    f.window->get_output();
    const std::string folder = f.folder.path().toStdString() + "/morphalyst_output/";
    // The message reports the count from n_output and the folder path with its trailing slash.
    EXPECT_EQ(f.message(), std::to_string(f.window->process().n_output) + " output files written to '" + folder + "'.");
    EXPECT_GT(f.window->process().n_output, 5);
    EXPECT_TRUE(QFile::exists(f.path("morphalyst_output/morphalyst_report.log")));

    // A file where the folder should be: nothing can be written, and the message says so.
    QDir(f.path("morphalyst_output")).removeRecursively();
    // A plain file with the folder's name blocks creating the folder.
    f.write("morphalyst_output", "in the way");
    f.window->get_output();
    EXPECT_TRUE(f.message_is_error());
    EXPECT_EQ(f.message(), "Cannot create the output folder '" + folder + "': File exists.");
}

// Selecting either a CIF or an xyz input line opens a CellDisplay with a non-empty set of real
// points.
TEST(MainWindow, InputFilesShowTheirContents) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif", "methane.xyz"}));
    for (int line : {0, 1}) {
        f.select(f.window->input_list(), line);
        const auto* cell = dynamic_cast<CellDisplay*>(f.window->displayed_shape());
        ASSERT_NE(cell, nullptr) << line << " " << f.message();
        EXPECT_FALSE(cell->scene().real_points.empty()) << line;
    }
}
