#include "core/geometry/exact_predicates.hpp"

#include <climits>
#include <cmath>
#include <stdexcept>

namespace morphalyst {
namespace {

// Forward error bounds of the double evaluations below relative to their permanents (the
// same expressions over absolute values), with a wide margin over Shewchuk's constants
// (about 7 and 16 times 2^-53 for orientation and circumsphere).
constexpr double ORIENTATION_BOUND = 1e-14;
constexpr double SPHERE_BOUND = 1e-13;

int sign_of(double value) { return (value > 0.0) - (value < 0.0); }

double det3(const Vec3& a, const Vec3& b, const Vec3& c) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

double permanent3(const Vec3& a, const Vec3& b, const Vec3& c) {
    using std::fabs;
    return fabs(a[0]) * (fabs(b[1] * c[2]) + fabs(b[2] * c[1])) + fabs(a[1]) * (fabs(b[0] * c[2]) + fabs(b[2] * c[0])) +
           fabs(a[2]) * (fabs(b[0] * c[1]) + fabs(b[1] * c[0]));
}

using IntVec = std::array<mpz_class, 3>;

IntVec minus(const IntVec& a, const IntVec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

mpz_class det3(const IntVec& a, const IntVec& b, const IntVec& c) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

mpz_class squared_length(const IntVec& a) { return a[0] * a[0] + a[1] * a[1] + a[2] * a[2]; }

IntVec cross(const IntVec& a, const IntVec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Exponent of the lowest set bit of a finite non-zero double.
long lowest_bit_exponent(double value) {
    int exponent = 0;
    const double mantissa = std::ldexp(std::frexp(std::fabs(value), &exponent), 53);
    auto bits = static_cast<unsigned long long>(mantissa);
    long lowest = exponent - 53;
    while ((bits & 1ULL) == 0ULL) {
        bits >>= 1;
        ++lowest;
    }
    return lowest;
}

}  // namespace

ExactPointSet::ExactPointSet(const std::vector<Vec3>& points) : points_(points) {
    exponent_ = LONG_MAX;
    for (const Vec3& point : points_) {
        for (const double value : point) {
            if (!std::isfinite(value)) throw std::invalid_argument("Exact predicates need finite coordinates.");
            if (value != 0.0) exponent_ = std::min(exponent_, lowest_bit_exponent(value));
        }
    }
    if (exponent_ == LONG_MAX) exponent_ = 0;
    integers_.reserve(points_.size());
    for (const Vec3& point : points_) {
        IntVec integer;
        for (int k = 0; k < 3; ++k) {
            int exponent = 0;
            const double mantissa = std::ldexp(std::frexp(point[k], &exponent), 53);  // an exact integer
            mpz_class value(mantissa);
            const long shift = exponent - 53 - exponent_;
            if (shift >= 0) {
                mpz_mul_2exp(value.get_mpz_t(), value.get_mpz_t(), static_cast<mp_bitcnt_t>(shift));
            } else {
                // The bits shifted out are zero: no exponent is below the lowest set bit.
                mpz_tdiv_q_2exp(value.get_mpz_t(), value.get_mpz_t(), static_cast<mp_bitcnt_t>(-shift));
            }
            integer[static_cast<std::size_t>(k)] = std::move(value);
        }
        integers_.push_back(std::move(integer));
    }
}

int ExactPointSet::orientation(int a, int b, int c, int d) const {
    const Vec3 u = diff(point(b), point(a));
    const Vec3 v = diff(point(c), point(a));
    const Vec3 w = diff(point(d), point(a));
    const double value = det3(u, v, w);
    if (std::fabs(value) > ORIENTATION_BOUND * permanent3(u, v, w)) return sign_of(value);
    return exact_orientation(a, b, c, d);
}

int ExactPointSet::exact_orientation(int a, int b, int c, int d) const {
    const IntVec& base = integers_[static_cast<std::size_t>(a)];
    return sgn(det3(minus(integers_[static_cast<std::size_t>(b)], base), minus(integers_[static_cast<std::size_t>(c)], base),
                    minus(integers_[static_cast<std::size_t>(d)], base)));
}

// The lifted determinant det[p - e, |p - e|²] over the rows p = a, b, c, d, expanded along
// its last column. It is negative when e lies inside the sphere of a positively oriented
// (a, b, c, d).
int ExactPointSet::in_sphere(int a, int b, int c, int d, int e) const {
    const Vec3 pa = diff(point(a), point(e));
    const Vec3 pb = diff(point(b), point(e));
    const Vec3 pc = diff(point(c), point(e));
    const Vec3 pd = diff(point(d), point(e));
    const double la = dot(pa, pa);
    const double lb = dot(pb, pb);
    const double lc = dot(pc, pc);
    const double ld = dot(pd, pd);
    const double value = -la * det3(pb, pc, pd) + lb * det3(pa, pc, pd) - lc * det3(pa, pb, pd) + ld * det3(pa, pb, pc);
    const double permanent = la * permanent3(pb, pc, pd) + lb * permanent3(pa, pc, pd) + lc * permanent3(pa, pb, pd) +
                             ld * permanent3(pa, pb, pc);
    if (std::fabs(value) > SPHERE_BOUND * permanent) return -sign_of(value);
    return exact_in_sphere(a, b, c, d, e);
}

int ExactPointSet::exact_in_sphere(int a, int b, int c, int d, int e) const {
    const IntVec& base = integers_[static_cast<std::size_t>(e)];
    const IntVec pa = minus(integers_[static_cast<std::size_t>(a)], base);
    const IntVec pb = minus(integers_[static_cast<std::size_t>(b)], base);
    const IntVec pc = minus(integers_[static_cast<std::size_t>(c)], base);
    const IntVec pd = minus(integers_[static_cast<std::size_t>(d)], base);
    const mpz_class value = -squared_length(pa) * det3(pb, pc, pd) + squared_length(pb) * det3(pa, pc, pd) -
                            squared_length(pc) * det3(pa, pb, pd) + squared_length(pd) * det3(pa, pb, pc);
    return -sgn(value);
}

// a + N / (2D) with N = |w|² (u x v) + |v|² (w x u) + |u|² (v x w), D = u.(v x w), for the
// edges u, v, w from a: the point equidistant from all four corners.
Vec3 ExactPointSet::circumcenter(int a, int b, int c, int d) const {
    const IntVec& base = integers_[static_cast<std::size_t>(a)];
    const IntVec u = minus(integers_[static_cast<std::size_t>(b)], base);
    const IntVec v = minus(integers_[static_cast<std::size_t>(c)], base);
    const IntVec w = minus(integers_[static_cast<std::size_t>(d)], base);
    const mpz_class twice_volume = 2 * det3(u, v, w);
    if (twice_volume == 0) throw std::domain_error("A flat tetrahedron has no circumcentre.");
    const IntVec uv = cross(u, v);
    const IntVec wu = cross(w, u);
    const IntVec vw = cross(v, w);
    const mpz_class lu = squared_length(u);
    const mpz_class lv = squared_length(v);
    const mpz_class lw = squared_length(w);
    Vec3 centre{};
    for (std::size_t k = 0; k < 3; ++k) {
        mpq_class value(base[k] * twice_volume + lw * uv[k] + lv * wu[k] + lu * vw[k], twice_volume);
        value.canonicalize();
        centre[k] = std::ldexp(value.get_d(), static_cast<int>(exponent_));
    }
    return centre;
}

}  // namespace morphalyst
