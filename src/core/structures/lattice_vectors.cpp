#include "core/structures/lattice_vectors.hpp"

#include <cmath>

namespace morphalyst {
namespace {

double angle_between(const Vec3& u, const Vec3& v) {
    const double cosine = dot(u, v) / (get_length(u) * get_length(v));
    return std::acos(std::fmax(-1.0, std::fmin(1.0, cosine)));
}

}  // namespace

std::optional<LatticeCell> get_lattice_cell(const Mat3& rows) {
    const Vec3& a = rows[0];
    const Vec3& b = rows[1];
    const Vec3& c = rows[2];
    const double volume = dot(a, cross(b, c));
    if (!std::isfinite(volume) || std::fabs(volume) < 1e-9) return std::nullopt;
    LatticeCell result{};
    result.cell_parameters = {get_length(a), get_length(b), get_length(c),
                              angle_between(b, c), angle_between(a, c), angle_between(a, b)};
    // The inverse of the matrix whose columns are a, b, c has rows (b×c, c×a, a×b) / volume.
    result.cart_to_fract = {scale(cross(b, c), 1.0 / volume), scale(cross(c, a), 1.0 / volume),
                            scale(cross(a, b), 1.0 / volume)};
    return result;
}

}  // namespace morphalyst
