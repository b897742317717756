#pragma once
// The face shared by the Voronoi cells of two atoms, with its measures.

#include <array>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// The diagram's view of an atom: its identity (unique within the diagram) and positions.
struct VoronoiAtom {
    int index = -1;
    Vec3 vec_cart{};
    Vec3 vec_fract{};
};

// Stands for the absence of an atom (the null atom: index -1, both positions zero).
inline constexpr VoronoiAtom ZERO_VORONOI_ATOM{};

struct VoronoiFace {
    // The two atoms the face separates; the first is the viewpoint of the solid angle.
    std::array<VoronoiAtom, 2> axis_atoms{};
    std::vector<Vec3> voronoi_vertices;  // Cartesian, in order around the face
    double surface_area = 0.0;           // Å²
    double solid_angle = 0.0;            // steradians, as seen from the first axis atom
    double pyramid_volume = 0.0;         // Å³, pyramid over the face with its apex at one axis atom

    VoronoiFace() = default;
    // Computes the measures of the ordered ring of vertices.
    VoronoiFace(const std::array<VoronoiAtom, 2>& axis_atoms, std::vector<Vec3> voronoi_vertices);
};

// Stands for the absence of a face: two null atoms, three null vertices, solid angle 0.
extern const VoronoiFace ZERO_VORONOI_FACE;

}  // namespace morphalyst
