// The relations editor as a user works it: parent and child typed, maps typed, "*same" or
// searched automatically on a worker thread, every map proved by fitting before it is listed;
// the refusals with their messages; the list saved and shown again.

#include <QProgressBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "gui/windows/config_window.hpp"
#include "core/models/custom_model_rules.hpp"
#include "gui/windows/relations_window.hpp"
#include "editor_helpers.hpp"
#include "main_window_fixture.hpp"

using namespace morphalyst;
using namespace morphalyst::gui;
using namespace morphalyst::gui::testing;

namespace {

// The custom model's name, used as the typed parent, as the expected start of every listed
// relation and as the results line searched for after the run; nias_prism gives its record this
// same name.
const std::string PRISM = "nias_prism[custom]";

// The trigonal prism of Ni around As in NiAs, one degree of freedom (its size).
ModelRecord nias_prism() {
    // Only the name is set by hand; the two strings handed to read_full are the model's generating
    // lines, which differ only in the sign of h_init, while the InfoRecord and the last list are
    // passed empty.
    GeneralFields fields;
    fields.name = PRISM;
    return read_full(fields, InfoRecord{},
                     {"n = 3, sc = sc1, h_init = 0.5159545317, w_init = 0.8566159707",
                      "n = 3, sc = sc1, h_init = -0.5159545317, w_init = 0.8566159707"},
                     {});
}

// Reaches the editor as a user does, through the settings window. Returns nullptr if either window
// fails to open, so every caller asserts on the result before using it.
RelationsWindow* open_editor(MainWindow& main) {
    press(&main, "Settings");
    auto* settings = open_window<ConfigWindow>(main, "config");
    if (settings == nullptr) return nullptr;
    press(settings, "model relations");
    return open_window<RelationsWindow>(main, "relations");
}

// Types the three fields and presses "add"; an automatic search is waited for.
void add(RelationsWindow* editor, const QString& parent, const QString& child, const QString& map) {
    type_into(editor->fields()->field("parent_model"), parent);
    type_into(editor->fields()->field("child_model"), child);
    type_into(editor->fields()->field("index_map"), map);
    // The spy exists before "add" is pressed, so a search_finished signal sent during the press is
    // still counted.
    QSignalSpy finished(editor, &RelationsWindow::search_finished);
    press(editor, "add");
    // Only when the press started a search do the progress bar and cancel button have to be
    // visible; the helper then waits up to 120 s for the end signal. A press that started no
    // search has already finished, so nothing is waited for.
    if (editor->is_searching()) {
        EXPECT_TRUE(editor->progress_bar()->isVisible());
        EXPECT_TRUE(editor->cancel_button()->isVisible());
        // ASSERT in a void helper returns only from add, not from the test; the caller's own
        // checks on the message and the list then report the failure.
        ASSERT_TRUE(finished.wait(120000));
    }
}

}  // namespace

