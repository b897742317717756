#pragma once
// Decimal floating point for the near-degenerate geometric decisions: 28 significant
// digits, rounding half to even, the same arithmetic as Python's decimal module in its
// default context. A double converts exactly (0.1 becomes
// 0.1000000000000000055511151231257827021181583404541015625); every arithmetic result
// is rounded to 28 digits, comparisons are exact.

#include <compare>
#include <string>
#include <string_view>

#include <gmpxx.h>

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

    bool is_zero() const { return sgn(coefficient_) == 0; }
    bool is_negative() const { return negative_; }
    // The double nearest to the value (overflow gives an infinity).
    double to_double() const;
    // Python's str(): plain notation unless the exponent is positive or the value tiny.
    std::string to_string() const;

    const mpz_class& coefficient() const { return coefficient_; }
    long exponent() const { return exponent_; }

private:
    Decimal(bool negative, mpz_class coefficient, long exponent)
        : negative_(negative), coefficient_(std::move(coefficient)), exponent_(exponent) {}
    void round_to_precision();
    static Decimal add(const Decimal& a, const Decimal& b, bool negate_b);

    bool negative_ = false;
    mpz_class coefficient_{0};  // never negative; value = (-1)^negative * coefficient * 10^exponent
    long exponent_ = 0;
};

}  // namespace morphalyst
