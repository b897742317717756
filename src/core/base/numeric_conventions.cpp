#include "core/base/numeric_conventions.hpp"

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace morphalyst {
namespace {

constexpr double POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Exact path: glibc prints the exact binary value correctly rounded (ties to even),
// and strtod returns the double nearest to that decimal.
double round_exactly(double x, int n) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", n, x);
    return std::strtod(buffer, nullptr);
}

}  // namespace

double modulo_one(double x) {
    double r = std::fmod(x, 1.0);
    if (r < 0.0) r += 1.0;
    return r + 0.0;  // turns -0.0 into +0.0
}

Vec3 modulo_one(const Vec3& v) { return {modulo_one(v[0]), modulo_one(v[1]), modulo_one(v[2])}; }

double round_to_decimals(double x, int n) {
    if (!std::isfinite(x) || x == 0.0) return x;
    if (n < 0 || n > 22) return round_exactly(x, n < 0 ? 0 : n);
    const double p = POWERS_OF_TEN[n];
    const double y = x * p;
    // 2^52: beyond it y has no fractional part to round, but x*p may have been inexact.
    if (std::fabs(y) >= 4503599627370496.0) return round_exactly(x, n);
    // y carries at most half an ulp of error; unless it lies near a tie, rounding y
    // gives the same integer as rounding the exact product.
    const double fraction = std::fabs(y - std::trunc(y));
    const double guard = 8.0 * std::numeric_limits<double>::epsilon() * std::fmax(1.0, std::fabs(y));
    if (std::fabs(fraction - 0.5) <= guard) return round_exactly(x, n);
    const double k = std::nearbyint(y);
    // k and p are exact, so the correctly rounded quotient is the double nearest k/10^n.
    const double result = k / p;
    return result == 0.0 ? std::copysign(0.0, x) : result;
}

PositionKey quantize(const Vec3& v) {
    return {round_to_decimals(v[0], 8) + 0.0, round_to_decimals(v[1], 8) + 0.0, round_to_decimals(v[2], 8) + 0.0};
}

std::size_t PositionKeyHash::operator()(const PositionKey& key) const noexcept {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (double component : key) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(component + 0.0);
        h ^= bits + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    }
    return static_cast<std::size_t>(h);
}

std::array<int, 3> get_cell_indices(const Vec3& v_fract) {
    return {static_cast<int>(std::floor(round_to_decimals(v_fract[0], 8))),
            static_cast<int>(std::floor(round_to_decimals(v_fract[1], 8))),
            static_cast<int>(std::floor(round_to_decimals(v_fract[2], 8)))};
}

}  // namespace morphalyst
