// The custom model editor as a user works it: belts and bundles typed into its fields, the
// model accepted and saved, found in the main window's preview, fitted, and still there after
// a restart; the editor's refusals with their messages.

#include <QCheckBox>
#include <gtest/gtest.h>

#include <cstdlib>

#include "gui/better_button.hpp"
#include "gui/config_window.hpp"
#include "gui/custom_model_window.hpp"
#include "gui/model_display.hpp"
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
