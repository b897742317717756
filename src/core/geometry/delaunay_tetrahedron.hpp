#pragma once
// One tetrahedron of the Delaunay tetrahedralisation behind the Voronoi diagram: its four
// atoms, its neighbours across its four faces, its outward face planes and its
// circumsphere, plus the decimal versions of plane and centre used near ties.

#include <array>
#include <optional>

#include "core/geometry/decimal_vector.hpp"
#include "core/base/vector_types.hpp"

namespace morphalyst {

inline constexpr int NO_TETRAHEDRON = -1;

// Tolerance below which a tetrahedron's apex counts as lying in its base plane (Å).
inline constexpr double FLAT_TOLERANCE = 1e-06;

struct DelaunayTetrahedron {
    // Positions of the four atoms in the diagram's point list; their order numbers the slots.
    std::array<int, 4> atoms{};
    int index = 0;  // creation number; tetrahedra are identified by it
    // Slot i: the tetrahedron across the face opposite atoms[i], or NO_TETRAHEDRON.
    std::array<int, 4> neighbors{NO_TETRAHEDRON, NO_TETRAHEDRON, NO_TETRAHEDRON, NO_TETRAHEDRON};
    // Face i lies in the plane n.x = h with n pointing away from atoms[i]; a point x is
    // beyond face i when n.x > h. Only faces below n_normals have a plane: the search for
    // them stops at the first sign of flatness.
    std::array<Vec3, 4> normals{};
    std::array<double, 4> altitudes{};
    int n_normals = 0;
    bool is_flat = false;
    Vec3 circumcenter{};          // NaN when flat
    double squared_circumradius = 0.0;  // NaN when flat
};

// A tetrahedron over the given atoms (positions in the point list) and their coordinates,
// with planes, flatness and circumsphere computed in doubles.
DelaunayTetrahedron make_delaunay_tetrahedron(int index, const std::array<int, 4>& atoms,
                                              const std::array<Vec3, 4>& vecs);

// The circumcentre from the exact decimal coordinates, with the same formula as in doubles;
// nothing when the four points are coplanar in decimal arithmetic.
std::optional<DecimalVec3> get_decimal_circumcenter(const std::array<const DecimalVec3*, 4>& vecs);

// Plane of face `face` in decimal arithmetic: normal oriented like the double normal,
// not normalised; a point x is beyond the face when x.normal > offset.
struct DecimalPlane {
    DecimalVec3 normal;
    Decimal offset;
};
DecimalPlane get_decimal_face_plane(const DelaunayTetrahedron& tetrahedron, int face,
                                    const std::array<const DecimalVec3*, 4>& vecs);

}  // namespace morphalyst
