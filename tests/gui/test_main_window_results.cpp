// The results as users read and take them away: the tree with a best fit per arrangement
// and sortable columns, the warnings tab, copying and exporting the table and the picture,
// the menus' Open and Add, and the window state kept between sessions.

#include <QAction>
#include <QClipboard>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>

#include "gui/kit/entry_array.hpp"
#include "gui/kit/entry_field.hpp"
#include "gui/viewer/run_displays.hpp"
#include "gui/windows/result_table.hpp"
#include "main_window_fixture.hpp"

using namespace morphalyst;
using namespace morphalyst::gui;
using morphalyst::gui::testing::MainWindowFixture;

namespace {

// Header text the VALUE column must show, compared byte for byte after conversion with
// toStdString.
const std::string DELTA = "\xCE\xB4";

// Sends an enter event at local point (1,1), with its global position mapped from the widget,
// straight to the widget, with no real pointer involved. With leave it mimics the pointer passing
// over the widget, so any hover handler that rewrites the status message gets its chance to run.
void enter(QWidget* widget) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(widget, &event);
}

// Counterpart of enter: a bare Leave event delivered synchronously to the widget.
void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

std::vector<double> child_values(const QTreeWidgetItem* parent) {
    std::vector<double> values;
    for (int i = 0; i < parent->childCount(); ++i) values.push_back(parent->child(i)->text(ResultsTree::VALUE).toDouble());
    return values;
}

// Splits on LF or CRLF and drops empty pieces. The CSV's CRLF records and the clipboard's LF lines
// are then counted alike, and a trailing newline adds no line.
QStringList split_lines(const QString& text) { return text.split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts); }

// Every model disabled: the arrangements have none left to fit.
void disable_all_models(MainWindowFixture& f) {
    // Puts every name from the catalogue's model table into the ignored set. With no model left,
    // each arrangement stays unfitted and gets a warning, which the warning test counts on.
    for (const auto& [name, info] : f.window->catalogue.tables.dict_model_bits_n_bobs) {
        f.window->catalogue.set_ignored_model_names.insert(name);
    }
}

}  // namespace

