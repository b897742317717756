/*
 * Builds the double-precision record of one Delaunay tetrahedron, and the decimal face plane and
 * circumcentre used near ties. make_delaunay_tetrahedron orients each face plane away from its
 * opposite atom, flags flatness and stores a circumsphere. get_decimal_face_plane takes its sign
 * from those stored double normals, so it reads a tetrahedron that make_delaunay_tetrahedron has
 * already built. Both circumcentres use expanded_determinant, so degenerate corners give NaN or
 * nothing instead of a division by zero.
 */
#include "core/geometry/delaunay_tetrahedron.hpp"

#include <cmath>
#include <limits>

namespace morphalyst {
namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// Triple product u.(v x w), expanded in a fixed order so doubles and decimals agree in form.
template <class Vector>
auto expanded_determinant(const Vector& u, const Vector& v, const Vector& w) {
    return u[0] * v[1] * w[2] + u[1] * v[2] * w[0] + u[2] * v[0] * w[1] - u[0] * v[2] * w[1] - u[1] * v[0] * w[2] -
           u[2] * v[1] * w[0];
}

// Circumcentre of a tetrahedron: p0 + (-1 / 2D) (|w|² v×u + |v|² u×w + |u|² w×v) with
// u, v, w the edges from p0 and D their triple product.
Vec3 get_circumcenter(const std::array<Vec3, 4>& p) {
    const Vec3 u = diff(p[1], p[0]);
    const Vec3 v = diff(p[2], p[0]);
    const Vec3 w = diff(p[3], p[0]);
    const double determinant = expanded_determinant(u, v, w);
    // Only an exactly zero determinant is caught here; nearly coplanar corners still divide and
    // may give very large coordinates.
    if (determinant == 0.0) return {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    const Vec3 sum = add_vec(add_vec(scale(cross(v, u), dot(w, w)), scale(cross(u, w), dot(v, v))),
                             scale(cross(w, v), dot(u, u)));
    return add_vec(p[0], scale(sum, -0.5 / determinant));
}

}  // namespace

DelaunayTetrahedron make_delaunay_tetrahedron(int index, const std::array<int, 4>& atoms,
                                              const std::array<Vec3, 4>& vecs) {
    DelaunayTetrahedron tetrahedron;
    tetrahedron.atoms = atoms;
    tetrahedron.index = index;
    for (int i = 0; i < 4; ++i) {
        // Face i takes the other three corners: for i = 0 these are vecs[3], vecs[2], vecs[1], and
        // for i = 1 they are vecs[0], vecs[3], vecs[2]. The normal's direction from this order is
        // arbitrary, so it is fixed below by the side vecs[i] lies on.
        const Vec3& a = vecs[(i + 3) % 4];
        const Vec3& b = vecs[(i + 2) % 4];
        const Vec3& c = vecs[(i + 1) % 4];
        const Vec3 normal_direction = cross(diff(c, a), diff(b, a));
        if (get_length(normal_direction) == 0.0) {
            tetrahedron.is_flat = true;
            break;
        }
        const Vec3 normal = unit(normal_direction);
        const double base_height = dot(a, normal);
        const double tip_height = dot(vecs[i], normal);
        // The normal has unit length, so this difference is the apex's distance from the face in
        // Å. Below 1e-6 Å the tetrahedron is flat and the loop stops, leaving n_normals at the
        // number of faces already finished.
        if (std::fabs(tip_height - base_height) < FLAT_TOLERANCE) {
            tetrahedron.is_flat = true;
            break;
        }
        // The stored normal points away from the opposite atom.
        if (tip_height > base_height + FLAT_TOLERANCE) {
            tetrahedron.normals[i] = invert(normal);
            tetrahedron.altitudes[i] = -base_height;
        } else {
            tetrahedron.normals[i] = normal;
            tetrahedron.altitudes[i] = base_height;
        }
        // n_normals reaches 4 only when no face showed flatness.
        tetrahedron.n_normals = i + 1;
    }
    if (tetrahedron.is_flat) {
        tetrahedron.circumcenter = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
        tetrahedron.squared_circumradius = NOT_A_NUMBER;
    } else {
        tetrahedron.circumcenter = get_circumcenter(vecs);
        // Every corner lies on the sphere, so the distance to vecs[0] serves as the radius.
        tetrahedron.squared_circumradius = get_squared_distance(tetrahedron.circumcenter, vecs[0]);
    }
    return tetrahedron;
}

std::optional<DecimalVec3> get_decimal_circumcenter(const std::array<const DecimalVec3*, 4>& p) {
    const DecimalVec3 u = diff(*p[1], *p[0]);
    const DecimalVec3 v = diff(*p[2], *p[0]);
    const DecimalVec3 w = diff(*p[3], *p[0]);
    const Decimal determinant = expanded_determinant(u, v, w);
    if (determinant.is_zero()) return std::nullopt;
    const DecimalVec3 sum = add_vec(add_vec(scale(cross(v, u), dot(w, w)), scale(cross(u, w), dot(v, v))),
                                    scale(cross(w, v), dot(u, u)));
    static const Decimal minus_half(-0.5);
    return add_vec(*p[0], scale(sum, minus_half / determinant));
}

DecimalPlane get_decimal_face_plane(const DelaunayTetrahedron& tetrahedron, int face,
                                    const std::array<const DecimalVec3*, 4>& vecs) {
    std::array<const DecimalVec3*, 3> corners{};
    // The three corners other than `face` are taken in increasing index order, which differs from
    // the double version's order, so the cross product below may point either way.
    for (int k = 0, j = 0; k < 4; ++k) {
        if (k != face) corners[j++] = vecs[k];
    }
    DecimalVec3 normal = cross(diff(*corners[2], *corners[0]), diff(*corners[1], *corners[0]));
    // The two normals are (anti)parallel, so an approximate conversion gives the same sign.
    if (dot(tetrahedron.normals[face], to_approximate_double(normal)) < 0.0) {
        normal = {-normal[0], -normal[1], -normal[2]};
    }
    // Any corner lies in the plane, so the first gives the offset; the normal is not unit length,
    // so the offset carries the same scale.
    Decimal offset = dot(*corners[0], normal);
    return {std::move(normal), std::move(offset)};
}

}  // namespace morphalyst
