/*
 * These tests check the widget kit's controls on a KitTestWindow whose form supplies settings, a
 * hint table and a comment line. Check and radio arrays start from the settings and read back as
 * Value maps, which set_setting accepts. The completer combobox is tested for its matching modes
 * ("contains", "$" and ">" for prefix, multiselect, prefix lists), its keys, the comments on
 * highlighted suggestions and the size of its list. Hints reach the comment line through the
 * synthetic enter events below or through Tab focus, while errors and info messages persist over
 * hovers. The remaining tests cover list deletion, button callbacks and frame layout.
 */
#include <QAbstractItemView>
#include <QEnterEvent>
#include <QGroupBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "core/models/model_catalogue.hpp"
#include "core/settings/settings_keys.hpp"
#include "core/tracing/graph_instruction_table.hpp"
#include "core/tracing/graph_tracing_vocabulary.hpp"
#include "gui/kit/button_array.hpp"
#include "gui/kit/check_array.hpp"
#include "core/settings/criteria_vocabulary.hpp"
#include "gui/kit/frame_array.hpp"
#include "gui/kit/framed_listbox.hpp"
#include "gui/kit/hints.hpp"
#include "gui/kit/improved_combobox.hpp"
#include "gui/kit/radio_array.hpp"
#include "kit_test_window.hpp"