TEST(MainWindowResults, ArrangementRowsNameTheirBestFitAndColumnsSortAsNumbers) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    ASSERT_TRUE(f.run());
    ResultsTree* tree = f.window->results_list();
    EXPECT_EQ(tree->headerItem()->text(ResultsTree::VALUE).toStdString(), DELTA);
    // One top-level item per input file, and under it one item per arrangement: here one for Na
    // and one for Cl.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* file = tree->topLevelItem(0);
    EXPECT_EQ(file->text(0), "NaCl_rocksalt.cif");
    ASSERT_EQ(file->childCount(), 2);
    QTreeWidgetItem* sodium = file->child(0);
    EXPECT_EQ(sodium->text(ResultsTree::ARRANGEMENT).toStdString(), "Na1_Cl6Na (V = 29.584 \xC3\x85\xC2\xB3)");
    EXPECT_EQ(sodium->text(ResultsTree::MODEL), "octahedron[platonic]");
    EXPECT_EQ(sodium->text(ResultsTree::POINT_GROUP), "m-3m");
    EXPECT_EQ(sodium->text(ResultsTree::DEGREES), "1");
    // The ideal rock-salt octahedron around Na fits with deviation 0.000, printed to three
    // decimals.
    EXPECT_EQ(sodium->text(ResultsTree::VALUE), "0.000");
    ASSERT_GT(sodium->childCount(), 1);
    // Fits nest under the fit they derive from and name it.
    bool has_nested = false;
    // Walks two levels below the arrangement. Any fit with children sets has_nested, and each
    // child's PARENT column must equal its parent fit's MODEL text.
    for (int i = 0; i < sodium->childCount(); ++i) {
        const QTreeWidgetItem* fit = sodium->child(i);
        for (int j = 0; j < fit->childCount(); ++j) {
            has_nested = true;
            EXPECT_EQ(fit->child(j)->text(ResultsTree::PARENT), fit->text(ResultsTree::MODEL));
        }
    }
    EXPECT_TRUE(has_nested);
    // The grey level of a line is the colour of its row.
    const int frustum = f.find_line(tree, "trigonal_frustum[3m]");
    ASSERT_NE(frustum, -1);
    // find_line gives a line index, or -1 when no line matches; item_of_line maps that index back
    // to its tree item.
    EXPECT_EQ(tree->item_of_line(frustum)->foreground(ResultsTree::VALUE).color(), QColor("#aaaaaa"));

    // A click on the δ header sorts ascending, a second one descending, each within its parent.
    const auto sorted = [](std::vector<double> values, bool ascending) {
        // Descending order is checked as ascending order over reverse iterators. std::is_sorted
        // accepts equal neighbours, so ties pass either way.
        return ascending ? std::is_sorted(values.begin(), values.end())
                         : std::is_sorted(values.rbegin(), values.rend());
    };
    // Emitting sectionClicked stands in for a mouse click. The arrangement item is looked up again
    // after each click, so the check holds even if sorting rebuilds or reorders the items.
    emit tree->header()->sectionClicked(ResultsTree::VALUE);
    sodium = tree->topLevelItem(0)->child(0);
    EXPECT_TRUE(sorted(child_values(sodium), true));
    emit tree->header()->sectionClicked(ResultsTree::VALUE);
    sodium = tree->topLevelItem(0)->child(0);
    const std::vector<double> descending = child_values(sodium);
    EXPECT_TRUE(sorted(descending, false));
    // Strictly greater, so values that are all equal cannot pass the descending check trivially.
    EXPECT_GT(descending.front(), descending.back());
    // The line behind a row stays the same whatever the order.
    const int octahedron = f.find_line(tree, "octahedron[platonic]");
    f.select(tree, octahedron);
    // The line index found before sorting must still map to the selected item after two sorts.
    EXPECT_EQ(tree->line_of_item(tree->currentItem()), octahedron);
    EXPECT_NE(f.window->displayed_shape(), nullptr);
    ASSERT_NE(f.window->selected_arrangement(), nullptr);
    EXPECT_EQ(f.window->selected_arrangement()->identifier, "Na1_Cl6Na");

    // View -> Show best fit: the best fit of the current arrangement.
    f.select(tree, f.find_line(tree, "    Cl1_ClNa6"));
    f.window->action("best_fit")->trigger();
    const int best = tree->line_of_item(tree->currentItem());
    ASSERT_GE(best, 0);
    // result_lines is indexed by the line number. The selected line must belong to the same
    // arrangement and hold exactly the fit that best_fit picks for it.
    const ListLine& best_line = f.window->result_lines()[static_cast<std::size_t>(best)];
    EXPECT_EQ(best_line.arrangement->identifier, "Cl1_ClNa6");
    EXPECT_EQ(best_line.fit, best_fit(*best_line.arrangement));
    EXPECT_NE(dynamic_cast<FitDisplay*>(f.window->displayed_shape()), nullptr);

    // The run summary survives the pointer passing over the results.
    const std::string summary = f.message();
    // The status text taken just before must come through the enter and leave unchanged.
    enter(tree);
    leave(tree);
    EXPECT_EQ(f.message(), summary);
}

