// The custom model editor as a user works it: belts and bundles typed into its fields, the
// model accepted and saved, found in the main window's preview, fitted, and still there after
// a restart; the editor's refusals with their messages.

#include <QCheckBox>
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/kit/better_button.hpp"
#include "gui/windows/config_window.hpp"
#include "gui/windows/custom_model_window.hpp"
#include "gui/viewer/model_display.hpp"
#include "editor_helpers.hpp"
#include "main_window_fixture.hpp"

using namespace morphalyst;
using namespace morphalyst::gui;
using namespace morphalyst::gui::testing;

namespace {

const std::string DELTA = "\xCE\xB4";
const std::string PRISM = "nias_prism[custom]";

CustomModelWindow* open_editor(MainWindow& main) {
    press(&main, "Settings");
    auto* settings = open_window<ConfigWindow>(main, "config");
    if (settings == nullptr) return nullptr;
    press(settings, "models");
    return open_window<CustomModelWindow>(main, "custom_model");
}

// Fills the basic belt fields (the others keep their texts) and presses "insert".
void insert_belt(CustomModelWindow* editor, const std::vector<std::pair<const char*, QString>>& fields) {
    for (const auto& [key, text] : fields) type_into(editor->belt_entries()->field(key), text);
    press(editor, "insert new belt at index:");
}

void confirm_bundle(CustomModelWindow* editor, const QString& variable, const QString& min, const QString& init,
                    const QString& max, const QString& parameter, const QString& function) {
    const std::vector<std::pair<const char*, QString>> fields{{"bundle", variable}, {"min", min},
                                                              {"init", init},       {"max", max},
                                                              {"parameter", parameter}, {"dependency", function}};
    for (const auto& [key, text] : fields) type_into(editor->bundle_entries()->field(key), text);
    press(editor, "confirm entry");
}

// A trigonal prism of one degree of freedom, its size: the height to width ratio is that of
// the prism of Ni around As in NiAs (c/a = 5.034/3.619), at unit distance from the centre.
void build_nias_prism(CustomModelWindow* editor) {
    type_into(editor->general_entries()->field("name"), QString::fromStdString(PRISM));
    type_into(editor->general_entries()->field("point_group"), "-6m2");
    type_into(editor->general_entries()->field("tags"), "prism, #nias");
    insert_belt(editor, {{"n", "3"}, {"sc", "sc1"}, {"h_init", "0.5159545317"}, {"w_init", "0.8566159707"}});
    insert_belt(editor, {{"n", "3"}, {"sc", "sc1"}, {"h_init", "-0.5159545317"}, {"w_init", "0.8566159707"}});
}

// The delta of the first result line of the model, or -1.
double delta_of(const MainWindowFixture& f, const std::string& model) {
    for (const std::string& line : f.lines(f.window->results_list())) {
        if (line.find(model) == std::string::npos) continue;
        const std::size_t at = line.find(DELTA + " = ");
        if (at != std::string::npos) return std::atof(line.c_str() + at + DELTA.size() + 3);
    }
    return -1;
}

}  // namespace

