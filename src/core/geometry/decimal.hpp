#pragma once
// Decimal floating point for the near-degenerate geometric decisions: 28 significant
// digits, rounding half to even, the same arithmetic as Python's decimal module in its
// default context. A double converts exactly (0.1 becomes
// 0.1000000000000000055511151231257827021181583404541015625); every arithmetic result
// is rounded to 28 digits, comparisons are exact.
//
// The coefficient is a GMP natural number. A rounded result (below 10^28 < 2^94) fits in
// two limbs held inline, so arithmetic allocates nothing; only the long exact values of
// doubles and parsed texts use the heap.

#include <array>
#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include <gmp.h>

namespace morphalyst {

class Decimal {
public:
    static constexpr int PRECISION = 28;

    Decimal() = default;  // +0
    // The exact value of a finite double; NaN and infinities throw std::domain_error.
    explicit Decimal(double value);
    explicit Decimal(long value);
    // Exact parse of "[+-]digits[.digits][E[+-]digits]"; throws std::invalid_argument.
    static Decimal from_string(std::string_view text);

    // Results rounded to 28 significant digits, half to even.
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Division by zero throws DivisionByZero.
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal operator-() const;  // rounded like every other operation
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }

    // Numeric comparison of the exact values; -0 equals +0.
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

    bool is_zero() const { return size_ == 0; }
    bool is_negative() const { return negative_; }
    long exponent() const { return exponent_; }
    // The double nearest to the value (overflow gives an infinity).
    double to_double() const;
    // Within a few units in the last place of to_double(), much faster; for decisions
    // that only need the sign of a clearly non-zero result.
    double to_approximate_double() const;
    // Python's str(): plain notation unless the exponent is positive or the value tiny.
    std::string to_string() const;

    // The coefficient's limbs, least significant first (none for zero).
    const mp_limb_t* limbs() const { return size_ <= 2 ? small_.data() : large_.data(); }
    int size() const { return size_; }

private:
    void assign(const mp_limb_t* limbs, int size);

    bool negative_ = false;
    long exponent_ = 0;  // value = (-1)^negative * coefficient * 10^exponent
    int size_ = 0;       // limbs of the coefficient, the top one non-zero
    std::array<mp_limb_t, 2> small_{};
    std::vector<mp_limb_t> large_;  // used when size_ > 2

    friend struct DecimalArithmetic;
};

}  // namespace morphalyst