TEST(MainWindowResults, CtrlCCopiesTabSeparatedRowsAndExportWritesCsv) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    ASSERT_TRUE(f.run());
    ResultsTree* tree = f.window->results_list();
    const int octahedron = f.find_line(tree, "octahedron[platonic]");
    const int sodium = f.find_line(tree, "    Na1_Cl6Na");
    f.select(tree, sodium);
    // Adds a second selected row next to the current arrangement row, so Ctrl+C has two rows to
    // copy.
    tree->item_of_line(octahedron)->setSelected(true);
    tree->setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = split_lines(QApplication::clipboard()->text());
    ASSERT_EQ(copied.size(), 2) << QApplication::clipboard()->text().toStdString();
    // Each copied row has 9 tab-separated fields, the same 9 columns as the CSV header below.
    for (const QString& line : copied) EXPECT_EQ(line.split('\t').size(), 9) << line.toStdString();
    // The first four fields are file, arrangement identifier, volume as a bare number without
    // unit, and model.
    EXPECT_EQ(copied[0].split('\t').mid(0, 4), (QStringList{"NaCl_rocksalt.cif", "Na1_Cl6Na", "29.584", "octahedron[platonic]"}));
    EXPECT_EQ(copied[1].split('\t')[6], "0.000");

    const QString path = f.path("table.csv");
    ASSERT_TRUE(f.window->export_table(path)) << f.message();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList rows = split_lines(QString::fromUtf8(file.readAll()));
    // One CSV row per tree line, plus the header row.
    ASSERT_EQ(rows.size(), tree->line_count() + 1);
    EXPECT_EQ(rows[0], "file,arrangement,volume/A^3,model,point group,degrees of freedom,delta,parent,note");
    // A file line fills only its first field; the other eight stay empty, giving eight commas.
    EXPECT_EQ(rows[1], "NaCl_rocksalt.cif,,,,,,,,");
    // The arrangement row ends with an empty parent field and an empty note field.
    EXPECT_TRUE(rows[2].startsWith("NaCl_rocksalt.cif,Na1_Cl6Na,29.584,octahedron[platonic],m-3m,1,0.000,,")) << rows[2].toStdString();

    // A folder that cannot be written: a clear message, the earlier file untouched.
    EXPECT_FALSE(f.window->export_table(f.path("no_such_folder/table.csv")));
    // A failed export reports an error through the status message; the table written earlier must
    // still exist.
    EXPECT_TRUE(f.message_is_error());
    EXPECT_NE(f.message().find("Could not write"), std::string::npos) << f.message();
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST(MainWindowResults, ExportPictureWritesPngAndSvgOfTheShownFit) {
    MainWindowFixture f;
    f.window->resize(1366, 768);
    f.window->show();
    // Before any run there is no shape on display, so the export fails with an error.
    EXPECT_FALSE(f.window->export_picture(f.path("nothing.png")));  // nothing shown yet
    EXPECT_TRUE(f.message_is_error());
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    ASSERT_TRUE(f.run());
    f.select(f.window->results_list(), f.find_line(f.window->results_list(), "octahedron[platonic]"));
    ASSERT_NE(f.window->displayed_shape(), nullptr);
    // A short wait lets the display draw and fill its legend before the legend text is checked.
    QTest::qWait(50);
    EXPECT_TRUE(f.window->viewer_legend()->text().contains("model vertices"));
    EXPECT_TRUE(f.window->viewer_legend()->text().contains("Na"));

    ASSERT_TRUE(f.window->export_picture(f.path("fit.png"))) << f.message();
    const QImage image(f.path("fit.png"));
    ASSERT_FALSE(image.isNull());
    // Samples every second pixel in each direction and counts those with a grey level above 40.
    // More than 50 such samples means something was drawn.
    int lit = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) lit += qGray(image.pixel(x, y)) > 40 ? 1 : 0;
    }
    EXPECT_GT(lit, 50) << "the picture is blank";

    ASSERT_TRUE(f.window->export_picture(f.path("fit.svg"))) << f.message();
    const std::string svg = f.read("fit.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("<path"), std::string::npos);

    // The file extension chooses the format; any other extension is refused, and the message names
    // the two accepted ones.
    EXPECT_FALSE(f.window->export_picture(f.path("fit.bmp")));
    EXPECT_NE(f.message().find(".png or .svg"), std::string::npos) << f.message();
    EXPECT_FALSE(f.window->export_picture(f.path("no_such_folder/fit.png")));
    EXPECT_NE(f.message().find("Could not write"), std::string::npos) << f.message();

    // New files: the viewer clears.
    ASSERT_TRUE(f.load({"Fe_bcc_alpha.cif"}));
    // Loading new input clears both the displayed shape and the legend.
    EXPECT_EQ(f.window->displayed_shape(), nullptr);
    EXPECT_TRUE(f.window->viewer_legend()->text().isEmpty());
}