namespace morphalyst::gui {
namespace {

// A synthetic enter event at local point (1, 1) triggers the hint handler without moving the real
// cursor.
void enter(QWidget* widget) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Copies the keyword range into a vector, the form the combobox constructor takes here.
std::vector<std::string> atom_keywords() { return {ATOM_KEYWORDS.begin(), ATOM_KEYWORDS.end()}; }

TEST(WidgetKitBinding, CheckArrayStartsFromTheSettingsAndReadsBack) {
    KitTestWindow window(HintTable{{"fit_voronoi", "Fit the vertices of the Voronoi polyhedron."}});
    window.settings.fit_voronoi = true;
    window.settings.fit_ligands = false;
    CheckArray checks(window.form(), window.body,
                      {{"fit_central_atoms", "fit central atom(s)"},
                       {"fit_ligands", "fit ligands"},
                       {"fit_voronoi", "fit Voronoi vertices"},
                       {"chiral", "chiral"}});
    window.show();
    ASSERT_EQ(checks.boxes().size(), 4u);
    EXPECT_TRUE(checks.box("fit_central_atoms")->isChecked());
    EXPECT_FALSE(checks.box("fit_ligands")->isChecked());
    EXPECT_TRUE(checks.box("fit_voronoi")->isChecked());
    // A key with no matching setting starts unchecked.
    EXPECT_FALSE(checks.box("chiral")->isChecked());  // no such setting: unchecked
    QTest::mouseClick(checks.box("fit_ligands"), Qt::LeftButton);
    QTest::mouseClick(checks.box("fit_voronoi"), Qt::LeftButton);
    // After the two clicks have toggled their boxes, read returns every key, including the
    // unchanged ones.
    EXPECT_EQ(checks.read(), Value::map({{"fit_central_atoms", true}, {"fit_ligands", true}, {"fit_voronoi", false},
                                         {"chiral", false}}));
    enter(checks.box("fit_voronoi"));
    EXPECT_EQ(window.comment_line->text(), "Fit the vertices of the Voronoi polyhedron.");
}

TEST(WidgetKitBinding, RadioGroupFollowsItsSettingsKey) {
    KitTestWindow window(HintTable{{"gap", "Ligands up to the first large gap in distance."}});
    window.settings.connectivity = "voronoi";
    const RadioGroup group{"main_radio_connectivity", "connectivity", "",
                           {{"radii", "atomic radii", 0}, {"distance", "distance", 1}, {"voronoi", "Voronoi faces", 2},
                            {"gap", "gap method", 3}, {"fixed_number", "fixed number", 4}}};
    // Five options laid out in two columns. The checked box comes from the group's settings key,
    // "connectivity".
    RadioArray radios(window.form(), window.body, group, {.columns = 2});
    window.show();
    ASSERT_EQ(radios.boxes().size(), 5u);
    EXPECT_TRUE(radios.box("voronoi")->isChecked());
    EXPECT_EQ(radios.variable(), "voronoi");
    QSignalSpy chosen(&radios, &RadioArray::selected);
    QTest::mouseClick(radios.box("gap"), Qt::LeftButton);
    // One click emits exactly one selected signal.
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(radios.read(), Value::map({{"connectivity", "gap"}}));
    RunSettings settings = DICT_INPUT_DEFAULT();
    // The map read back is keyed by the settings key, so it can be fed straight into set_setting.
    set_setting(settings, "connectivity", radios.read().at("connectivity"));
    EXPECT_EQ(settings.connectivity, "gap");
    enter(radios.box("gap"));
    EXPECT_EQ(window.comment_line->text(), "Ligands up to the first large gap in distance.");
}

TEST(WidgetKitCompleter, OffersModelKeywordsContainingTheText) {
    KitTestWindow window;
    const ModelCatalogue catalogue;
    ImprovedCombobox box(window.form(), catalogue.model_keywords, "generic", 27, window.body);
    place_in_grid(window.body, &box, {});
    window.show();
    box.setFocus();
    // In generic mode the typed text may appear anywhere in a suggestion.
    QTest::keyClicks(&box, "octahedron[pl");
    EXPECT_TRUE(box.popup_visible());
    ASSERT_FALSE(box.suggestions().isEmpty());
    EXPECT_TRUE(box.suggestions().contains("octahedron[platonic]"));
    for (const QString& s : box.suggestions()) EXPECT_TRUE(s.contains("octahedron[pl")) << s.toStdString();

    QSignalSpy selected(&box, &ImprovedCombobox::combox_select);
    const QString first = box.suggestions().front();
    // The first Down highlights row 0, and Return takes that row, closes the list and emits one
    // selection.
    QTest::keyClick(box.popup(), Qt::Key_Down);
    QTest::keyClick(box.popup(), Qt::Key_Return);
    EXPECT_EQ(box.text(), first);
    EXPECT_FALSE(box.popup_visible());
    EXPECT_EQ(selected.count(), 1);

    // ">" and "$" ask for keywords beginning with the rest; typed text alone for containing.
    box.clear();
    QTest::keyClicks(&box, "$oct");
    // "$" limits suggestions to those beginning with the rest of the text.
    for (const QString& s : box.suggestions()) EXPECT_TRUE(s.startsWith("oct")) << s.toStdString();
    EXPECT_FALSE(box.suggestions().isEmpty());
    box.clear();
    QTest::keyClicks(&box, "ahedron[platonic]");
    EXPECT_TRUE(box.suggestions().contains("octahedron[platonic]"));
    EXPECT_TRUE(box.suggestions().contains("tetrahedron[platonic]"));
    box.clear();
    QTest::keyClicks(&box, ">ahedron");
    // No keyword begins with "ahedron", so ">" leaves nothing and the list stays hidden.
    EXPECT_TRUE(box.suggestions().isEmpty());
    EXPECT_FALSE(box.popup_visible());
    // Erasing the text removes the list.
    box.clear();
    // Typing then erasing a letter leaves the entry empty, and an empty entry shows no list.
    QTest::keyClick(&box, Qt::Key_A);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_FALSE(box.popup_visible());
}

TEST(WidgetKitCompleter, EnterKeepsTheTypedTextUnlessASuggestionWasChosen) {
    KitTestWindow window;
    const ModelCatalogue catalogue;
    ImprovedCombobox box(window.form(), catalogue.model_keywords, "generic", 27, window.body);
    place_in_grid(window.body, &box, {});
    window.show();
    box.setFocus();
    QSignalSpy selected(&box, &ImprovedCombobox::combox_select);
    QTest::keyClicks(&box, "octahedron");
    ASSERT_TRUE(box.popup_visible());
    ASSERT_GT(box.suggestions().size(), 1);
    // The pointer resting over the list marks a row without the user choosing it.
    box.popup()->setCurrentIndex(box.popup()->model()->index(1, 0));
    QTest::keyClick(box.popup(), Qt::Key_Return);
    EXPECT_EQ(box.text(), "octahedron");
    EXPECT_FALSE(box.popup_visible());
    EXPECT_EQ(selected.count(), 1);

    // Moving to a suggestion with the keys chooses it.
    box.clear();
    QTest::keyClicks(&box, "octahedron");
    ASSERT_TRUE(box.popup_visible());
    const QString second = box.suggestions().at(1);
    QTest::keyClick(box.popup(), Qt::Key_Down);
    QTest::keyClick(box.popup(), Qt::Key_Down);
    // The first Down goes to row 0 and the second to row 1, so the text becomes the second
    // suggestion.
    QTest::keyClick(box.popup(), Qt::Key_Return);
    EXPECT_EQ(box.text(), second);
    EXPECT_EQ(selected.count(), 2);
}

TEST(WidgetKitCompleter, MultiselectAddsAtomKeywordsToTheWordsTyped) {
    KitTestWindow window;
    ImprovedCombobox box(window.form(), atom_keywords(), "multiselect", 32, window.body);
    place_in_grid(window.body, &box, {});
    window.show();
    box.setFocus();
    QTest::keyClicks(&box, "Na O");
    // In multiselect mode typing alone does not open the list.
    EXPECT_FALSE(box.popup_visible());  // only Down opens the list
    QTest::keyClick(&box, Qt::Key_Down);
    ASSERT_TRUE(box.popup_visible());
    // All 140 atom keywords are offered, and row 0 is current when the list opens.
    EXPECT_EQ(box.suggestions().size(), 140);
    EXPECT_EQ(box.popup()->currentIndex().row(), 0);
    QTest::keyClick(box.popup(), Qt::Key_Down);
    QTest::keyClick(box.popup(), Qt::Key_Down);
    QTest::keyClick(box.popup(), Qt::Key_Down);
    QSignalSpy selected(&box, &ImprovedCombobox::combox_select);
    QTest::keyClick(box.popup(), Qt::Key_Return);
    // Three Downs reach row 3. Return joins the typed words and the chosen keyword with ", ".
    EXPECT_EQ(box.text(), "Na, O, *X");
    EXPECT_EQ(selected.count(), 1);
    // Return without a highlighted suggestion takes the text as it is.
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.text(), "Na, O, *X");
    EXPECT_EQ(selected.count(), 2);
}

TEST(WidgetKitCompleter, AGenericNameIsPutInWithItsQuestionMarkSelected) {
    KitTestWindow window;
    ImprovedCombobox box(window.form(), get_graph_tracing_keywords(DICT_GRAPH_TRACING_INSTRUCTIONS()), "generic", 27,
                         window.body);
    place_in_grid(window.body, &box, {});
    window.show();
    box.setFocus();
    QSignalSpy selected(&box, &ImprovedCombobox::combox_select);
    // A name containing "[?]" is put in with the "?" selected (cursor at 5), so the next key
    // replaces it. This does not emit combox_select.
    box.emit_selection(QString("ring[?]"));
    EXPECT_EQ(box.text(), "ring[?]");
    EXPECT_EQ(box.selectedText(), "?");
    EXPECT_EQ(box.cursorPosition(), 5);
    EXPECT_EQ(selected.count(), 0);
    QTest::keyClicks(&box, "6");
    EXPECT_EQ(box.text(), "ring[6]");
}

TEST(WidgetKitCompleter, UpAtTheTopOfAnEmptyEntryClosesTheList) {
    KitTestWindow window;
    // In prefix mode, Down on an empty entry shows the words in the order they were given.
    ImprovedCombobox box(window.form(), {"and", "or", "not"}, "prefix", 6, window.body);
    place_in_grid(window.body, &box, {});
    window.show();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Down);
    ASSERT_TRUE(box.popup_visible());
    EXPECT_EQ(box.suggestions(), (QStringList{"and", "or", "not"}));
    // Up on the first row closes the list instead of wrapping around.
    QTest::keyClick(box.popup(), Qt::Key_Up);
    EXPECT_FALSE(box.popup_visible());
}

