#pragma once
// The scenes of the run's objects: a fit drawn over the atoms it was fitted to, an atom
// arrangement, and the content of one unit cell with, on request, its Voronoi cells.
// Free of Qt; the display widgets only wire these to the canvas.

#include <string>
#include <vector>

#include "core/fitting/atom_arrangement.hpp"
#include "core/fitting/model_fit.hpp"
#include "core/geometry/voronoi_face.hpp"
#include "core/structures/structure.hpp"
#include "gui/viewer/display_scene.hpp"

namespace morphalyst::gui {

// Atoms about the fitted centroid paired with the fitted model vertices, the deviation of each
// pair, unpaired atoms of the arrangement and its Voronoi polyhedron (when not fitted).
DisplayScene build_fit_scene(const AtomArrangement& arrangement, const ModelFit& fit);

// The arrangement's fitted atoms (Voronoi vertices apart) about the fitted centroid, with
// its Voronoi polyhedron when it has one.
DisplayScene build_arrangement_scene(const AtomArrangement& arrangement);

// What a cell display keeps to build Voronoi cells later: the atoms of the buffered cell.
struct CellVoronoiSource {
    std::vector<VoronoiAtom> atoms;
    Mat3 matrix_to_fract = IDENTITY_MATRIX;
    Vec3 centre = ZERO_VEC;
};

// The atoms inside the unit cell about its centre, and the cell's corners and edges.
DisplayScene build_cell_scene(const Structure& structure);
CellVoronoiSource get_cell_voronoi_source(const Structure& structure);
// Adds the Voronoi vertices and edges around the cell. Returns the message for the comment
// line when they are refused (too many atoms) or cannot be built; empty on success.
std::string add_cell_voronoi(DisplayScene& scene, const CellVoronoiSource& source);

}  // namespace morphalyst::gui