TEST(CustomModelWindow, BuiltPrismIsSavedPreviewedFittedAndKeptOverARestart) {
    MainWindowFixture f;
    CustomModelWindow* editor = open_editor(*f.window);
    ASSERT_NE(editor, nullptr);
    build_nias_prism(editor);
    EXPECT_EQ(editor->belt_list()->line_texts(),
              (std::vector<std::string>{"n = 3, sc = sc1, h_init = 0.5159545317, w_init = 0.8566159707, phi_init = 0.0",
                                        "n = 3, sc = sc1, h_init = -0.5159545317, w_init = 0.8566159707, phi_init = 0.0"}));
    // The view turns the model as it is being built.
    EXPECT_NE(dynamic_cast<ModelDisplay*>(editor->displayed_shape()), nullptr);

    press(editor, "add");
    EXPECT_EQ(comment_of(editor), "Custom model '" + PRISM +
                                      "' accepted. It will be permanently integrated upon closing this window via the "
                                      "'save & close' button.");
    const int line = f.find_line(editor->model_list(), PRISM);
    ASSERT_NE(line, -1);
    EXPECT_EQ(editor->model_list()->line_colour(line), QColor("#00a000"));
    // Not in the library before "save & close".
    EXPECT_FALSE(f.window->catalogue.tables.dict_model_bits_n_bobs.contains(PRISM));
    press(editor, "save & close");
    QApplication::processEvents();
    EXPECT_EQ(open_window<CustomModelWindow>(*f.window, "custom_model"), nullptr);
    ASSERT_TRUE(f.window->catalogue.tables.dict_model_bits_n_bobs.contains(PRISM));
    const InfoRecord& info = f.window->catalogue.tables.dict_model_bits_n_bobs.at(PRISM);
    EXPECT_EQ(info.n_vertices, 6);
    EXPECT_EQ(info.n_variables, 1);
    EXPECT_EQ(info.tags, (std::set<std::string>{"#custom", "#nias", "#prism"}));
    // The settings window lists it under its vertex count at once.
    auto* settings = open_window<ConfigWindow>(*f.window, "config");
    ASSERT_NE(settings, nullptr);
    const int listed = f.find_line(settings->model_list(), PRISM);
    ASSERT_GT(listed, f.find_line(settings->model_list(), "n_vertices = 6:"));
    EXPECT_LT(listed, f.find_line(settings->model_list(), "n_vertices = 7:"));
    settings->close();

    // As's trigonal prism of Ni in NiAs: previewed among the six-vertex models, fitted exactly.
    f.window->fit_targets()->box("fit_central_atoms")->setChecked(false);
    ASSERT_TRUE(f.load({"NiAs_ideal_P1.cif"}));
    ASSERT_TRUE(f.preview());
    EXPECT_NE(f.find_line(f.window->model_list(), PRISM), -1);
    ASSERT_TRUE(f.run());
    const double delta = delta_of(f, PRISM);
    EXPECT_GE(delta, 0.0) << f.message();
    EXPECT_LT(delta, 0.001);

    // A new window in the same folder reads it back from custom_models.cfg.
    f.window->close();
    EXPECT_NE(f.read("custom_models.cfg").find(PRISM), std::string::npos);
    f.window = std::make_unique<MainWindow>(f.folder.path());
    EXPECT_TRUE(f.window->catalogue.set_custom_model_names.contains(PRISM));
    EXPECT_EQ(f.window->catalogue.tables.dict_model_bits_n_bobs.at(PRISM).n_variables, 1);
}

TEST(CustomModelWindow, LoadRenameOverwriteMarkAndRefusalsThatChangeNothing) {
    MainWindowFixture f;
    CustomModelWindow* editor = open_editor(*f.window);
    ASSERT_NE(editor, nullptr);
    const std::set<std::string> builtin_tags = f.window->catalogue.tables.dict_model_bits_n_bobs.at("octahedron[platonic]").tags;

    f.select(editor->model_list(), f.find_line(editor->model_list(), "octahedron[platonic]"));
    press(editor, "load");
    EXPECT_EQ(editor->general_entries()->field("name")->text(), "octahedron[platonic]");
    EXPECT_FALSE(editor->belt_list()->line_texts().empty());
    press(editor, "add");
    EXPECT_EQ(comment_of(editor), "This model name is already taken! Only custom models can be overwritten.");
    EXPECT_TRUE(editor->comment_line()->is_error());
    EXPECT_TRUE(editor->dict_new_model_data().empty());

    // A belt that is refused leaves the belt list as it was.
    const auto belts = editor->belt_list()->line_texts();
    type_into(editor->belt_entries()->field("n"), "");
    press(editor, "insert new belt at index:");
    EXPECT_EQ(comment_of(editor), "Please enter a positive integer for 'n_vertices'!");
    EXPECT_EQ(editor->belt_list()->line_texts(), belts);

    type_into(editor->general_entries()->field("name"), "octa[custom]");
    press(editor, "add");
    EXPECT_EQ(comment_of(editor), "Custom model 'octa[custom]' accepted. It will be permanently integrated upon closing "
                                  "this window via the 'save & close' button.");
    press(editor, "add");
    EXPECT_EQ(comment_of(editor),
              "Custom model 'octa[custom]' accepted, overwriting an older model with the same name. This change will be "
              "permanent upon exiting this window via save & close. If you did not intend to overwritethis was "
              "unintentional, close the window using the X at the top right or any other way instead).");
    const auto lines = editor->model_list()->line_texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "octa[custom]"), 1);
    const int octa = f.find_line(editor->model_list(), "octa[custom]");
    EXPECT_EQ(editor->model_list()->line_colour(octa), QColor("#00a000"));
    EXPECT_TRUE(editor->dict_new_model_data().at("octa[custom]").info.tags.contains("#custom"));
    EXPECT_EQ(f.window->catalogue.tables.dict_model_bits_n_bobs.at("octahedron[platonic]").tags, builtin_tags);

    // "delete": the new model toggles to red and back; the built-in one is refused.
    editor->model_list()->clearSelection();
    editor->model_list()->select_line(octa);
    editor->model_list()->select_line(f.find_line(editor->model_list(), "cube[platonic]"));
    press(editor, "delete");
    EXPECT_EQ(editor->model_list()->line_colour(octa), QColor("#ff0000"));
    EXPECT_EQ(comment_of(editor), "Marked 1 models to be removed upon closing this window via 'save & close'.");
    f.select(editor->model_list(), octa);
    press(editor, "delete");
    EXPECT_EQ(editor->model_list()->line_colour(octa), QColor("#00a000"));

    // Closed by its frame: nothing reaches the library.
    editor->close();
    QApplication::processEvents();
    EXPECT_FALSE(f.window->catalogue.tables.dict_model_bits_n_bobs.contains("octa[custom]"));
    EXPECT_FALSE(f.window->config_has_changed);
}

