/*
 * Builds the matrices that turn fractional coordinates into Cartesian ones and back from six cell
 * parameters (lengths, then angles in radians). Both public functions first run analyse. It
 * rejects impossible cells with InvalidCellParameters and computes the cosines, sin γ and volume
 * factor both matrices share. The two upper triangular matrices are inverses of each other.
 */
#include "core/structures/cell_transformation.hpp"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace morphalyst {
namespace {

// Longer cell edges are no crystal's; far shorter of them already hold every known crystal.
constexpr double MAX_CELL_LENGTH = 1e6;
// A cell whose volume is below a thousandth of a·b·c is flat: angles such as 120°, 120°,
// 120° that meet only within rounding.
constexpr double MIN_SQUARED_VOLUME_FACTOR = 1e-6;

// The field order matters: both matrix functions unpack it with structured bindings in this order.
struct CellTrigonometry {
    double cos_alpha, cos_beta, cos_gamma, sin_gamma;
    double volume_factor;  // V / (abc) = sqrt(1 - cos²α - cos²β - cos²γ + 2 cosα cosβ cosγ)
};

// Angles are printed in degrees; snprintf cuts off text beyond the fixed buffer.
std::string describe(const CellParameters& p) {
    char text[256];
    std::snprintf(text, sizeof text, "a = %g, b = %g, c = %g, alpha = %g°, beta = %g°, gamma = %g°", p[0], p[1], p[2],
                  p[3] * 180.0 / std::numbers::pi, p[4] * 180.0 / std::numbers::pi, p[5] * 180.0 / std::numbers::pi);
    return text;
}

CellTrigonometry analyse(const CellParameters& p) {
    // Each pass checks one length p[k] together with its angle p[k + 3].
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(p[k]) || p[k] <= 0.0) {
            throw InvalidCellParameters("The cell parameters " + describe(p) +
                                        " do not describe a unit cell: cell lengths must be positive.");
        }
        if (p[k] > MAX_CELL_LENGTH) {
            throw InvalidCellParameters("The cell parameters " + describe(p) +
                                        " do not describe a unit cell: the cell is huge; no crystal cell is longer "
                                        "than 1000000 Å.");
        }
        // Angles must lie strictly between 0 and π; sin γ is therefore positive, as the divisions
        // below need.
        if (!std::isfinite(p[k + 3]) || p[k + 3] <= 0.0 || p[k + 3] >= std::numbers::pi) {
            throw InvalidCellParameters("The cell parameters " + describe(p) +
                                        " do not describe a unit cell: cell angles must lie between 0° and 180°.");
        }
    }
    CellTrigonometry t{};
    t.cos_alpha = std::cos(p[3]);
    t.cos_beta = std::cos(p[4]);
    t.cos_gamma = std::cos(p[5]);
    t.sin_gamma = std::sin(p[5]);
    // (V / abc)²: 1 for a cubic cell; for 120°, 120°, 120° it is 1 - 0.75 - 0.25 = 0, which
    // rounding may leave tiny but positive.
    const double squared = 1.0 - t.cos_alpha * t.cos_alpha - t.cos_beta * t.cos_beta - t.cos_gamma * t.cos_gamma +
                           2.0 * t.cos_alpha * t.cos_beta * t.cos_gamma;
    // The negated comparison also rejects NaN.
    if (!(squared > 0.0)) {
        throw InvalidCellParameters("The cell parameters " + describe(p) +
                                    " do not describe a unit cell: the three cell angles cannot meet in one corner.");
    }
    // A squared factor below 1e-6 means a volume factor below 1e-3, the "thousandth" of the
    // message.
    if (squared < MIN_SQUARED_VOLUME_FACTOR) {
        throw InvalidCellParameters("The cell parameters " + describe(p) +
                                    " do not describe a unit cell: the three cell angles make the cell flat (its "
                                    "volume is less than a thousandth of a·b·c).");
    }
    t.volume_factor = std::sqrt(squared);
    return t;
}

}  // namespace

Mat3 get_transformation_matrix_to_cart(const CellParameters& p) {
    const auto [cos_alpha, cos_beta, cos_gamma, sin_gamma, s] = analyse(p);
    const double a = p[0], b = p[1], c = p[2];
    // a lies along x and b in the xy-plane; s is the volume factor.
    return {{{a, b * cos_gamma, c * cos_beta},
             {0.0, b * sin_gamma, c * (cos_alpha - cos_beta * cos_gamma) / sin_gamma},
             {0.0, 0.0, c * s / sin_gamma}}};
}

Mat3 get_transformation_matrix_to_fract(const CellParameters& p) {
    const auto [cos_alpha, cos_beta, cos_gamma, sin_gamma, s] = analyse(p);
    const double a = p[0], b = p[1], c = p[2];
    // Divisions by a, b, c, sin γ and s all use values analyse has shown to be nonzero.
    return {{{1.0 / a, -cos_gamma / (a * sin_gamma), (cos_alpha * cos_gamma - cos_beta) / (a * sin_gamma * s)},
             {0.0, 1.0 / (b * sin_gamma), (cos_beta * cos_gamma - cos_alpha) / (b * sin_gamma * s)},
             {0.0, 0.0, sin_gamma / (c * s)}}};
}

}  // namespace morphalyst