TEST(MainWindowResults, AWarningClickSelectsItsArrangementAndUnfittedOnesSayWhy) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    disable_all_models(f);
    // The return of run is not asserted, since with every model ignored nothing can be fitted.
    f.run();
    ResultsTree* tree = f.window->results_list();
    QTreeWidget* warnings = f.window->warnings_list();
    // One warning per unfitted arrangement, and the warnings tab label carries the count.
    ASSERT_EQ(warnings->topLevelItemCount(), 2) << f.message();
    EXPECT_EQ(f.window->results_tabs()->tabText(1), "warnings (2)");
    // Warning columns: file, arrangement identifier, kind of warning, and a detail that must not
    // be empty.
    QTreeWidgetItem* chlorine = warnings->topLevelItem(1);
    EXPECT_EQ(chlorine->text(0), "NaCl_rocksalt.cif");
    EXPECT_EQ(chlorine->text(1), "Cl1_ClNa6");
    EXPECT_EQ(chlorine->text(2), "unpopulated number of vertices");
    EXPECT_FALSE(chlorine->text(3).isEmpty());

    // Each arrangement without a fit says why (six ligands and the central atom: 7 vertices).
    const int line = f.find_line(tree, "    Cl1_ClNa6");
    ASSERT_NE(line, -1);
    EXPECT_EQ(tree->item_of_line(line)->text(ResultsTree::MODEL).toStdString(), "not fitted: no enabled model has 7 vertices");

    // Records emissions of arrangement_selected caused by the warning click.
    QSignalSpy selected(f.window.get(), &MainWindow::arrangement_selected);
    // The warnings tab is made current first, so the test can show that the click switches back to
    // the results tab, index 0.
    f.window->results_tabs()->setCurrentIndex(1);
    emit warnings->itemClicked(chlorine, 0);
    EXPECT_EQ(f.window->results_tabs()->currentIndex(), 0);
    EXPECT_EQ(tree->line_of_item(tree->currentItem()), line);
    ASSERT_NE(f.window->selected_arrangement(), nullptr);
    EXPECT_EQ(f.window->selected_arrangement()->identifier, "Cl1_ClNa6");
    ASSERT_GE(selected.count(), 1);

    // By file and identifier, as other windows ask; unknown ones are refused.
    EXPECT_TRUE(f.window->select_arrangement("NaCl_rocksalt.cif", "Na1_Cl6Na"));
    EXPECT_EQ(f.window->selected_arrangement()->identifier, "Na1_Cl6Na");
    // select_arrangement returns false for an unknown identifier in a known file, and for a file
    // that is not loaded.
    EXPECT_FALSE(f.window->select_arrangement("NaCl_rocksalt.cif", "Xx1"));
    EXPECT_FALSE(f.window->select_arrangement("gone.cif", "Na1_Cl6Na"));
}