TEST(CustomModelWindow, SavedCustomModelIsRemovedByDeleteAndSave) {
    MainWindowFixture f;
    CustomModelWindow* editor = open_editor(*f.window);
    ASSERT_NE(editor, nullptr);
    build_nias_prism(editor);
    press(editor, "save & close");
    QApplication::processEvents();
    ASSERT_TRUE(f.window->catalogue.set_custom_model_names.contains(PRISM));

    press(open_window<ConfigWindow>(*f.window, "config"), "models");
    editor = open_window<CustomModelWindow>(*f.window, "custom_model");
    ASSERT_NE(editor, nullptr);
    const int line = f.find_line(editor->model_list(), PRISM);
    ASSERT_NE(line, -1);
    EXPECT_EQ(editor->model_list()->line_colour(line), QColor("#000000"));
    f.select(editor->model_list(), line);
    press(editor, "delete");
    EXPECT_EQ(editor->model_list()->line_colour(line), QColor("#ff0000"));
    press(editor, "save & close");
    QApplication::processEvents();
    EXPECT_FALSE(f.window->catalogue.set_custom_model_names.contains(PRISM));
    EXPECT_FALSE(f.window->catalogue.tables.dict_model_bits_n_bobs.contains(PRISM));
    f.window->close();
    EXPECT_EQ(f.read("custom_models.cfg").find(PRISM), std::string::npos);
}

TEST(CustomModelWindow, BundlesAreEnteredEditedAndRemovedInTheWindow) {
    MainWindowFixture f;
    CustomModelWindow* editor = open_editor(*f.window);
    ASSERT_NE(editor, nullptr);
    confirm_bundle(editor, "v1", "0.0", "0.5", "2.0", "w1", "sqrt(1 - v1)");
    EXPECT_TRUE(editor->comment_line()->is_error());
    EXPECT_NE(comment_of(editor).find("v1 = 2.0"), std::string::npos) << comment_of(editor);
    EXPECT_EQ(editor->bundle_list()->count(), 0);

    confirm_bundle(editor, "v1", "0.0", "0.5", "1.0", "w1", "sqrt(1 - v1)");
    confirm_bundle(editor, "v1", "0.0", "0.5", "1.0", "h1", "v1");
    EXPECT_EQ(editor->bundle_list()->line_texts(),
              (std::vector<std::string>{"v1 (0.0 <= 0.5 <= 1.0):", "    w1 = sqrt(1-v1)", "    h1 = v1"}));
    // "edit entry" on a parameter line fills its variable, domain, parameter and function.
    for (const char* key : {"bundle", "min", "init", "max", "parameter", "dependency"}) {
        editor->bundle_entries()->field(key)->clear();
    }
    f.select(editor->bundle_list(), 1);
    // The bundle panel's own "edit entry" (the belt panel has one too).
    press(panel_with(editor->bundle_list(), "edit entry"), "edit entry");
    EXPECT_EQ(editor->bundle_entries()->field("bundle")->text(), "v1");
    EXPECT_EQ(editor->bundle_entries()->field("max")->text(), "1.0");
    EXPECT_EQ(editor->bundle_entries()->field("parameter")->text(), "w1");
    EXPECT_EQ(editor->bundle_entries()->field("dependency")->text(), "sqrt(1-v1)");
    // Backspace removes the selected parameter line; on the variable line, the whole variable.
    f.select(editor->bundle_list(), 1);
    QTest::keyClick(editor->bundle_list(), Qt::Key_Backspace);
    EXPECT_EQ(editor->bundle_list()->line_texts(), (std::vector<std::string>{"v1 (0.0 <= 0.5 <= 1.0):", "    h1 = v1"}));
    f.select(editor->bundle_list(), 0);
    QTest::keyClick(editor->bundle_list(), Qt::Key_Backspace);
    EXPECT_EQ(editor->bundle_list()->count(), 0);
}