TEST(RelationsWindow, AutomaticMapFromACustomModelIsProvedListedSavedAndUsed) {
    MainWindowFixture f;
    // The model is integrated before the editor opens, so the editor knows PRISM as an existing
    // model; an unknown name is refused, as the next test shows.
    f.window->catalogue.integrate_custom_model(nias_prism());
    RelationsWindow* editor = open_editor(*f.window);
    ASSERT_NE(editor, nullptr);
    add(editor, QString::fromStdString(PRISM), "trigonal_prism[-6m2]", "*automatic");
    const auto lines = editor->relation_list()->line_texts();
    // comment_of is streamed so that an empty list reports the editor's own message.
    ASSERT_FALSE(lines.empty()) << comment_of(editor);
    EXPECT_FALSE(editor->comment_line()->is_error()) << comment_of(editor);
    for (const std::string& line : lines) {
        // rfind(..., 0) == 0 is a starts-with check: every found map must be listed as "parent,
        // child: (" followed by the map.
        EXPECT_EQ(line.rfind(PRISM + ", trigonal_prism[-6m2]: (", 0), 0u) << line;
    }
    // The models are shown with their vertex numbers.
    EXPECT_NE(editor->parent_display(), nullptr);
    EXPECT_NE(editor->child_display(), nullptr);

    // Typing a map found already: proved again, but listed once.
    const std::string first = lines.front();
    // The map text is cut from the first listed line after ": ", for example "(1, 3, 5), (2, 4,
    // 6)", and typed back unchanged.
    add(editor, QString::fromStdString(PRISM), "trigonal_prism[-6m2]",
        QString::fromStdString(first.substr(first.find(": ") + 2)));
    EXPECT_EQ(comment_of(editor), "This relation is already registered!");
    // The refused duplicate must leave the list identical, line for line.
    EXPECT_EQ(editor->relation_list()->line_texts(), lines);

    // Saving writes the list into the catalogue's custom relation tuples; processEvents lets the
    // close be handled before the catalogue is read.
    press(editor, "save & close");
    QApplication::processEvents();
    // One tuple per listed line, and the first keeps parent and child as they were typed.
    ASSERT_EQ(f.window->catalogue.custom_relation_tuples.size(), lines.size());
    EXPECT_EQ(f.window->catalogue.custom_relation_tuples.front().parent, PRISM);
    EXPECT_EQ(f.window->catalogue.custom_relation_tuples.front().child, "trigonal_prism[-6m2]");

    // In a run the prism of NiAs is the parent of trigonal_prism[-6m2] (shown though it adds
    // nothing to a perfect fit).
    f.window->fit_targets()->box("fit_central_atoms")->setChecked(false);
    f.window->dict_input.skip_redundant_models = false;
    ASSERT_TRUE(f.load({"NiAs_ideal_P1.cif"}));
    ASSERT_TRUE(f.run());
    const auto results = f.lines(f.window->results_list());
    // The parent is searched at eight spaces of indent and its child must be the very next line at
    // twelve, one level deeper; "(2 " begins the child's bracket.
    const int parent = f.find_line(f.window->results_list(), "        " + PRISM);
    ASSERT_NE(parent, -1);
    EXPECT_EQ(results[static_cast<std::size_t>(parent) + 1].rfind("            trigonal_prism[-6m2] (2 ", 0), 0u)
        << results[static_cast<std::size_t>(parent) + 1];

    // Reopened after a restart: the same lines, parent first.
    f.window->close();
    // A fresh MainWindow on the same folder has to read the saved relations back, so the reopened
    // editor must show exactly the saved lines.
    f.window = std::make_unique<MainWindow>(f.folder.path());
    editor = open_editor(*f.window);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->relation_list()->line_texts(), lines);
}