TEST(WidgetKitCompleter, HighlightedSuggestionsExplainThemselves) {
    KitTestWindow window;
    window.settings.show_comments = false;  // suggestion comments do not depend on it
    ImprovedCombobox box(window.form(), {"and", "or", "not", "\xC2\xB0" "f_min"}, "prefix", 6, window.body);
    place_in_grid(window.body, &box, {});
    window.show();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Down);
    // A highlighted suggestion shows its comment from DICT_PREFIX_COMMENTS as a hint, not an
    // error. This happens even though show_comments is off.
    EXPECT_EQ(window.comment_line->text().toStdString(), DICT_PREFIX_COMMENTS().at("and"));
    EXPECT_FALSE(window.comment_line->is_error());
    QTest::keyClick(box.popup(), Qt::Key_Down);
    EXPECT_EQ(window.comment_line->text().toStdString(), DICT_PREFIX_COMMENTS().at("or"));
    QTest::keyClick(box.popup(), Qt::Key_Down);
    QTest::keyClick(box.popup(), Qt::Key_Down);
    // The fourth word has no entry in the comment table, so the comment line is emptied.
    EXPECT_EQ(window.comment_line->text(), "");  // no comment for this one
    QTest::keyClick(box.popup(), Qt::Key_Up);
    EXPECT_FALSE(window.comment_line->text().isEmpty());
    // Escape closes the list and clears its comment.
    QTest::keyClick(box.popup(), Qt::Key_Escape);
    EXPECT_FALSE(box.popup_visible());
    EXPECT_EQ(window.comment_line->text(), "");
}