TEST(MainWindowResults, OpenReplacesAddAppendsAndTheMenusHoldTheActions) {
    MainWindowFixture f;
    for (const char* name : {"open", "open_recent", "add", "export_table", "export_picture", "quit", "copy", "preview",
                             "run", "cancel", "reset_view", "about"}) {
        // action returns nullptr for a name it does not know, so each listed name must be
        // registered.
        EXPECT_NE(f.window->action(name), nullptr) << name;
    }
    QStringList menus;
    // Ampersands are removed because they mark keyboard mnemonics in menu titles.
    for (QAction* menu : f.window->menu_bar()->actions()) menus << menu->text().remove('&');
    EXPECT_EQ(menus, (QStringList{"File", "Edit", "Run", "View", "Help"}));
    EXPECT_EQ(f.window->action("open")->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(f.window->action("run")->shortcut(), QKeySequence(Qt::Key_F5));

    // files_to_choose is what the fixture's file dialog hands back on the next Open or Add.
    f.files_to_choose = {f.copy("NaCl_rocksalt.cif")};
    f.window->action("open")->trigger();
    f.files_to_choose = {f.copy("Fe_bcc_alpha.cif"), f.copy("NaCl_rocksalt.cif")};
    // Add appends only files not yet listed. NaCl is already there, so only Fe is added, which
    // gives the message "1 input file added" and two inputs.
    f.window->action("add")->trigger();
    EXPECT_EQ(f.lines(f.window->input_list()), (std::vector<std::string>{"NaCl_rocksalt.cif", "Fe_bcc_alpha.cif"}));
    EXPECT_NE(f.message().find("1 input file added"), std::string::npos) << f.message();
    ASSERT_TRUE(f.run());
    EXPECT_EQ(f.window->process().n_structures, 2);
    f.files_to_choose = {f.copy("CsCl_ideal_P1.cif")};
    f.window->action("open")->trigger();
    EXPECT_EQ(f.lines(f.window->input_list()), std::vector<std::string>{"CsCl_ideal_P1.cif"});
    // Three triggers made three dialogs. The second Open replaced the input list and emptied the
    // results.
    EXPECT_EQ(f.n_dialogs, 3);
    EXPECT_TRUE(f.lines(f.window->results_list()).empty());
}

TEST(MainWindowResults, CriteriaSplitterSizesAndGeometryComeBackAfterARestart) {
    QList<int> sizes;
    QTemporaryDir folder;
    {
        // The first window lives in its own scope, so it is closed and destroyed before the second
        // window reads the same settings folder.
        MainWindow window(folder.path());
        window.resize(1366, 720);
        window.show();
        QTest::qWait(20);
        // The results get at least a third of the window either way.
        const QRect results = window.results_tabs()->geometry();
        // Worked case: for a 720-pixel-high window the results tabs must be at least (720 - 120) /
        // 3 = 200 pixels high.
        EXPECT_GE(window.results_tabs()->height() * 3, window.height() - 120);
        EXPECT_GE(window.results_tabs()->width() * 3, window.width()) << results.width();
        // Sizes are read back after setSizes because the splitter may adjust the requested values;
        // the restored window must match what it actually took.
        window.right_splitter()->setSizes({150, 450});
        sizes = window.right_splitter()->sizes();
        window.atom_entries()->field("central_atom_criteria")->setText("Na");
        window.atom_entries()->field("ligand_atom_criteria")->setText("Cl, O");
        window.radiicrit()->list()->set_lines({"Na1 1.2", "*TM 1.5"});
        window.modelcrit()->list()->set_lines({"or octahedron", "not cube"});
        window.close();
    }
    MainWindow again(folder.path());
    again.show();
    QTest::qWait(20);
    EXPECT_EQ(again.size(), QSize(1366, 720));
    EXPECT_EQ(again.right_splitter()->sizes(), sizes);
    EXPECT_EQ(again.atom_entries()->field("central_atom_criteria")->text(), "Na");
    EXPECT_EQ(again.atom_entries()->field("ligand_atom_criteria")->text(), "Cl, O");
    EXPECT_EQ(again.radiicrit()->list()->lines(), (QStringList{"Na1 1.2", "*TM 1.5"}));
    EXPECT_EQ(again.modelcrit()->list()->lines(), (QStringList{"or octahedron", "not cube"}));
    // Criteria never set must come back empty after the restart.
    EXPECT_TRUE(again.graphcrit()->list()->lines().isEmpty());
}

TEST(MainWindowResults, ADeletedSettingsFileIsWrittenAgainAtClose) {
    MainWindowFixture f;
    ASSERT_TRUE(f.load({"NaCl_rocksalt.cif"}));
    // The settings file is deleted after loading; closing must write it again and report no
    // problems.
    ASSERT_TRUE(QFile::remove(f.path("settings.cfg")));
    f.window->close();
    EXPECT_TRUE(f.window->close_problems().isEmpty());
    // The stored input list holds only the file name, in the settings file's own quoted form.
    EXPECT_NE(f.read("settings.cfg").find("'input_filenames';['NaCl_rocksalt.cif']\n"), std::string::npos);
}

TEST(ResultTable, CsvQuotesWhatNeedsQuotingAndDisarmsFormulas) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"a", "b"}, "a,b\r\n"},
        {{"x,y", "say \"hi\""}, "\"x,y\",\"say \"\"hi\"\"\"\r\n"},
        {{"two\nlines"}, "\"two\nlines\"\r\n"},
        {{"=1+2", "-0.5", "@cmd"}, "'=1+2,-0.5,'@cmd\r\n"},
        {{"\xE2\x88\x9E", ""}, "\xE2\x88\x9E,\r\n"}};
    // Plain fields are joined by commas and end with CRLF. A field with a comma, quote or newline
    // is quoted, with inner quotes doubled. A leading = or @ gets an apostrophe prefix, while -0.5
    // stays as it is. An empty last field leaves a trailing comma.
    for (const auto& [fields, expected] : cases) EXPECT_EQ(csv_record(fields), expected);
    // tsv_record turns a tab or newline inside a field into a space, joins fields with tabs and
    // ends with a bare LF.
    EXPECT_EQ(tsv_record({"a\tb", "c\nd", "e"}), "a b\tc d\te\n");
}

TEST(MainWindowResults, EscClosesAnEditorWindow) {
    MainWindowFixture f;
    f.window->show();
    // configure opens the settings editor and keeps it in dict_toplevel_windows under "config".
    f.window->configure();
    // A QPointer becomes null if its window is deleted, so the check after Esc accepts either a
    // deleted or a hidden window.
    QPointer<QWidget> settings = f.window->dict_toplevel_windows["config"];
    ASSERT_FALSE(settings.isNull());
    ASSERT_TRUE(settings->isVisible());
    QTest::keyClick(settings.data(), Qt::Key_Escape);
    EXPECT_TRUE(settings.isNull() || !settings->isVisible());
    // After Esc the "config" entry must no longer refer to a live window.
    EXPECT_FALSE(f.window->dict_toplevel_windows["config"]);
}