// Every case runs in one editor and must end with an error message and an empty list.
TEST(RelationsWindow, RefusalsLeaveTheListAsItWas) {
    MainWindowFixture f;
    RelationsWindow* editor = open_editor(*f.window);
    ASSERT_NE(editor, nullptr);
    // Shared by two cases: a well-formed map that fails the fit, and "*same" between models whose
    // fit fails.
    const std::string proof_failed =
        "Index map invalid! Attempted and failed to match parent model by fitting child model using this map. It seems "
        "that either the map contains a mistake or the proposed relation does not exist.";
    struct Case {
        const char* parent;
        const char* child;
        const char* map;
        std::string message;
    };
    // In order: unknown child, unknown parent, 6 against 8 vertices, a child without more degrees
    // of freedom (2 for the parent against 1), a map equal to a registered default relation, a
    // non-number in the map, five of six indices, a repeated index, a well-formed map that fails
    // the fit, "*same" that fails the fit, and an automatic search that finds nothing.
    const std::vector<Case> cases{
        {"octahedron[platonic]", "prism[none]", "*same",
         "Child model unrecognized! Can only connect existing models (default or custom)."},
        {"prism[none]", "octahedron[platonic]", "*same",
         "Parent model unrecognized! Can only connect existing models (default or custom)."},
        {"octahedron[platonic]", "cube[platonic]", "*same",
         "Unequal number of vertices! Parent model has 6 vertices, child has 8."},
        {"trigonal_antiprism[-3m]", "trigonal_prism[uniform]", "*same",
         "Child model must have at least one additional degree of freedom over parent! Found 2 \xC2\xB0" "f for parent "
         "and 1 for child."},
        {"hexagon[regular]", "trigonal_antiprism[-3m]", "(1, 3, 5), (2, 4, 6)",
         "Index map is already registered (as hopefully all unique relations between default models are)."},
        {"trigonal_prism[uniform]", "trigonal_antiprism[-3m]", "(1, two, 3), (4, 5, 6)", "Cannot read index map! Bad format."},
        {"trigonal_prism[uniform]", "trigonal_antiprism[-3m]", "1 2 3 4 5",
         "Index map invalid! Must contain each integer from 1 to 6 exactly once to properly map vertices of "
         "trigonal_antiprism[-3m] onto trigonal_prism[uniform]."},
        {"trigonal_prism[uniform]", "trigonal_antiprism[-3m]", "1 2 3 4 5 5",
         "Index map invalid! Must contain each integer from 1 to 6 exactly once to properly map vertices of "
         "trigonal_antiprism[-3m] onto trigonal_prism[uniform]."},
        {"trigonal_prism[uniform]", "trigonal_antiprism[-3m]", "1 2 3 4 5 6", proof_failed},
        {"octahedron[platonic]", "trigonal_prism[-6m2]", "*same", proof_failed},
        {"trigonal_prism[uniform]", "trigonal_antiprism[-3m]", "*automatic",
         "No valid maps found automatically. Keep in mind that this does not necessarily mean that the proposed "
         "relation does not exist."},
    };
    for (const Case& c : cases) {
        add(editor, c.parent, c.child, c.map);
        EXPECT_EQ(comment_of(editor), c.message) << c.parent << " " << c.child << " " << c.map;
        EXPECT_TRUE(editor->comment_line()->is_error());
        // Checked after every case, so a case that wrongly lists a relation fails at that case,
        // not at a later one.
        EXPECT_EQ(editor->relation_list()->count(), 0);
    }
    // An empty field stops without a message (the view shows the parent's information).
    add(editor, "octahedron[platonic]", "", "*same");
    EXPECT_FALSE(editor->comment_line()->is_error()) << comment_of(editor);
}

TEST(RelationsWindow, EditReplacesTheGreyLineAndClosingByTheFrameKeepsNothing) {
    MainWindowFixture f;
    // The tuple is pushed before the editor opens, so it is listed at once. Its map is zero-based
    // and shown one-based: {0, 2, 4}, {1, 3, 5} becomes "(1, 3, 5), (2, 4, 6)".
    f.window->catalogue.custom_relation_tuples.push_back({"hexagon[regular]", "trigonal_antiprism[-3m]", {{0, 2, 4}, {1, 3, 5}}});
    RelationsWindow* editor = open_editor(*f.window);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->relation_list()->line_texts(),
              std::vector<std::string>{"hexagon[regular], trigonal_antiprism[-3m]: (1, 3, 5), (2, 4, 6)"});
    press(editor, "edit");
    EXPECT_EQ(editor->relation_list()->line_colour(0), QColor("#bbbbbb"));
    EXPECT_EQ(editor->fields()->field("parent_model")->text(), "hexagon[regular]");
    EXPECT_EQ(editor->fields()->field("child_model")->text(), "trigonal_antiprism[-3m]");
    EXPECT_EQ(editor->fields()->field("index_map")->text(), "(1, 3, 5), (2, 4, 6)");

    f.select(editor->relation_list(), 0);
    // Backspace on the selected line deletes it from the list.
    QTest::keyClick(editor->relation_list(), Qt::Key_Backspace);
    EXPECT_EQ(editor->relation_list()->count(), 0);
    // Closing by the window frame, not by "save & close", keeps none of the edits, so the
    // catalogue still holds its one tuple.
    editor->close();
    QApplication::processEvents();
    EXPECT_EQ(f.window->catalogue.custom_relation_tuples.size(), 1u);
}
