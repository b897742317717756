#pragma once
// What every fit of one atom arrangement shares: the fitted vectors about their centroid,
// the vectors that are paired with model vertices, the normaliser of delta, the principal
// directions and the deviations from the best line, plane and sphere.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "core/base/vector_types.hpp"

namespace morphalyst {

struct GenericDeltas {
    double delta_linear = 0.0;
    double delta_planar = 0.0;
    double delta_spherical = 0.0;
    double delta_spherical_centered = 0.0;
};

struct ArrangementGeometry {
    Vec3 fitted_centroid_cart = ZERO_VEC;
    // C - G for a single central atom C (fitted or not), zero otherwise.
    Vec3 vec_from_centroid_to_central_atom = ZERO_VEC;
    std::vector<Vec3> vecs_to_fit;
    // vecs_to_fit without the central atom when it is fitted and the only centre.
    std::vector<Vec3> vecs_to_assign;
    // The same about the ligands' own centroid when the central atom was dropped above.
    std::vector<Vec3> vecs_to_assign_centered;
    std::vector<Vec3> unit_vecs_to_fit;  // a zero vector stays zero
    std::vector<Vec3> unit_vecs_to_assign;
    int n_atoms_to_fit = 0;
    int n_atoms_to_assign = 0;
    Vec3 vec_to_correct_centering = ZERO_VEC;
    std::array<Vec3, 3> eigenvectors{Z_AXIS, X_AXIS, Y_AXIS};  // shortest, middle, longest spread
    double total_squared_distances_from_centroid = 0.0;
    GenericDeltas generic_deltas;
};

// fitted_positions are the Cartesian positions of the fitted atoms in order. single_centre is
// the position of the arrangement's only central atom, if it has exactly one; when
// centre_is_fitted, that atom is the first of fitted_positions.
ArrangementGeometry compute_arrangement_geometry(std::span<const Vec3> fitted_positions,
                                                 const std::optional<Vec3>& single_centre, bool centre_is_fitted);

// Deviations (in the delta scale) of the fitted vectors from the best line and plane through
// their centroid and from the best sphere about it; all zero when a divisor vanishes.
GenericDeltas get_generic_deltas(const ArrangementGeometry& geometry, bool single_centre_is_fitted);

// unit(v), or the zero vector for a zero vector.
Vec3 unit_or_zero(const Vec3& v);

}  // namespace morphalyst
