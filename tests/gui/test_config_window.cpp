// The settings window as a user works it: output switches, entries, fit metric and notation
// written on "save & close"; models switched off by hand or by criteria, kept over a restart,
// and no longer fitted; closing by the frame changes nothing.

#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "gui/windows/config_window.hpp"
#include "gui/viewer/model_display.hpp"
#include "editor_helpers.hpp"
#include "main_window_fixture.hpp"

using namespace morphalyst;
using namespace morphalyst::gui;
using namespace morphalyst::gui::testing;

namespace {

// Colours the model list gives its lines: grey for a model switched off, black for one still
// fitted. The tests compare against these values exactly.
const QColor GREY("#bbbbbb");
const QColor BLACK("#000000");

// Presses the main window's "Settings" button, then fetches the window registered as "config".
// Callers ASSERT that the result is not null before they use it.
ConfigWindow* open_settings(MainWindow& main) {
    press(&main, "Settings");
    return open_window<ConfigWindow>(main, "config");
}

// Clicks a model line, as a user selecting it with the mouse.
void click_line(ConfigWindow* settings, int line) {
    FramedListbox* list = settings->model_list();
    // Scrolls first so the line's rectangle lies inside the viewport. A click at the centre of a
    // rectangle that is off screen would not land on the item.
    list->scrollToItem(list->item(line));
    const QRect area = list->visualItemRect(list->item(line));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, area.center());
}

// Returns the index of the line whose text equals name exactly, or -1 when no line matches.
// Callers ASSERT against -1 before clicking.
int model_line(const ConfigWindow* settings, const std::string& name) {
    const auto lines = settings->model_list()->line_texts();
    const auto found = std::find(lines.begin(), lines.end(), name);
    return found == lines.end() ? -1 : static_cast<int>(found - lines.begin());
}

// A fitted model shows as a results line made of eight spaces, the name and " (". The trailing "
// (" stops one name from matching a longer name that starts with it.
bool fitted(const MainWindowFixture& f, const std::string& model) {
    return f.find_line(f.window->results_list(), "        " + model + " (") != -1;
}

}  // namespace

TEST(ConfigWindow, DisabledModelIsNotFittedUntilItIsEnabledAgain) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    ConfigWindow* settings = open_settings(*f.window);
    ASSERT_NE(settings, nullptr);
    // In a fresh settings folder the octahedron starts black, so it is enabled and fitted.
    const int octahedron = model_line(settings, "octahedron[platonic]");
    ASSERT_NE(octahedron, -1);
    EXPECT_EQ(settings->model_list()->line_colour(octahedron), BLACK);

    // Clicking the line shows the model and its information line.
    click_line(settings, octahedron);
    EXPECT_NE(dynamic_cast<ModelDisplay*>(settings->displayed_shape()), nullptr);
    EXPECT_NE(comment_of(settings).find("point group: m-3m"), std::string::npos) << comment_of(settings);
    // The toggle greys the line inside the window at once; the next check shows the main window's
    // set is still untouched.
    press(settings, "toggle selection");
    EXPECT_EQ(settings->model_list()->line_colour(octahedron), GREY);
    // Nothing reaches the main window before "save & close".
    EXPECT_FALSE(f.window->catalogue.set_ignored_model_names.contains("octahedron[platonic]"));
    press(settings, "save & close");
    // Lets any queued work from closing the window run before the main window's state is read.
    QApplication::processEvents();
    EXPECT_TRUE(f.window->catalogue.set_ignored_model_names.contains("octahedron[platonic]"));
    // The octahedron is missing from the run while the trigonal prism is still fitted. This shows
    // that only the switched-off model is skipped.
    ASSERT_TRUE(f.run());
    EXPECT_FALSE(fitted(f, "octahedron[platonic]"));
    EXPECT_TRUE(fitted(f, "trigonal_prism[uniform]"));

    // The reopened window rebuilds its list from the main window's ignored set, so the same index
    // is grey again.
    settings = open_settings(*f.window);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->model_list()->line_colour(octahedron), GREY);
    click_line(settings, octahedron);
    press(settings, "toggle selection");
    // Toggling a grey line turns it black. After saving, the name leaves the ignored set and the
    // next run fits the model again.
    EXPECT_EQ(settings->model_list()->line_colour(octahedron), BLACK);
    press(settings, "save & close");
    QApplication::processEvents();
    ASSERT_TRUE(f.run());
    EXPECT_TRUE(fitted(f, "octahedron[platonic]"));
}

