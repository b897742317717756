#pragma once
// Right-handed rotations about a unit axis (Rodrigues' formula).

#include <cmath>

#include "core/base/vector_types.hpp"

namespace morphalyst {

// v rotated by angle about the unit vector k: v cos + (k x v) sin + k (1 - cos)(v.k).
inline Vec3 rotate(const Vec3& v, const Vec3& k, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return add_vec(add_vec(scale(v, c), scale(cross(k, v), s)), scale(k, (1.0 - c) * dot(v, k)));
}

// The matrix of the same rotation, for applying one rotation to many vectors.
inline Mat3 get_rotation_matrix(const Vec3& k, double angle) {
    const double x = k[0], y = k[1], z = k[2];
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    const double d = 1.0 - c;
    return {{{x * x * d + c, y * x * d - z * s, z * x * d + y * s},
             {x * y * d + z * s, y * y * d + c, z * y * d - x * s},
             {x * z * d - y * s, y * z * d + x * s, z * z * d + c}}};
}

}  // namespace morphalyst