TEST(WidgetKitCompleter, LongListsScrollInsteadOfGrowing) {
    KitTestWindow window;
    std::vector<std::string> words;
    for (int i = 0; i < 30; ++i) words.push_back("word" + std::to_string(i));
    ImprovedCombobox box(window.form(), words, "generic", 20, window.body);
    place_in_grid(window.body, &box, {});
    window.show();
    box.setFocus();
    // Eleven words match "word2", which sets the reference height.
    QTest::keyClicks(&box, "word2");  // word2, word20 ... word29
    ASSERT_TRUE(box.popup_visible());
    const int eleven = box.popup()->height();
    box.clear();
    QTest::keyClicks(&box, "word");
    // All thirty words keep that same height and scroll instead of growing the list.
    EXPECT_EQ(box.popup()->height(), eleven);
    EXPECT_TRUE(box.popup()->verticalScrollBar()->isVisible());
    box.clear();
    QTest::keyClicks(&box, "word1");  // word1, word10 ... word19: also more than eight
    QTest::keyClick(&box, Qt::Key_5);  // word15 alone
    // A single match gives a shorter list. The list is one pixel narrower than the box.
    EXPECT_LT(box.popup()->height(), eleven);
    EXPECT_EQ(box.popup()->width(), box.width() - 1);

    // A narrow box widens its list rather than cut suggestions off.
    ImprovedCombobox narrow(window.form(), {"~phi_init", ">h_factor", "octahedron[platonic]"}, "prefix", 4, window.body);
    place_in_grid(window.body, &narrow, {1, 0, 1, 1, "w"});
    // Waiting one event-loop turn lets the grid place the new box before it takes focus.
    QTest::qWait(0);
    narrow.setFocus();
    QTest::keyClick(&narrow, Qt::Key_Down);
    ASSERT_TRUE(narrow.popup_visible());
    // The list becomes wider than both the box and its longest suggestion.
    EXPECT_GT(narrow.popup()->width(), narrow.popup()->fontMetrics().horizontalAdvance("octahedron[platonic]"));
    EXPECT_GT(narrow.popup()->width(), narrow.width());
}

