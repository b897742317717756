// The main window after a run, at the size of a 1366 x 768 screen less its frame: every text
// legible. With MORPHALYST_GALLERY_DIR set, the picture is saved as main_window.png (the
// README's screenshot, docs/main_window.png, is made this way under xvfb-run with
// QT_QPA_PLATFORM=xcb).

#include <gtest/gtest.h>

#include "gallery_pictures.hpp"
#include "gui/viewer/run_displays.hpp"
#include "main_window_fixture.hpp"

using namespace morphalyst;
using namespace morphalyst::gui;
using morphalyst::gui::testing::MainWindowFixture;

TEST(MainWindowGallery, TheWindowAfterARunIsLegibleOnASmallScreen) {
    MainWindowFixture f;
    f.window->resize(1350, 720);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    ASSERT_TRUE(f.load({"CaTiO3_cubic_perovskite.cif", "NaCl_rocksalt.cif"}));
    f.window->atom_entries()->field("central_atom_criteria")->setText("Ti, Na");
    f.window->atom_entries()->field("ligand_atom_criteria")->setText("O, Cl");
    ASSERT_TRUE(f.run());
    const int fit = f.find_line(f.window->results_list(), "octahedron[platonic]");
    ASSERT_NE(fit, -1);
    f.window->results_list()->setFocus();
    f.select(f.window->results_list(), fit);
    ASSERT_NE(dynamic_cast<FitDisplay*>(f.window->displayed_shape()), nullptr);
    // A short drag turns the octahedron out of its axis-aligned start.
    QWidget* display = f.window->displayed_shape();
    QTest::mousePress(display, Qt::LeftButton, {}, QPoint(200, 200));
    QTest::mouseMove(display, QPoint(236, 222));
    QTest::mouseRelease(display, Qt::LeftButton, {}, QPoint(236, 222));
    QTest::qWait(300);
    EXPECT_LE(f.window->width(), 1366);
    EXPECT_LE(f.window->height(), 768);
    expect_legible(f.window.get());
    save(f.window.get(), "main_window");
}
