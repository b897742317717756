#include "core/geometry/voronoi_face.hpp"

#include <utility>

#include "core/structures/angles.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

VoronoiFace make_zero_face() {
    VoronoiFace face;
    face.axis_atoms = {ZERO_VORONOI_ATOM, ZERO_VORONOI_ATOM};
    face.voronoi_vertices = {ZERO_VEC, ZERO_VEC, ZERO_VEC};
    return face;
}

}  // namespace

const VoronoiFace ZERO_VORONOI_FACE = make_zero_face();

VoronoiFace::VoronoiFace(const std::array<VoronoiAtom, 2>& axis_atoms_, std::vector<Vec3> voronoi_vertices_)
    : axis_atoms(axis_atoms_), voronoi_vertices(std::move(voronoi_vertices_)) {
    surface_area = get_surface_area(voronoi_vertices);
    // Fan of triangles from the first vertex, seen from the first axis atom.
    const Vec3& viewpoint = axis_atoms[0].vec_cart;
    for (std::size_t i = 2; i < voronoi_vertices.size(); ++i) {
        solid_angle += get_solid_angle(diff(voronoi_vertices[0], viewpoint), diff(voronoi_vertices[i - 1], viewpoint),
                                       diff(voronoi_vertices[i], viewpoint));
    }
    // The face lies in the bisecting plane, at half the atoms' distance from either.
    pyramid_volume = get_distance(axis_atoms[0].vec_cart, axis_atoms[1].vec_cart) * surface_area / 6.0;
}

}  // namespace morphalyst