TEST(WidgetKitHints, HintsShowOnEnterButMessagesSurviveTheHover) {
    KitTestWindow window(HintTable{{"settings", "Configure Morphalyst to suit your needs."}});
    QWidget hinted(window.body);
    QWidget silent(window.body);
    give_hint(&hinted, window.form(), window.form()->hint("settings"));
    give_hint(&silent, window.form(), window.form()->hint("no_such_key"));
    window.show();

    enter(&hinted);
    EXPECT_EQ(window.comment_line->text(), "Configure Morphalyst to suit your needs.");
    EXPECT_FALSE(window.comment_line->is_error());
    EXPECT_TRUE(window.comment_line->styleSheet().contains("#000000"));
    leave(&hinted);
    EXPECT_EQ(window.comment_line->text(), "");
    EXPECT_TRUE(hinted.toolTip().contains("Configure Morphalyst to suit your needs."));
    // The hint also becomes the tooltip. A key missing from the table gives no tooltip and no
    // hint.
    EXPECT_TRUE(silent.toolTip().isEmpty());

    // An error stays through hovers over hinted and silent widgets alike.
    window.comment_line->show_error("Entry for d_min is invalid!");
    // Entering and leaving either widget leaves the error text and its red style in place.
    for (QWidget* widget : {&silent, &hinted}) {
        enter(widget);
        EXPECT_EQ(window.comment_line->text(), "Entry for d_min is invalid!");
        leave(widget);
        EXPECT_EQ(window.comment_line->text(), "Entry for d_min is invalid!");
        EXPECT_TRUE(window.comment_line->styleSheet().contains("#ff0000"));
    }
    // A result too, until the next message replaces it.
    window.comment_line->show_info("a result");
    enter(&hinted);
    leave(&hinted);
    EXPECT_EQ(window.comment_line->text(), "a result");
    window.comment_line->show_info("the next result");
    EXPECT_EQ(window.comment_line->text(), "the next result");

    window.comment_line->clear_text();
    window.settings.show_comments = false;
    // With show_comments off, hovering shows no hint.
    enter(&hinted);
    EXPECT_EQ(window.comment_line->text(), "");
    leave(&hinted);

    // Keyboard users reach hints by Tab.
    window.settings.show_comments = true;
    hinted.setFocusPolicy(Qt::StrongFocus);
    // Focus arriving by Tab shows the same hint that hovering does.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&hinted, &focus);
    EXPECT_EQ(window.comment_line->text(), "Configure Morphalyst to suit your needs.");
}

TEST(WidgetKitLists, BackspaceDeletesTheSelectionOrTheLastLine) {
    KitTestWindow window(HintTable{{"main_preview_model", "Click on entries for visualization."}});
    // Extended selection with deletion on Backspace enabled.
    FramedListbox list(window.form(), window.body, {"main_preview_model", "extended", true, 8, 32});
    for (const char* line : {"a", "b", "c", "d"}) list.add_line(line);
    list.set_line_colour(1, QColor("#bbbbbb"));
    window.show();
    list.setFocus();
    // With nothing selected, Backspace removes the last line.
    QTest::keyClick(&list, Qt::Key_Backspace);
    EXPECT_EQ(list.lines(), (QStringList{"a", "b", "c"}));
    list.select_line(0);
    list.select_line(2);
    // With rows 0 and 2 selected, "a" and "c" go. "b" moves to row 0 and keeps its grey colour.
    QTest::keyClick(&list, Qt::Key_Backspace);
    EXPECT_EQ(list.lines(), (QStringList{"b"}));
    EXPECT_EQ(list.line_colour(0), QColor("#bbbbbb"));
    // paint_it_black resets every line's colour to black.
    paint_it_black(&list);
    EXPECT_EQ(list.line_colour(0), QColor("#000000"));
    enter(&list);
    EXPECT_EQ(window.comment_line->text(), "Click on entries for visualization.");

    // Without deletion on Backspace the lines stay.
    FramedListbox results(window.form(), window.body, {"", "browse", false, 14, 76});
    results.add_line("x");
    QTest::keyClick(&results, Qt::Key_Backspace);
    EXPECT_EQ(results.count(), 1);
    EXPECT_EQ(results.selectionMode(), QAbstractItemView::SingleSelection);
}