TEST(ConfigWindow, CriteriaSelectTheModelsThatToggleTogetherAndStayOffAfterARestart) {
    MainWindowFixture f;
    ConfigWindow* settings = open_settings(*f.window);
    ASSERT_NE(settings, nullptr);
    // With the criterion "or cube", "confirm selection" selects every model the criteria match.
    // Here that includes cube[platonic] and chamfered_cube[rigid] but not octahedron[platonic].
    enter_criterion(settings->modelcrit(), "or", "cube");
    press(settings, "confirm selection");
    std::vector<std::string> selected;
    for (const int line : settings->model_list()->selected_lines()) {
        selected.push_back(settings->model_list()->item(line)->text().toStdString());
    }
    ASSERT_FALSE(selected.empty());
    EXPECT_NE(std::find(selected.begin(), selected.end(), "cube[platonic]"), selected.end());
    EXPECT_NE(std::find(selected.begin(), selected.end(), "chamfered_cube[rigid]"), selected.end());
    EXPECT_EQ(std::find(selected.begin(), selected.end(), "octahedron[platonic]"), selected.end());
    // One toggle greys all selected lines together. The walk below goes top to bottom, so the
    // comparison holds only if selected_lines is also in list order.
    press(settings, "toggle selection");
    std::vector<std::string> grey;
    for (int i = 0; i < settings->model_list()->count(); ++i) {
        if (settings->model_list()->line_colour(i) == GREY) grey.push_back(settings->model_list()->item(i)->text().toStdString());
    }
    EXPECT_EQ(grey, selected);
    // The main window's own tables are untouched by the selection.
    EXPECT_TRUE(f.window->catalogue.set_ignored_model_names.empty());
    press(settings, "save & close");
    QApplication::processEvents();
    // Every greyed name reaches the ignored set, and nothing else is added.
    EXPECT_EQ(f.window->catalogue.set_ignored_model_names.size(), selected.size());

    f.window->close();
    // A new MainWindow on the same folder reads its settings back from disk. Grey lines after this
    // prove that the ignored set was stored, not just held in memory.
    f.window = std::make_unique<MainWindow>(f.folder.path());
    settings = open_settings(*f.window);
    ASSERT_NE(settings, nullptr);
    for (const std::string& name : selected) {
        EXPECT_EQ(settings->model_list()->line_colour(model_line(settings, name)), GREY) << name;
    }
}

TEST(ConfigWindow, SwitchesEntriesMetricAndNotationAreWrittenOnSave) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    ConfigWindow* settings = open_settings(*f.window);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->output_checks()->box("output_log")->isChecked());
    settings->output_checks()->box("output_log")->click();
    settings->output_checks()->box("output_only_best_model")->click();
    settings->fit_metric_radio()->box("csm")->click();
    settings->notation_radio()->box("sch")->click();
    // An invalid delta_max blocks the whole save. The window stays open with an error line, and
    // fit_metric is still "delta", so none of the other changes were written either.
    type_into(settings->misc_entries()->field("delta_max"), "-5");
    press(settings, "save & close");
    EXPECT_EQ(comment_of(settings), "Entry for \xCE\xB4_max is invalid!");
    EXPECT_TRUE(settings->comment_line()->is_error());
    EXPECT_EQ(open_window<ConfigWindow>(*f.window, "config"), settings);
    EXPECT_EQ(f.window->dict_input.fit_metric, "delta");
    // Text that is not a number fails in the same way as a negative value.
    type_into(settings->misc_entries()->field("delta_max"), "abc");
    press(settings, "save & close");
    EXPECT_EQ(comment_of(settings), "Entry for \xCE\xB4_max is invalid!");
    type_into(settings->misc_entries()->field("delta_max"), "50");
    // An emptied field is accepted, and its old value stays in place.
    type_into(settings->misc_entries()->field("variable_tax"), "");
    press(settings, "save & close");
    QApplication::processEvents();
    // After a successful save the window is gone.
    EXPECT_EQ(open_window<ConfigWindow>(*f.window, "config"), nullptr);
    EXPECT_FALSE(f.window->dict_input.output_log);
    EXPECT_DOUBLE_EQ(f.window->dict_input.delta_max, 50.0);
    EXPECT_DOUBLE_EQ(f.window->dict_input.variable_tax, 1.5);  // emptied: unchanged
    EXPECT_EQ(f.window->catalogue.point_group_notation, "sch");
    EXPECT_TRUE(f.window->config_has_changed);

    // The next Run lists S values of the best fits, with Schoenflies symbols.
    ASSERT_TRUE(f.run());
    const auto results = f.lines(f.window->results_list());
    ASSERT_EQ(results.size(), 3u);
    // Only the best model per site is listed, shown with a Schoenflies symbol and an S value. The
    // literal is split because a hex escape is greedy: written together, the 'f' that follows
    // would be read as part of the escape.
    EXPECT_EQ(results[1], "    Na1_Cl6Na: octahedron[platonic] (Oh, 1 \xC2\xB0" "f): S = 0.000");

    // "report files (.log)" is on again after a restart; the rest stays.
    f.window->close();
    f.window = std::make_unique<MainWindow>(f.folder.path());
    EXPECT_TRUE(f.window->dict_input.output_log);
    EXPECT_EQ(f.window->dict_input.fit_metric, "csm");
    EXPECT_EQ(f.window->catalogue.point_group_notation, "sch");
    settings = open_settings(*f.window);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->fit_metric_radio()->box("csm")->isChecked());
    // The typed "50" comes back as "50.0", so the field shows the stored number rather than the
    // text as it was typed.
    EXPECT_EQ(settings->misc_entries()->field("delta_max")->text(), "50.0");
}

TEST(ConfigWindow, ClosingByTheFrameChangesNothingAndOnlyOneWindowOpens) {
    MainWindowFixture f;
    ConfigWindow* settings = open_settings(*f.window);
    ASSERT_NE(settings, nullptr);
    // A second press of "Settings" returns the window already open rather than creating another.
    press(f.window.get(), "Settings");
    EXPECT_EQ(open_window<ConfigWindow>(*f.window, "config"), settings);
    const int cube = model_line(settings, "cube[platonic]");
    click_line(settings, cube);
    press(settings, "toggle selection");
    settings->output_checks()->box("output_tables")->click();
    // Closing by the frame discards the toggled line and the unticked output_tables. Neither
    // reaches the main window, and config_has_changed stays false.
    settings->close();
    QApplication::processEvents();
    EXPECT_EQ(open_window<ConfigWindow>(*f.window, "config"), nullptr);
    EXPECT_TRUE(f.window->catalogue.set_ignored_model_names.empty());
    EXPECT_TRUE(f.window->dict_input.output_tables);
    EXPECT_FALSE(f.window->config_has_changed);
}
