// What the fit, arrangement and cell displays draw, built from real runs.

#include "gui/viewer/run_display_scenes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "core/base/text_forms.hpp"
#include "core/structures/cell_transformation.hpp"
#include "viewer_fixtures.hpp"

namespace morphalyst::gui {
namespace {

using namespace testing;

// The longest distance of any point from the origin, 0.0 for an empty list; it recomputes the
// scale factor that the scenes derive.
double largest_length(const std::vector<Vec3>& points) {
    double largest = 0.0;
    for (const Vec3& p : points) largest = std::max(largest, get_length(p));
    return largest;
}

TEST(RunDisplayScenes, RockSaltOctahedronFitPairsEveryAtomWithItsVertex) {
    const FittedRun run = rock_salt_octahedron_fit();
    const DisplayScene scene = build_fit_scene(*run.arrangement, *run.fit);
    EXPECT_EQ(scene.kind, DisplayKind::fit);
    // The central atom is compared with the model centre, then the six ligands with the vertices.
    ASSERT_EQ(scene.real_vecs_copy.size(), 7u);
    ASSERT_EQ(scene.model_vecs_copy.size(), 7u);
    ASSERT_EQ(scene.deviation_texts.size(), 7u);
    const Atom& centre = *run.arrangement->central_atoms.front();
    EXPECT_EQ(scene.real_points[0].label, centre.name);
    EXPECT_EQ(scene.real_points[0].coordinates, rounded_vec_string(centre.vec_fract, 4));
    EXPECT_EQ(scene.model_vecs_copy[0], ZERO_VEC);
    // The model centre is the zero vector, so its shown coordinates are the fitted centroid itself
    // in cell units, rounded to 4 places.
    EXPECT_EQ(scene.model_points[0].coordinates, rounded_vec_string(run.arrangement->fitted_centroid_fract, 4));
    // The ligands are whichever of the two rock-salt elements the centre is not.
    const std::string ligand_element = centre.element == "Na" ? "Cl" : "Na";
    for (std::size_t i = 1; i < 7; ++i) {
        EXPECT_EQ(scene.real_points[i].colour, get_element_colour(ligand_element));
        EXPECT_EQ(scene.model_points[i].colour, MODEL_POINT_COLOUR);
        EXPECT_EQ(scene.model_points[i].label, "L" + std::to_string(i));
        // Each ligand lies half a cell edge, a/2, from the centre.
        EXPECT_NEAR(get_length(scene.real_vecs_copy[i]), run.arrangement->structure().cell_parameters[0] / 2, 1e-9);
    }
    // The centre is labelled "Z", and the vertices "L1" to "L6" follow it.
    EXPECT_EQ(scene.model_points[0].label, "Z");
    // A perfect octahedron: no deviation shows.
    for (const std::string& text : scene.deviation_texts) EXPECT_EQ(text, "0.0");
    // An octahedron has 12 edges, so the drawn bonds and the model edges both count 12.
    EXPECT_EQ(scene.real_bonds.size(), 12u);
    EXPECT_EQ(scene.model_edges.size(), 12u);
    // The longer of the two sets' longest vectors is scaled to 0.4; for this perfect fit both sets
    // reach a/2, which gives 0.4 / (a/2).
    EXPECT_DOUBLE_EQ(scene.base_scale_factor,
                     0.4 / std::max(largest_length(scene.real_vecs_copy), largest_length(scene.model_vecs_copy)));
    EXPECT_EQ(scene.model_axis_copy, run.fit->model_axis());
    // Each of the three real axes must lie along the matching basic axis, with a dot product of 1
    // within 1e-12.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(dot(scene.coordinate_system_real_copy[k], BASIC_AXES[k]), 1.0, 1e-12);
    EXPECT_TRUE(scene.error_message.empty());
}

TEST(RunDisplayScenes, FitWithoutCentralAtomPairsTheLigandsOnly) {
    // Passing false leaves the central atom out, so there are six pairs and the first label is
    // "L1".
    const FittedRun run = rock_salt_octahedron_fit(false);
    const DisplayScene scene = build_fit_scene(*run.arrangement, *run.fit);
    ASSERT_EQ(scene.real_vecs_copy.size(), 6u);
    EXPECT_EQ(scene.model_points[0].label, "L1");
    // Model coordinates: the centroid plus the vertex in cell units.
    const Vec3 model_fract = add_vec(run.arrangement->fitted_centroid_fract,
                                     coordinate_transformation(scene.model_vecs_copy[2], run.arrangement->structure().matrix_to_fract));
    // Index 2 is any ligand; the vertex is turned into cell units before the centroid is added and
    // the sum is rounded to 4 places.
    EXPECT_EQ(scene.model_points[2].coordinates, rounded_vec_string(model_fract, 4));
}

TEST(RunDisplayScenes, C60CageFitAndArrangement) {
    const FittedRun run = c60_cage_fit();
    const DisplayScene fit = build_fit_scene(*run.arrangement, *run.fit);
    ASSERT_EQ(fit.real_vecs_copy.size(), 60u);
    ASSERT_EQ(fit.model_vecs_copy.size(), 60u);
    EXPECT_EQ(fit.real_bonds.size(), 90u);   // the cage's C-C bonds
    EXPECT_EQ(fit.model_edges.size(), 90u);  // the truncated icosahedron's edges
    for (std::size_t i = 0; i < 60; ++i) {
        // Each deviation text is the pair's distance in pm.
        const double pm = 100.0 * get_distance(fit.real_vecs_copy[i], fit.model_vecs_copy[i]);
        EXPECT_EQ(fit.deviation_texts[i], rounded_string(pm, 1));
    }

    // An arrangement scene draws only the real atoms and their bonds; its scale factor brings the
    // longest real vector to 0.4.
    const DisplayScene arrangement = build_arrangement_scene(*run.arrangement);
    EXPECT_EQ(arrangement.kind, DisplayKind::arrangement);
    EXPECT_EQ(arrangement.real_vecs_copy.size(), 60u);
    EXPECT_EQ(arrangement.real_bonds.size(), 90u);
    EXPECT_TRUE(arrangement.model_vecs_copy.empty());
    EXPECT_NEAR(largest_length(arrangement.real_vecs_copy) * arrangement.base_scale_factor, 0.4, 1e-12);
}

TEST(RunDisplayScenes, CellShowsItsAtomsCornersAndOnRequestItsVoronoiCells) {
    const CellStructure cell = cell_structure("NaCl_rocksalt.cif");
    DisplayScene scene = build_cell_scene(*cell.structure);
    EXPECT_EQ(scene.kind, DisplayKind::cell);
    // 14 atoms of one kind on corners and faces, 13 of the other on edges and the body centre.
    EXPECT_EQ(scene.real_vecs_copy.size(), 27u);
    ASSERT_EQ(scene.corner_vecs_copy.size(), 8u);
    EXPECT_EQ(scene.cell_edges.size(), 12u);
    const double a = cell.structure->cell_parameters[0];
    // The corners are centred on the origin, so corner 0, the (0, 0, 0) corner, lies at -a/2 on x.
    EXPECT_NEAR(scene.corner_vecs_copy[0][0], -a / 2, 1e-9);
    EXPECT_NEAR(scene.corner_vecs_copy[1][2], a / 2, 1e-9);  // (0, 0, 1)
    EXPECT_NEAR(scene.corner_vecs_copy[4][0], a / 2, 1e-9);  // (1, 0, 0)
    // In this cubic cell every listed edge joins two corners one cell edge a apart.
    for (const auto& [first, second] : scene.cell_edges) {
        EXPECT_NEAR(get_distance(scene.corner_vecs_copy[first], scene.corner_vecs_copy[second]), a, 1e-9);
    }
    // For a cell the target is 0.6, reached by half the body diagonal, a·√3/2.
    EXPECT_NEAR(scene.base_scale_factor, 0.6 / (a * std::sqrt(3.0) / 2), 1e-9);

    // An empty returned text means the Voronoi cells were added; any other text is the refusal.
    EXPECT_EQ(add_cell_voronoi(scene, get_cell_voronoi_source(*cell.structure)), "");
    ASSERT_FALSE(scene.voronoi_vecs_copy.empty());
    EXPECT_FALSE(scene.voronoi_edges.empty());
    EXPECT_EQ(scene.voronoi_points[0].label, "Vor1");
    EXPECT_EQ(scene.voronoi_points[0].colour, VORONOI_POINT_COLOUR);
    const int n = static_cast<int>(scene.voronoi_vecs_copy.size());
    // Each Voronoi edge must index existing Voronoi points.
    for (const auto& [first, second] : scene.voronoi_edges) {
        EXPECT_TRUE(first >= 0 && first < n && second >= 0 && second < n);
    }
}

TEST(RunDisplayScenes, CellsOfManyAtomsRefuseVoronoiCells) {
    // 200 atoms are more than the Voronoi cells are built for: the refusal text comes back and
    // nothing is added to the scene.
    const CellStructure cell = grid_cell_structure(200, 14.0);
    DisplayScene scene = build_cell_scene(*cell.structure);
    EXPECT_EQ(scene.real_vecs_copy.size(), 200u);
    EXPECT_EQ(add_cell_voronoi(scene, get_cell_voronoi_source(*cell.structure)), TOO_MANY_VORONOI_ATOMS_TEXT);
    EXPECT_TRUE(scene.voronoi_vecs_copy.empty());
}

TEST(RunDisplayScenes, DegeneratePointsNeverDivideByZero) {
    const std::vector<Vec3> same(5, Vec3{1.0, 2.0, 3.0});
    // Five identical points give a radius of 0 and no edges of either kind, rather than a division
    // by zero.
    EXPECT_EQ(get_min_radius(same), 0.0);
    EXPECT_TRUE(get_connections(same).edges.empty());
    EXPECT_TRUE(get_hull_edges(same).edges.empty());
    const std::vector<Vec3> centre(3, ZERO_VEC);
    // With every vector at the origin the longest length is 0, so the factor falls back to the 0.4
    // target; with no sets at all it does the same.
    EXPECT_EQ(get_base_scale_factor(0.4, {&centre}), 0.4);
    EXPECT_EQ(get_base_scale_factor(0.4, {}), 0.4);
    EXPECT_TRUE(get_connections({}).edges.empty());
    EXPECT_TRUE(get_connections({ZERO_VEC}).edges.empty());

    // A dense grid has more than MAX_DISPLAYED_EDGES neighbour pairs: refused, not drawn.
    std::vector<Vec3> grid;
    // 1000 points on a 10×10×10 unit grid, with x = i % 10, y = i / 10 % 10 and z = i / 100; for
    // example i = 123 gives (3, 2, 1).
    for (int i = 0; i < 1000; ++i) grid.push_back({double(i % 10), double(i / 10 % 10), double(i / 100)});
    const EdgeSet edges = get_connections(grid);
    // A refused set carries no edges at all, rather than a partial list.
    EXPECT_TRUE(edges.is_refused);
    EXPECT_TRUE(edges.edges.empty());
}

}  // namespace
}  // namespace morphalyst::gui

namespace morphalyst::gui {
namespace {

TEST(DisplayColours, ElementTableHasEveryEntryAndGreyForTheRest) {
    // The table holds 115 entries; "Vor" maps to the Voronoi point colour, while unknown and empty
    // symbols fall back to the unknown-element colour.
    EXPECT_EQ(DICT_ELEMENT_COLORS().size(), 115u);
    EXPECT_EQ(get_element_colour("O"), 0xff4444u);
    EXPECT_EQ(get_element_colour("Vor"), VORONOI_POINT_COLOUR);
    EXPECT_EQ(get_element_colour("Ds"), 0x99ff99u);
    EXPECT_EQ(get_element_colour("Xx"), UNKNOWN_ELEMENT_COLOUR);
    EXPECT_EQ(get_element_colour(""), UNKNOWN_ELEMENT_COLOUR);
}

}  // namespace
}  // namespace morphalyst::gui