TEST(WidgetKitButtons, ButtonsRunTheirActionsAndEntriesTheirOwn) {
    KitTestWindow window(HintTable{{"preview", "Construct atom arrangements and preview the models."}});
    int previews = 0, inserts = 0, runs = 0;
    ButtonArray buttons(window.form(), window.body,
                        {{"preview", "Preview", [&] { ++previews; }},
                         {"insert", "insert new belt at index:", [&] { ++inserts; }, 24, [&] { ++inserts; }},
                         {"run", "Run", [&] { ++runs; }}});
    window.show();
    ASSERT_EQ(buttons.buttons().size(), 3u);
    QTest::mouseClick(buttons.button(0), Qt::LeftButton);
    QTest::mouseClick(buttons.button(2), Qt::LeftButton);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(runs, 1);
    // The middle entry has a fourth and fifth value, so it is built as a ButtonEntry. Both its
    // button and its entry's Return run their own callbacks.
    auto* insert = qobject_cast<ButtonEntry*>(buttons.buttons()[1]);
    ASSERT_NE(insert, nullptr);
    QTest::mouseClick(insert->button(), Qt::LeftButton);
    QTest::keyClicks(insert->entry(), "3");
    QTest::keyClick(insert->entry(), Qt::Key_Return);
    EXPECT_EQ(inserts, 2);
    // read returns the text typed into the entry.
    EXPECT_EQ(insert->read(), "3");
    enter(buttons.buttons()[0]);
    EXPECT_EQ(window.comment_line->text(), "Construct atom arrangements and preview the models.");
    // Keyboard: a focused button is pressed with Space.
    buttons.button(2)->setFocus();
    // Space presses a focused button, running its action again.
    QTest::keyClick(buttons.button(2), Qt::Key_Space);
    EXPECT_EQ(runs, 2);
}

TEST(WidgetKitFrames, FramesCarryCaptionsAndStretchAsTheTableSays) {
    KitTestWindow window;
    // Each row gives the caption or key, the row, column, row span, column span, whether the frame
    // is labelled, the row stretches and the column stretches.
    FrameArray frames(window.body, {{"atom criteria:", 0, 0, 2, 1, true, {{1, 1}}, {{0, 1}, {1, 1}}},
                                    {"buttons_bottom", 2, 0, 1, 2, false, {{0, 1}}, {{0, 1}}}});
    frames.display();
    auto* labelled = qobject_cast<QGroupBox*>(frames.frame(0));
    ASSERT_NE(labelled, nullptr);
    EXPECT_EQ(labelled->title(), "atom criteria:");
    // The unlabelled frame is not a QGroupBox.
    EXPECT_EQ(qobject_cast<QGroupBox*>(frames.frame(1)), nullptr);
    EXPECT_EQ(grid_of(frames.frame(0))->rowStretch(1), 1);
    EXPECT_EQ(grid_of(frames.frame(0))->columnStretch(1), 1);
    // Frames are given a white background.
    EXPECT_EQ(frames.frame(0)->palette().color(QPalette::Window), QColor("#ffffff"));
    int row = -1, column = -1, row_span = 0, column_span = 0;
    QGridLayout* grid = grid_of(window.body);
    // The lookup uses whichever widget is the body's direct child, the frame itself or its parent,
    // and checks that it sits at row 2 spanning two columns.
    grid->getItemPosition(grid->indexOf(frames.frame(1)->parentWidget() == window.body ? frames.frame(1)
                                                                                       : frames.frame(1)->parentWidget()),
                          &row, &column, &row_span, &column_span);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column_span, 2);
}

}  // namespace
}  // namespace morphalyst::gui
