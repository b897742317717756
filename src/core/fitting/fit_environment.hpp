#pragma once
// What a fit reads from its run settings, its structure and its atom arrangement. The
// arrangement fills one per arrangement and keeps it alive for as long as its fits.

#include <string>

#include "core/base/vector_types.hpp"

namespace morphalyst {

struct FitEnvironment {
    // Run settings and structure.
    bool has_custom_axis = false;
    bool custom_axis_is_optimizable = false;
    Vec3 custom_axis = Z_AXIS;  // the structure's custom axis, a unit vector
    double variable_tax = 0.0;
    bool is_racemic = false;
    // The central atom takes part in the fit and the arrangement has a single centre: a model
    // whose vertices do not include that atom compares it with its own centre.
    bool fits_single_central_atom = false;

    // Arrangement.
    double total_squared_distances_from_centroid = 0.0;
    Vec3 vec_from_centroid_to_central_atom = ZERO_VEC;
    Vec3 vec_to_correct_centering = ZERO_VEC;
    Vec3 shortest_eigenvector = Z_AXIS;  // least spread: the normal of a planar arrangement
    Vec3 middle_eigenvector = X_AXIS;
    // "    filename: ... | composition: ... | coordinates : ...", the start of a fit's warnings.
    std::string warning_context;
};

}  // namespace morphalyst
