// Every kind of display shown once, turned a little, and painted. With MORPHALYST_VIEWER_GALLERY
// set to a folder, the pictures are also saved there as PNG files to be looked at (run the
// test under Xvfb with QT_QPA_PLATFORM=xcb to see them as a screen shows them).

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "gui/viewer/model_display.hpp"
#include "gui/viewer/run_displays.hpp"
#include "viewer_fixtures.hpp"

namespace morphalyst::gui {
namespace {

using namespace testing;

// One picture to take. The file name also labels failures, and the factory builds a fresh display
// from that entry's preferences and comment line.
struct GalleryEntry {
    std::string file;
    std::vector<Colour> colours;  // must each appear in the picture
    std::function<BaseDisplay*(LayerStates&, CommentLine*)> create;
    std::vector<std::string> clicks;  // boxes to click before the picture is taken
};

// The size is fixed, so the pixel-count threshold means the same for every display. Each click
// goes to the centre of the first box whose key matches, and a key with no box is skipped
// silently.
QImage show_and_grab(BaseDisplay& display, const std::vector<std::string>& clicks) {
    display.resize(640, 560);
    display.show();
    // A short drag turns the picture out of its axis-aligned start.
    QTest::mousePress(&display, Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseMove(&display, QPoint(330, 318));
    QTest::mouseRelease(&display, Qt::LeftButton, {}, QPoint(330, 318));
    for (const std::string& key : clicks) {
        for (const BoxData& box : display.box_data()) {
            if (box.key != key) continue;
            QTest::mouseClick(&display, Qt::LeftButton, {},
                              QPoint(static_cast<int>((box.left + box.right) / 2), static_cast<int>((box.top + box.bottom) / 2)));
            break;
        }
    }
    // Twelve frame updates are run before grabbing, so the picture is taken after the animation
    // has advanced rather than at its first frame.
    for (int frame = 0; frame < 12; ++frame) display.update_frame();
    return display.grab().toImage();
}

TEST(ViewerGallery, EveryDisplayKindPaintsItsColours) {
    const FittedRun rock_salt = rock_salt_octahedron_fit();
    const FittedRun c60 = c60_cage_fit();
    const CellStructure rock_salt_cell = cell_structure("NaCl_rocksalt.cif");
    const CellStructure big_cell = grid_cell_structure(2000, 26.0);
    const ModelPrecursor snub_cube = builtin_precursor("snub_cube[archimedean]");
    const Colour na = get_element_colour("Na"), cl = get_element_colour("Cl"), c = get_element_colour("C");
    // The colours that every model display is expected to paint: points, edges and a box that is
    // switched on.
    const std::vector<Colour> model{MODEL_POINT_COLOUR, MODEL_EDGE_COLOUR, BOX_ON_COLOUR};

    const std::vector<GalleryEntry> entries{
        {"model_rigid_cube.png", model,
         [](LayerStates& p, CommentLine* l) { return new ModelDisplay(nullptr, p, l, builtin_precursor("cube[platonic]"), false); },
         {LAYER_LABELS}},
        {"model_family_trigonal_prism.png", model,
         [](LayerStates& p, CommentLine* l) {
             return new ModelDisplay(nullptr, p, l, builtin_precursor("trigonal_prism[-6m2]"), false);
         },
         {LAYER_COORDINATES}},
        {"model_bundle_cuboctahedron.png", model,
         [](LayerStates& p, CommentLine* l) {
             return new ModelDisplay(nullptr, p, l, builtin_precursor("cuboctahedron[-43m]"), true);
         },
         {}},
        {"model_chiral_snub_cube_dextro.png", model,
         [&](LayerStates& p, CommentLine* l) { return new ModelDisplay(nullptr, p, l, snub_cube.degenerate_versions[0], false); },
         {}},
        {"model_relations_octahedron.png", model,
         [](LayerStates&, CommentLine* l) {
             // This display is given a relations-editor preference set instead of the one passed
             // in. Keeping it static lets the object outlive the lambda's return.
             static LayerStates relations = relations_editor_visual_preferences();
             return new ModelDisplayRelations(nullptr, relations, l, builtin_precursor("octahedron[platonic]"), false);
         },
         {}},
        {"fit_rock_salt_octahedron.png", {na, cl},
         [&](LayerStates& p, CommentLine* l) { return new FitDisplay(nullptr, p, l, *rock_salt.arrangement, *rock_salt.fit); },
         {LAYER_LABELS}},
        {"fit_c60_cage.png", {c, MODEL_POINT_COLOUR},
         [&](LayerStates& p, CommentLine* l) { return new FitDisplay(nullptr, p, l, *c60.arrangement, *c60.fit); },
         {}},
        {"arrangement_c60_cage.png", {c},
         [&](LayerStates& p, CommentLine* l) { return new ArrangementDisplay(nullptr, p, l, *c60.arrangement); },
         {}},
        {"cell_rock_salt_voronoi.png", {na, cl, VORONOI_POINT_COLOUR, VORONOI_EDGE_COLOUR, CELL_EDGE_COLOUR},
         [&](LayerStates& p, CommentLine* l) { return new CellDisplay(nullptr, p, l, *rock_salt_cell.structure); },
         {LAYER_VORONOI}},
        {"cell_2000_atoms.png", {c, CELL_EDGE_COLOUR},
         [&](LayerStates& p, CommentLine* l) { return new CellDisplay(nullptr, p, l, *big_cell.structure); },
         {}},
    };

    // Pictures are saved only when the variable is set. mkpath creates the folder and any missing
    // parents.
    const QString folder = qEnvironmentVariable("MORPHALYST_VIEWER_GALLERY");
    if (!folder.isEmpty()) QDir().mkpath(folder);
    for (const GalleryEntry& entry : entries) {
        // Each entry gets fresh preferences and a fresh comment line, so layers clicked for one
        // picture do not carry over into the next.
        LayerStates preferences = main_window_visual_preferences();
        CommentLine line;
        QPointer<BaseDisplay> display = entry.create(preferences, &line);
        const QImage image = show_and_grab(*display, entry.clicks);
        for (const Colour colour : entry.colours) {
            // Each listed colour must cover more than 20 pixels, so a few stray anti-aliased
            // pixels do not count as the colour being shown.
            EXPECT_GT(count_colour(image, colour), 20) << entry.file << " lacks colour " << std::hex << colour;
        }
        // The display must not have reported an error while it was built, turned or clicked.
        EXPECT_FALSE(line.is_error()) << entry.file << ": " << line.text().toStdString();
        if (!folder.isEmpty()) image.save(folder + "/" + QString::fromStdString(entry.file));
        // The display is created with no parent, so it is released here through kill before the
        // next entry.
        display->kill();
    }
}

}  // namespace
}  // namespace morphalyst::gui
