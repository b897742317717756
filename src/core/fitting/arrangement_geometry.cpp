/*
 * Derives, once per atom arrangement, what every model fit of it reuses: the fitted atoms about
 * their centroid, the subset paired with vertices, unit vectors, principal directions and the
 * total squared spread that normalises delta. compute_arrangement_geometry fills the fields in
 * dependency order and calls get_generic_deltas last, after the fields that function reads are
 * set.
 */
#include "core/fitting/arrangement_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "core/structures/principal_directions.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

Vec3 unit_or_zero(const Vec3& v) {
    // Exact zero test: only a truly zero vector maps to zero, so unit is never asked to divide by
    // a zero length.
    return get_squared_length(v) == 0.0 ? ZERO_VEC : unit(v);
}

ArrangementGeometry compute_arrangement_geometry(std::span<const Vec3> fitted_positions,
                                                 const std::optional<Vec3>& single_centre, bool centre_is_fitted) {
    ArrangementGeometry g;
    // Dropping the centre relies on it being the first of fitted_positions; with no positions
    // there is nothing to drop.
    const bool drop_centre = single_centre.has_value() && centre_is_fitted && !fitted_positions.empty();
    g.fitted_centroid_cart = get_centroid(fitted_positions);
    if (single_centre) g.vec_from_centroid_to_central_atom = diff(*single_centre, g.fitted_centroid_cart);

    g.vecs_to_fit.reserve(fitted_positions.size());
    for (const Vec3& p : fitted_positions) g.vecs_to_fit.push_back(diff(p, g.fitted_centroid_cart));
    g.vecs_to_assign.assign(g.vecs_to_fit.begin() + (drop_centre ? 1 : 0), g.vecs_to_fit.end());
    g.n_atoms_to_fit = static_cast<int>(g.vecs_to_fit.size());
    g.n_atoms_to_assign = static_cast<int>(g.vecs_to_assign.size());
    // The ligand vectors about G sum to -(C - G), so adding (C - G)/n moves each one onto the
    // ligands' own centroid. For example, C - G = (0.3, 0, 0) with 6 ligands gives (0.05, 0, 0).
    // The max with 1 avoids dividing by zero when nothing is assigned.
    g.vec_to_correct_centering =
        scale(g.vec_from_centroid_to_central_atom, 1.0 / static_cast<double>(std::max(g.n_atoms_to_assign, 1)));
    g.vecs_to_assign_centered = g.vecs_to_assign;
    if (drop_centre) {
        for (Vec3& v : g.vecs_to_assign_centered) v = add_vec(v, g.vec_to_correct_centering);
    }
    for (const Vec3& v : g.vecs_to_fit) g.unit_vecs_to_fit.push_back(unit_or_zero(v));
    for (const Vec3& v : g.vecs_to_assign) g.unit_vecs_to_assign.push_back(unit_or_zero(v));

    g.eigenvectors = get_covariance_matrix_eigenvectors(g.vecs_to_fit);
    for (const Vec3& v : g.vecs_to_fit) g.total_squared_distances_from_centroid += get_squared_length(v);
    g.generic_deltas = get_generic_deltas(g, drop_centre);
    return g;
}

GenericDeltas get_generic_deltas(const ArrangementGeometry& g, bool single_centre_is_fitted) {
    const double t = g.total_squared_distances_from_centroid;
    // Also returns zeros when t is NaN, since the test is !(t > 0).
    if (g.vecs_to_fit.empty() || !(t > 0.0) || (single_centre_is_fitted && g.vecs_to_assign.empty())) return {};
    const Vec3& shortest = g.eigenvectors[0];
    const Vec3& longest = g.eigenvectors[2];

    double mean_length = 0.0;
    for (const Vec3& v : g.vecs_to_fit) mean_length += get_length(v);
    mean_length /= static_cast<double>(g.vecs_to_fit.size());

    double linear = 0.0, planar = 0.0, spherical = 0.0;
    for (const Vec3& v : g.vecs_to_fit) {
        // For a unit l, |v × l|² is v's squared distance from the line along l through the
        // centroid. Likewise, the dot with the shortest direction squared is the squared distance
        // from the best plane.
        linear += get_squared_length(cross(v, longest));
        planar += dot(v, shortest) * dot(v, shortest);
        const double off_sphere = get_length(v) - mean_length;
        spherical += off_sphere * off_sphere;
    }
    GenericDeltas d;
    // Each sum is divided by t and scaled: a sum of 0.04 with t = 4 gives 100·sqrt(0.01) = 10.
    d.delta_linear = 100.0 * std::sqrt(linear / t);
    d.delta_planar = 100.0 * std::sqrt(planar / t);
    d.delta_spherical = 100.0 * std::sqrt(spherical / t);
    d.delta_spherical_centered = d.delta_spherical;
    if (single_centre_is_fitted) {
        // The ligands about the centroid of all fitted atoms, and the central atom's own
        // distance from that centroid (a length, not its square) as the centring penalty.
        double ligand_mean = 0.0;
        for (const Vec3& v : g.vecs_to_assign) ligand_mean += get_length(v);
        ligand_mean /= static_cast<double>(g.vecs_to_assign.size());
        double centred = get_length(g.vec_from_centroid_to_central_atom);
        for (const Vec3& v : g.vecs_to_assign) {
            const double off_sphere = get_length(v) - ligand_mean;
            centred += off_sphere * off_sphere;
        }
        d.delta_spherical_centered = 100.0 * std::sqrt(centred / t);
    }
    return d;
}

}  // namespace morphalyst
